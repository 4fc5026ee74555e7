// The goods list on the worked example: goods 10 (net weight 0.5, gross
// 0.6) sold to buyer 601 at 5.00 under a code with VAT on top, at 6.05
// under a code whose amounts include VAT, one unit returned on a "G" term;
// an order line under the including code; purchases with additional costs.
// The three forms, a grouping, the VAT rules as a table of cases, the
// grand total and the work table.
#include "stock/reports/report_fixture.h"

#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "stock/reports/goods_list.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using stock::GoodsListKind;
using stock::TPrekiuSarasoParametrai;

class GoodsListTest : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        db::Query(dataFolder()).exec(
            QStringLiteral("UPDATE %1 SET Svoris = 0.5, SvorisBrutto = 0.6 WHERE PrKodas = 10")
                .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::prekes::table_))));
        put(ddf::pvm::table_, {{"PVMKod", 1}, {"PVMPr1", 21}});
        put(ddf::pvm::table_, {{"PVMKod", 2}, {"PVMPr2", 21}});
        put(ddf::pvm::table_, {{"PVMKod", 3}, {"PVMPr2", 18}});
        put(ddf::Pirktiek::table_, {{"Tpkodas", 601}, {"TPav", "UAB Pirkėjas"}, {"PTKat", 3}});
        put(ddf::Pirktiek::table_, {{"Tpkodas", 602}, {"TPav", "Ūkis"}, {"Poztp", 7}});
        sell(1, "2024.02.10", 10, 6, 5.00, 30.00, 6.30, 1);
        sell(2, "2024.02.12", 10, 2, 6.05, 12.10, 2.10, 2);
        sell(3, "2024.02.25", 10, 1, 5.00, 5.00, 1.05, 1, "GR");
    }
    void sell(int number, const char *date, int goods, double quantity, double price, double amount,
              const QVariant &vat, int code, const char *term = "30", int client = 601) {
        put(ddf::pard1::table_, {{"FaktNr", number}, {"FaktD", date}, {"PKodas", 1}, {"TPoz", "T"}, {"MTerm", term},
                                 {"TpKodas", client}});
        put(ddf::pard2::table_, {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", goods}, {"FaktD", date},
                                 {"PrKiekis", quantity}, {"Kaina", price}, {"PrSuma", amount}, {"PVMsuma", vat},
                                 {"PVM", code}, {"TPoz", "T"}});
    }
    TPrekiuSarasoParametrai params(GoodsListKind kind = GoodsListKind::Sales, int form = 0) const {
        TPrekiuSarasoParametrai p;
        p.kind = kind;
        p.form = form;
        p.periodFrom = QStringLiteral("2024.02.01");
        p.periodTo = QStringLiteral("2024.02.29");
        p.sort = QStringLiteral("Data");
        return p;
    }
    // Rows as "Kodas|Pavadinimas|Kiekis|KainaBePVM|KainaSuPVM|SumaBePVM|PVMSuma|SumaSuPVM|Antraste|netto|brutto".
    QStringList run(const TPrekiuSarasoParametrai &p, core::WorkProgress *progress = nullptr) {
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter", "pvm", "Pirktiek"});
        list_ = std::make_unique<stock::GoodsList>(dataFolder(), work_.path(), p, stock::GoodsListDecimals{3, 2, 2, 3});
        list_->Ataskaita(progress);
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        const auto n = [](const std::optional<double> &v) { return v ? QString::number(*v) : QString(); };
        QStringList out;
        for (const stock::GoodsListRow &r : list_->rows())
            out << QStringList{r.Kodas,          r.Pavadinimas,   n(r.Kiekis),    n(r.KainaBePVM),
                               n(r.KainaSuPVM),  n(r.SumaBePVM),  n(r.PVMSuma),   n(r.SumaSuPVM),
                               r.Antraste ? QString::number(*r.Antraste) : QString(), n(r.SvorisNetto),
                               n(r.SvorisBrutto)}
                       .join(u'|');
        return out;
    }
    std::unique_ptr<stock::GoodsList> list_;
};

const QString kTotalMark = QStringLiteral("||||||||10||");

