#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include "core/company_settings.h"
#include "core/session_state.h"
#include "core/work_progress.h"
#include "maintenance/closing/stock_lot_rebuild.h"

#include <QDir>
#include <QFile>

#include <string>
#include <vector>

#include <gmock/gmock.h>

namespace {

using testsupport::InsertRow;

class Cancel : public core::WorkProgress {
public:
    bool cancelRequested() override { return true; }
};

class StockLotRebuild : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        core::session().dataFolder = dataFolder();
        work_ = QDir(dataFolder()).filePath(QStringLiteral("../work"));
        QDir().mkpath(work_);
        core::session().workFolder = work_;
        core::CompanyRecord &c = core::companySettings().company;
        c.Pr_Kiek = 3;
        c.Pirk_Kain = 2;
        c.Pard_Kain = 2;
        const QString f = dataFolder();
        InsertRow(f, "Lentyna.db", {{"Lnr", 1}, {"Poz", "S"}});
        InsertRow(f, "Lentyna.db", {{"Lnr", 2}, {"Poz", "P"}});
        InsertRow(f, "prekes.db", {{"PrKodas", 1}, {"LNr", 1}});
        InsertRow(f, "prekes.db", {{"PrKodas", 2}, {"LNr", 2}});
        InsertRow(f, "prekes.db", {{"PrKodas", 3}, {"LNr", 1}});
        InsertRow(f, "Mter.db", {{"Kodas", 1}, {"Tipas", "P"}});
        InsertRow(f, "Mter.db", {{"Kodas", 9}, {"Tipas", "G"}});
    }
    void TearDown() override {
        core::resetSession();
        CompanyFixture::TearDown();
    }

    void purchase(int nr, const char *date, const char *tpoz, int term, const char *tfaktnr, const char *gpoz = "") {
        InsertRow(dataFolder(), "pirkim1.db",
                  {{"FaktNr", nr}, {"FaktD", date}, {"TpKodas", 50}, {"TFaktNr", tfaktnr}, {"PKodas", 1},
                   {"MTerm", term}, {"TPoz", tpoz}, {"Gpoz", gpoz}});
    }
    void purchaseLine(int nr, int line, int goods, double qty, double price, double sum, testsupport::FieldValues more = {}) {
        testsupport::FieldValues v{{"FaktNr", nr}, {"EilNr", line}, {"PrKodas", goods}, {"PrKiekis", qty},
                                   {"PrKaina", price}, {"PrSuma", sum}};
        v += more;
        InsertRow(dataFolder(), "pirkim2.db", v);
    }
    void sale(int nr, const char *date, const char *tpoz) {
        InsertRow(dataFolder(), "pard1.db", {{"FaktNr", nr}, {"FaktD", date}, {"TPoz", tpoz}});
    }
    void saleLink(int nr, int doc, int line, int goods, double qty, double sum, int kind) {
        InsertRow(dataFolder(), "pard4.db",
                  {{"Faktnr", nr}, {"Pirknr", doc}, {"Eilnr", line}, {"Prkodas", goods}, {"Prkiekis", qty},
                   {"Prsuma", sum}, {"Dtipas", kind}});
    }

    // The fixture worked out in the comments of each test.
    void documents() {
        const QString f = dataFolder();
        purchase(10, "2024.01.10", "T", 1, "AB-1");
        purchaseLine(10, 1, 1, 10, 2.00, 20.00, {{"PiSuma", 1.00}});
        purchaseLine(10, 2, 2, 1, 5.00, 5.00);  // a service: no lot
        purchaseLine(10, 3, 3, 5, 4.00, 20.00, {{"Pkodas", "2"}});
        purchase(11, "2024.01.11", "", 1, "AB-2");  // not confirmed
        purchaseLine(11, 1, 1, 7, 2.00, 14.00);
        purchase(12, "2024.02.01", "T", 1, "", "P");  // the receipt of a sales return
        purchaseLine(12, 1, 1, 2, 3.00, 6.00);
        purchase(13, "2024.02.05", "T", 9, "ab-1");  // returns one unit of purchase 10
        purchaseLine(13, 1, 1, 1, 2.00, 2.00);
        purchase(14, "2024.02.06", "T", 9, "ZZ");  // a return of nothing known
        purchaseLine(14, 1, 1, 1, 2.00, 2.00, {{"Dtipas", 1}, {"EilNr2", 1}, {"GrazFaktura", 99}});

        InsertRow(f, "Pvid1.db", {{"Nr", 1}, {"Data", "2024.03.01"}, {"Tpoz", "T"}, {"Siuntejas", 1}, {"Gavejas", 3}});
        InsertRow(f, "pvid2.db", {{"Nr", 1}, {"Eilnr", 1}, {"Prkodas", 1}, {"Kaina", 2.00}, {"Prkiekis", 4},
                                  {"Prsuma", 8.00}, {"FaktNr", 10}, {"FaktEilnr", 1}, {"Dtipas", 1}});
        // Two lines of one lot key: one lot of both.
        for (int i = 0; i < 2; ++i)
            InsertRow(f, "pvid2.db", {{"Nr", 1}, {"Eilnr", 2}, {"Prkodas", 3}, {"Kaina", 4.00}, {"Prkiekis", 1},
                                      {"Prsuma", 4.00}, {"FaktNr", 10}, {"FaktEilnr", 3}, {"Dtipas", 1}});

        sale(100, "2024.04.01", "T");
        saleLink(100, 10, 1, 1, 3, 6.00, 1);
        saleLink(100, 1, 1, 1, 5, 10.00, 2);  // the movement lot has 4: 1 short
        saleLink(100, 12, 1, 1, 2, 6.00, 3);
        sale(101, "2024.04.02", "");
        saleLink(101, 10, 1, 1, 1, 2.00, 1);
        sale(102, "2024.05.01", "T");
        saleLink(102, 10, 1, 1, 4, 8.00, 1);  // sales go before movements: 6 left, none short

        // No lot named: by price from its department's lots of 4.00.
        InsertRow(f, "Atsnur1.db", {{"Nr", 1}, {"Data", "2024.04.10"}, {"Tpoz", "T"}, {"Pkodas", 2}});
        InsertRow(f, "atsnur2.db", {{"Nr", 1}, {"Data", "2024.04.10"}, {"EilNr", 1}, {"Prkodas", 3},
                                    {"Prkiekis", 1}, {"PrKaina", 4.00}, {"PrSuma", 4.00}});
        // A lot left by an earlier state of the books.
        InsertRow(f, "PrekJud.db", {{"Pkodas", 9}, {"PrKodas", 1}, {"Data", "2020.01.01"}, {"Dtipas", 1},
                                    {"Dnum", 999}, {"Eilnr", 1}, {"Kiekis", 1}});
    }

    // Pkodas|PrKodas|Data|Dtipas|Dnum|Eilnr|FaktNr|FaktEilNr|Dtipas2|Kiekis|Kaina|Suma|PardKie|PardSum|PardPoz
    std::vector<std::string> lots() {
        std::vector<std::string> out;
        for (const testsupport::StoredRow &lot : testsupport::ReadRows(dataFolder(), "PrekJud.db")) {
            QStringList row;
            for (const char *f : {"Pkodas", "PrKodas", "Data", "Dtipas", "Dnum", "Eilnr", "FaktNr", "FaktEilNr",
                                  "Dtipas2", "Kiekis", "Kaina", "Suma", "PardKie", "PardSum", "PardPoz"})
                row << lot.text(f);
            out.push_back(row.join(u'|').toStdString());
        }
        return out;
    }
    std::vector<std::string> logLines() {
        QFile f(QDir(work_).filePath("KlaidosA.TXT"));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {"<no log>"};
        std::vector<std::string> out;
        for (const QString &l : QString::fromLocal8Bit(f.readAll()).split(u'\n', Qt::SkipEmptyParts))
            out.push_back(l.toStdString());
        return out;
    }

    QString work_;
};