TEST_F(GoodsListTest, TheSalesListInItsThreeForms) {
    // The return comes off at its stored VAT; code 2's amount holds its VAT.
    EXPECT_EQ(run(params()), (QStringList{"10|Varžtai|7|5|6.05|35|7.35|42.35|1|3.5|4.2"}));
    EXPECT_NEAR(list_->totals().gross, 42.35, 1e-9);
    // The totals-only form writes its two total rows even for one goods code.
    EXPECT_EQ(run(params(GoodsListKind::Sales, 2)), (QStringList{kTotalMark, "|IŠ VISO:|7|||35|7.35|42.35|10|3.5|4.2"}));
    EXPECT_EQ(run(params(GoodsListKind::Sales, 1)),
              (QStringList{"10|Varžtai|||||||1||", "|2024.02.10  1  UAB Pirkėjas|6|5|6.05|30|6.3|36.3||3|3.6",
                           "|2024.02.12  2  UAB Pirkėjas|2|6.05|6.05|10|2.1|12.1||1|1.2",
                           "|2024.02.25  3  UAB Pirkėjas|-1|5|6.05|-5|-1.05|-6.05||-0.5|-0.6",
                           "||7|5|6.05|35|7.35|42.35||3.5|4.2"}));
    // The window's work table holds the rows in their order.
    db::Query q(work_.path());
    q.prepare(QStringLiteral("SELECT Auto, Pavadinimas, SumaSuPVM FROM %1 ORDER BY Auto")
                  .arg(db::Folder::sqlName(work_.path(), list_->tableName())));
    q.exec();
    QStringList stored;
    for (; !q.eof(); q.next())
        stored << q.value(0).toString() + u' ' + q.value(1).toString() + u' ' + q.value(2).toString();
    EXPECT_EQ(stored.size(), 5);
    EXPECT_EQ(stored[1], QStringLiteral("2 2024.02.10  1  UAB Pirkėjas 36.3"));
}

// "Nutraukti" before any line, amid the lines or before a goods block, in
// the summed and the line-by-line reading, plain or grouped: no rows, no
// totals, an empty work table. Not pressed, the list is whole.
TEST_F(GoodsListTest, ACancelLeavesNoRows) {
    for (const auto &[form, grouping] : {std::pair{0, ""}, {1, ""}, {2, ""}, {0, "Klientas"}, {1, "Klientas"}}) {
        TPrekiuSarasoParametrai p = params(GoodsListKind::Sales, form);
        p.grouping = QString::fromUtf8(grouping);
        const QStringList whole = run(p);
        ASSERT_FALSE(whole.isEmpty());
        for (const qint64 at : {1, 2, 3, 4}) {
            SCOPED_TRACE(QStringLiteral("form %1 %2, stop at %3").arg(form).arg(grouping).arg(at).toStdString());
            reporttest::StopAt stop(at);
            EXPECT_EQ(run(p, &stop), QStringList());
            EXPECT_TRUE(list_->cancelled());
            EXPECT_EQ(list_->totals().gross, 0.0);
            EXPECT_EQ(testsupport::RowCount(work_.path(), list_->tableName()), 0);
        }
        reporttest::StopAt never(1000000);
        EXPECT_EQ(run(p, &never), whole);
        EXPECT_FALSE(list_->cancelled());
    }
}

TEST_F(GoodsListTest, VatRulesOfSalesAndOrders) {
    struct Case {
        const char *what;
        double amount;
        QVariant vat;
        int code;
        const char *term;
        int client;
        const char *want;  // without VAT|VAT|with VAT
    };
    const Case cases[] = {
        {"rate included", 118, 18, 3, "30", 601, "100|18|118"},
        {"its return", 118, 18, 3, "GR", 601, "-100|-18|-118"},
        {"no VAT stored: computed on top", 100, QVariant(), 1, "30", 601, "100|21|121"},
        {"no VAT stored, a client without VAT", 100, QVariant(), 1, "30", 602, "100|0|100"},
    };
    for (const Case &c : cases) {
        for (const char *table : {ddf::pard1::table_, ddf::pard2::table_})
            db::Query(dataFolder()).exec(QStringLiteral("DELETE FROM %1 WHERE FaktNr >= 4")
                                             .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(table))));
        sell(4, "2024.02.05", 11, 1, c.amount, c.amount, c.vat, c.code, c.term, c.client);
        TPrekiuSarasoParametrai p = params();
        p.EditPreke = QStringLiteral("11");
        const QStringList rows = run(p);
        ASSERT_EQ(rows.size(), 1) << c.what;
        EXPECT_EQ(rows[0].section(u'|', 5, 7), QString::fromLatin1(c.want)) << c.what;
    }
    // An order line of 121.00 under the including code: 100.00 and 21.00.
    put(ddf::sutart1::table_, {{"PirkPard", 2}, {"Numeris", 1}, {"Pakeitimas", 0}, {"Paskutinis", 1},
                               {"Data", "2024.02.03"}, {"Klientas", 601}});
    put(ddf::sutart3::table_, {{"PirkPard", 2}, {"Numeris", 1}, {"Pakeitimas", 0}, {"EilNr", 1}, {"PrKodas", 10},
                               {"Kiekis", 100}, {"Kaina", 1.21}, {"Suma", 121}, {"PVMKodas", 2}});
    EXPECT_EQ(run(params(GoodsListKind::Orders)), (QStringList{"10|Varžtai|100|1|1.21|100|21|121|1|50|60"}));
}