TEST_F(StockLotRebuild, EveryDocumentGivesTheLotsWorkedOutByHand) {
    documents();
    // The rebuild empties the whole lot table before writing it again.
    testsupport::QueryPlanCheck plans(dataFolder(), {"pirkim1", "pvid1", "Atsnur1", "pard4", "prekes", "Mter", "PrekJud"});
    const closing::StockLotRebuildResult r = closing::RecalculateStockLots();
    EXPECT_FALSE(r.cancelled);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // Purchase 10 line 1: 10 at 2.00 with 1.00 of costs; out: the return 1
    // (2.00), the movement 4 (8.00), sale 100 3 (6.00), sale 102 4 (8.00) =
    // 12 of 10, not used up (the movement issues after the sales, so the
    // shortage is its own and not logged: it names the lot). Line 3 (department 2): out the movement's two
    // lines 2 (8.00) and the write-off by price 1 (4.00 x 1). Purchase 12, a
    // sales return's receipt, keeps its own kind 3: sale 100 takes both. The
    // movement lot of 4 gives its 4 and sale 100 is 1 short; its two lines of
    // one key make one lot of 2 / 8.00.
    EXPECT_THAT(lots(), testing::UnorderedElementsAre(
                            "1|1|2024.01.10|1|10|1||||10|2|21|12|24|False",
                            "2|3|2024.01.10|1|10|3||||5|4|20|3|12|False",
                            "1|1|2024.02.01|3|12|1||||2|3|6|2|6|True",
                            "3|1|2024.03.01|2|1|1|10|1|1|4|2|8|4|8|True",
                            "3|3|2024.03.01|2|1|2|10|3|1|2|4|8|0|0|False"));
    EXPECT_THAT(logLines(), testing::ElementsAre("Pirk.grazinimas:  14  Preke: 1  iš fakt..:99 eilnr.1",
                                                 "Pardavimas:  100  Preke: 1  1.000  Pirk/Vid.:1 eilnr.1 - 2"));
}