TEST_F(GoodsListTest, PurchasesWithCostsAndReturnsAndTheDetailOfOneLine) {
    purchase(1, "2024.02.05", 11, 4, 1.00, 4.00, 1.00, 1);
    purchase(2, "2024.02.06", 11, 1, 1.00, 1.00, 0.50, 1, "GR");
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET PirkKaina = PrKaina")
                                     .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::pirkim2::table_))));
    TPrekiuSarasoParametrai p = params(GoodsListKind::Purchases);
    // Cost price: 4 + 1 costs, the return -1 without its costs.
    EXPECT_EQ(run(p), (QStringList{"11|Veržlės|3|1.33|1.33|4|0|4|1|0|0"}));
    p.purchasePrice = 1;  // "Pirkimo kaina": no costs, the return at its purchase price
    EXPECT_EQ(run(p).value(0).section(u'|', 5, 5), QStringLiteral("3"));
    // One line of a goods code in the detailed form: no subtotal row.
    p = params(GoodsListKind::Purchases, 1);
    p.EditTerminas = QStringLiteral("30");
    EXPECT_EQ(run(p), (QStringList{"11|Veržlės|||||||1||", "|2024.02.05  1  |4|1|1.25|5|0|5||0|0"}));
}

// A purchase's contract kind is that of its own side's contract with the
// client; a common sales contract of the number counts only without one.
TEST_F(GoodsListTest, PurchasesByContractKindTakeTheirOwnSideFirst) {
    purchase(1, "2024.02.05", 11, 4, 1.00, 4.00, 0, 1);
    purchase(2, "2024.02.06", 11, 1, 1.00, 1.00, 0, 1);
    const QString heads = QString::fromLatin1(ddf::pirkim1::table_);
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), heads, {1}, {{"TpKodas", 601}, {"Sutartis", 7}}));
    ASSERT_TRUE(testsupport::UpdateRow(dataFolder(), heads, {2}, {{"TpKodas", 601}, {"Sutartis", 8}}));
    put(ddf::sutart1::table_, {{"PirkPard", 1}, {"Numeris", 7}, {"Pakeitimas", 0}, {"Paskutinis", 1},
                               {"Klientas", 601}, {"Rusis", 3}});
    for (int number : {7, 8})
        put(ddf::sutart1::table_, {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", 0}, {"Paskutinis", 1},
                                   {"PozymisBendra", true}, {"Klientas", 601}, {"Rusis", 4}});
    TPrekiuSarasoParametrai p = params(GoodsListKind::Purchases);
    const auto quantity = [&](const char *kinds) {
        p.EditVairuotojas = QString::fromLatin1(kinds);
        return run(p).value(0).section(u'|', 2, 2);
    };
    EXPECT_EQ(quantity("3"), QStringLiteral("4"));
    EXPECT_EQ(quantity("4"), QStringLiteral("1"));
    EXPECT_EQ(quantity("3-4"), QStringLiteral("5"));
}

TEST_F(GoodsListTest, GroupedByClient) {
    sell(4, "2024.02.05", 11, 2, 1.00, 2.00, QVariant(), 1, "30", 602);
    TPrekiuSarasoParametrai p = params();
    p.grouping = QStringLiteral("Klientas");
    EXPECT_EQ(run(p), (QStringList{"601|UAB Pirkėjas|||||||2||", "10|Varžtai|7|5|6.05|35|7.35|42.35|1|3.5|4.2",
                                   "||7|5||35|7.35|42.35||3.5|4.2", "602|Ūkis|||||||2||",
                                   "11|Veržlės|2|1|1|2|0|2|1|0|0", "||2|1||2|0|2||0|0", kTotalMark,
                                   "|IŠ VISO:|9|||37|7.35|44.35|10|3.5|4.2"}));
    p.form = 2;
    EXPECT_EQ(run(p), (QStringList{"601|UAB Pirkėjas|7|5||35|7.35|42.35|2|3.5|4.2", "602|Ūkis|2|1||2|0|2|2|0|0",
                                   kTotalMark, "|IŠ VISO:|9|||37|7.35|44.35|10|3.5|4.2"}));
}

}  // namespace