TEST_F(StockLotRebuild, BeforeADateOnlyEarlierDocumentsIssueButEveryMovementMakesLots) {
    documents();
    InsertRow(dataFolder(), "Pvid1.db", {{"Nr", 2}, {"Data", "2024.06.01"}, {"Tpoz", "T"}, {"Siuntejas", 1}, {"Gavejas", 4}});
    InsertRow(dataFolder(), "pvid2.db", {{"Nr", 2}, {"Eilnr", 1}, {"Prkodas", 1}, {"Kaina", 2.00}, {"Prkiekis", 1},
                                         {"Prsuma", 2.00}, {"FaktNr", 10}, {"FaktEilnr", 1}, {"Dtipas", 1}});
    closing::RecalcOptions o;
    o.beforeDate = QStringLiteral("2024.04.01");
    ASSERT_FALSE(closing::RecalculateStockLots(o).cancelled);
    // Sales of 2024.04.01 and later, the write-off and movement 2 do not
    // issue; movement 2 still makes its lot.
    EXPECT_THAT(lots(), testing::UnorderedElementsAre(
                            "1|1|2024.01.10|1|10|1||||10|2|21|5|10|False",
                            "2|3|2024.01.10|1|10|3||||5|4|20|2|8|False",
                            "1|1|2024.02.01|3|12|1||||2|3|6|0|0|False",
                            "3|1|2024.03.01|2|1|1|10|1|1|4|2|8|0|0|False",
                            "3|3|2024.03.01|2|1|2|10|3|1|2|4|8|0|0|False",
                            "4|1|2024.06.01|2|2|1|10|1|1|1|2|2|0|0|False"));
}

TEST_F(StockLotRebuild, ACancelLeavesTheLotsAsTheyWere) {
    documents();
    const std::vector<std::string> before = lots();
    Cancel cancel;
    EXPECT_TRUE(closing::RecalculateStockLots({}, &cancel).cancelled);
    EXPECT_EQ(lots(), before);
}

}  // namespace
