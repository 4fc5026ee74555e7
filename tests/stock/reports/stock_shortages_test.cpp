// Stock shortages below the minimum stock on the worked example: goods 10
// (minimum 8) with a purchase lot, a lot moved to department 3 and a sales
// return's lot; goods 12 (minimum 5) never bought; goods 11 at its minimum.
// Balances, the supplier traced through the movement, department and code
// ranges, the three prices, both groupings, a cancel, the work table, the
// CSV's bytes and the workbook's cells.
#include "stock/reports/report_fixture.h"

#include "core/text_helpers.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/excel/workbook.h"
#include "platform/text/cp1257.h"
#include "stock/reports/stock_shortages.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using stock::ShortageParams;
using stock::StockShortages;

// Each test fills params(), calls run() and then checks the report left in report_, so totals,
// captions and labels describe the latest run.
class StockShortagesTest : public reporttest::ReportCompany {
protected:
    // The base SetUp must come first: setGoods() only updates rows, and goods 12 is added there.
    // No sale document is written; the quantity sold shows only in the used-up figures of lot B1.
    void SetUp() override {
        ReportCompany::SetUp();
        put(ddf::Padal::table_, {{"Kodas", 3}, {"Pava", "Kioskas"}});
        setGoods(10, 8, 2.00, 5.00, 6.05);
        setGoods(11, 4, 1.00, 2.00, 2.42);
        setGoods(12, 5, 1.20, 3.00, 3.63);
        // Purchase 1 of supplier 501: 10 bought, 8 sold, 1 moved to department 3.
        purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 0);
        // The UPDATE has no WHERE, so it marks every purchase header stored so far; a purchase
        // added later in a test would not get supplier 501.
        db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET TpKodas = 501").arg(sqlName(ddf::pirkim1::table_)));
        // Of 10 bought for 20.00, 9 are used up for 18.00, which leaves 1 in department 1 at a
        // cost of 2.00.
        putLot({"B1", 1, "2024.01.05", 10, 2.00, 20.00, 9, 18.00});
        movement(2, "2024.02.15", 10, 1, 2.00, 2.00, 1, 3);
        db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET FaktNr = 1, FaktEilnr = 1, Dtipas = 1")
                                         .arg(sqlName(ddf::pvid2::table_)));
        putLot({"B2", 3, "2024.02.15", 1, 2.00, 2.00, 0, 0, 10, stock::kMovementLots});
        // The sales return's lot: its own origin, of no supplier.
        putLot({"B7", 1, "2024.02.25", 1, 2.00, 2.00, 0, 0, 10, stock::kSalesReturnLots});
        // Goods 11 exactly at its minimum.
        putLot({"B3", 1, "2024.01.05", 4, 1.00, 4.00, 0, 0, 11});
    }
    QString sqlName(const char *table) const { return db::Folder::sqlName(dataFolder(), QString::fromLatin1(table)); }
    // Changes an existing goods row; a code not in the table changes nothing and raises no failure
    // here. The numbers go into the SQL text through arg(), which writes a decimal point whatever
    // the locale.
    void setGoods(int code, double minimum, double cost, double sale, double withVat) {
        db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET MinRez = %2, Kaina = %3, RKaina = %4, KainaSuPVM = %5 "
                                                    "WHERE PrKodas = %6")
                                         .arg(sqlName(ddf::prekes::table_))
                                         .arg(minimum)
                                         .arg(cost)
                                         .arg(sale)
                                         .arg(withVat)
                                         .arg(code));
    }
    // No ranges and no grouping, and the price left at its default, which the caption shows to be
    // the purchase price. The fixed date keeps captions and file texts the same on any day.
    ShortageParams params() const {
        ShortageParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.today = QStringLiteral("2024.03.20");
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
    // Rows as "kind:cell|cell|...".
    QStringList run(const ShortageParams &p, core::WorkProgress *progress = nullptr) {
        // The plan check is created before the calculation so that it is in place while the
        // report's statements run; the two tables named are the ones it lets be read whole.
        testsupport::QueryPlanCheck plans(dataFolder(), {"pvid2", "pirkim1"});
        // Replaces the report of the previous run, so anything needed from that one must be
        // checked before run() is called again.
        report_ = std::make_unique<StockShortages>(p);
        report_->Calculate(progress);
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        QStringList out;
        for (const stock::ShortageRow &r : report_->rows())
            out << QString::number(int(r.kind)) + u':' + report_->cells(r).join(u'|');
        return out;
    }
    // Null until the first run().
    std::unique_ptr<StockShortages> report_;
};

// Kinds: 0 goods, 1 group, 2 subtotal, 3 empty.
TEST_F(StockShortagesTest, BalancesBelowTheMinimumAndTheSupplierTrace) {
    // Goods 10: 1 left of the purchase, 1 moved, 1 returned; goods 12 has no lot at all.
    EXPECT_EQ(run(params()), (QStringList{"0:10|Varžtai|vnt|2.00|3.00|5.00|10.00",
                                          "0:12|Remontas|val|1.20|0.00|5.00|6.00"}));
    // Goods 10 lack 8 - 3 = 5 at 2.00, which is 10.00, and goods 12 lack 5 at 1.20, which is 6.00.
    // Goods 11 have 4 against a minimum of 4 and are not listed. The text is padded on the left to
    // 17 characters, hence the trimmed() in the loop below.
    EXPECT_EQ(report_->totalText(), core::PadNumberLeft(QStringLiteral("16.00"), 17));
    EXPECT_EQ(report_->caption(), QStringLiteral("Atsargų trūkumai (pirkimo kaina) - 2024.03.20"));
    struct Case {
        const char *suppliers, *departments, *goods, *groups;
        QStringList rows;
        const char *total;
    };
    // With a supplier given, goods with no lot traced to that supplier are left out, so goods 12
    // disappear; without one they are listed with a balance of 0. For supplier 501, goods 10 count
    // 1 + 1 = 2, lack 6 and come to 12.00. No rows at all still give a total of 0.00.
    const Case cases[] = {
        // The moved lot traced to purchase 1; the return's lot names no supplier.
        {"501", "", "", "", {"0:10|Varžtai|vnt|2.00|2.00|6.00|12.00"}, "12.00"},
        {"400-600", "", "", "", {"0:10|Varžtai|vnt|2.00|2.00|6.00|12.00"}, "12.00"},
        {"502", "", "", "", {}, "0.00"},
        // Goods 11's lots lie in department 1 only: none of them counts here.
        {"", "3", "", "",
         {"0:10|Varžtai|vnt|2.00|1.00|7.00|14.00", "0:11|Veržlės|vnt|1.00|0.00|4.00|4.00",
          "0:12|Remontas|val|1.20|0.00|5.00|6.00"},
         "24.00"},
        {"501", "3", "", "", {"0:10|Varžtai|vnt|2.00|1.00|7.00|14.00"}, "14.00"},
        {"", "", "12", "", {"0:12|Remontas|val|1.20|0.00|5.00|6.00"}, "6.00"},
        {"", "", "x-11", "", {"0:10|Varžtai|vnt|2.00|3.00|5.00|10.00"}, "10.00"},  // no number: from 0
        {"", "", "", "6", {"0:12|Remontas|val|1.20|0.00|5.00|6.00"}, "6.00"},
    };
    for (const Case &c : cases) {
        // Fresh parameters for each case, so that no range carries over from the one before.
        ShortageParams p = params();
        p.suppliers = QString::fromLatin1(c.suppliers);
        p.departments = QString::fromLatin1(c.departments);
        p.goods = QString::fromLatin1(c.goods);
        p.groups = QString::fromLatin1(c.groups);
        EXPECT_EQ(run(p), c.rows) << c.suppliers << "/" << c.departments << "/" << c.goods << "/" << c.groups;
        EXPECT_EQ(report_->totalText().trimmed(), QString::fromLatin1(c.total)) << c.suppliers << c.departments;
    }
    // The supplier range is added to the heading, a single department is shown with its name, and
    // the goods label stays empty because no goods range is given.
    ShortageParams p = params();
    p.suppliers = QStringLiteral("501");
    p.departments = QStringLiteral("3");
    run(p);
    EXPECT_EQ(report_->HeadLabel, QStringLiteral("UAB Bandymas - 123 ; Tiekėjas:501"));
    EXPECT_EQ(report_->DepartmentLabel, QStringLiteral("Padalinys:3  Kioskas"));
    EXPECT_TRUE(report_->GoodsLabel.isEmpty());
}

// The checks build on each other: the work table read below is the one written by the run grouped
// by name, so no other run may come between them.
TEST_F(StockShortagesTest, PricesGroupingsCancelAndTheWorkTable) {
    ShortageParams p = params();
    // The choice of price changes only the price and the sum: the same 5 missing give 25.00 at
    // 5.00 and 30.25 at 6.05.
    p.price = stock::ShortagePrice::Sale;
    EXPECT_EQ(run(p).first(), QStringLiteral("0:10|Varžtai|vnt|5.00|3.00|5.00|25.00"));
    p.price = stock::ShortagePrice::SaleWithVat;
    EXPECT_EQ(run(p).first(), QStringLiteral("0:10|Varžtai|vnt|6.05|3.00|5.00|30.25"));
    EXPECT_EQ(report_->caption(), QStringLiteral("Atsargų trūkumai (pardavimo kaina su PVM) - 2024.03.20"));
    p = params();
    // Each group has a heading row, its goods and a subtotal; an empty row stands between groups
    // but not after the last.
    p.grouping = QStringLiteral("Grupė");
    EXPECT_EQ(run(p), (QStringList{"1:5|Prekės|||||", "0:10|Varžtai|vnt|2.00|3.00|5.00|10.00", "2:|||||5.00|10.00",
                                   "3:||||||", "1:6|Paslaugos|||||", "0:12|Remontas|val|1.20|0.00|5.00|6.00",
                                   "2:|||||5.00|6.00"}));
    // Ordered by name, goods 12 (Remontas) come before goods 10 (Varžtai), the reverse of code
    // order, so the row numbers stored in the work table can be told from the codes.
    p.grouping = QStringLiteral("Pavadinimas");
    EXPECT_EQ(run(p), (QStringList{"0:12|Remontas|val|1.20|0.00|5.00|6.00",
                                   "0:10|Varžtai|vnt|2.00|3.00|5.00|10.00"}));
    // The work table of the window holds the rows in their order.
    db::Query q(work_.path());
    q.prepare(QStringLiteral("SELECT Einr, Kodas, Pavadinimas, TrukKiekis, Suma FROM %1 ORDER BY Einr")
                  .arg(db::Folder::sqlName(work_.path(), report_->tableName())));
    q.exec();
    QStringList stored;
    for (; !q.eof(); q.next())
        stored << QStringLiteral("%1 %2 %3 %4 %5")
                      .arg(q.integer(0))
                      .arg(q.integer(1))
                      .arg(q.value(2).toString())
                      .arg(q.real(3))
                      .arg(q.real(4));
    // The quantity and sum columns are read back as numbers, so 5 and 6 appear without the two
    // decimals of the displayed cells.
    EXPECT_EQ(stored, (QStringList{"1 12 Remontas 5 6", "2 10 Varžtai 5 10"}));
    // Two reports alive at once in the same work folder must not share a table, or one would
    // overwrite the other's rows.
    StockShortages other(params());
    EXPECT_NE(other.tableName(), report_->tableName());
    // A cancel on goods 11's lot keeps goods 10 and shows no total.
    reporttest::StopAt stop(4);
    EXPECT_EQ(run(params(), &stop), QStringList{"0:10|Varžtai|vnt|2.00|3.00|5.00|10.00"});
    EXPECT_TRUE(report_->cancelled());
    EXPECT_TRUE(report_->totalText().isEmpty());
}

// Groups 5-6 take in both goods, so the rows are those of the unrestricted report and the range
// only adds its label.
TEST_F(StockShortagesTest, TheCsvAndTheWorkbook) {
    ShortageParams p = params();
    p.groups = QStringLiteral("5-6");
    run(p);
    // The separator passed in shows in the price 1,2, while the total line carries the report's
    // own text, 16.00. Comparing encoded bytes also pins the code page of the Lithuanian letters
    // and the line ends.
    const QByteArray csv = stock::shortageCsv(*report_, u',');
    EXPECT_EQ(csv, text::toCp1257(QStringLiteral(
                       "UAB Bandymas - 123;\r\n"
                       "2024.03.20;Atsargų trūkumai (pirkimo kaina) - 2024.03.20;\r\n"
                       ";;;Grupė:5-6;\r\n"
                       "Kodas;Pavadinimas;M.vnt.;     Kaina;      Likutis;Trūk.kiekis;      Suma;\r\n"
                       "10;Varžtai;vnt;2;3;5;10;\r\n"
                       "12;Remontas;val;1,2;0;5;6;\r\n"
                       ";;;;;Iš viso :;16.00;\r\n")));
    // In the sheet the column titles are in row 3, the goods start in row 5 and the total follows
    // directly in row 7.
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Atsargų trūkumai"));
    stock::writeShortageSheet(s, *report_);
    EXPECT_EQ(s.cell(1, 1).text, QStringLiteral("UAB Bandymas - 123"));
    EXPECT_EQ(s.cell(2, 2).text, QStringLiteral("Atsargų trūkumai (pirkimo kaina) - 2024.03.20"));
    EXPECT_EQ(s.cell(1, 5).text, QStringLiteral("Grupė:5-6"));
    EXPECT_EQ(s.cell(3, 6).text, QStringLiteral("Trūk.kiekis"));
    EXPECT_TRUE(s.format(3, 1).bold);
    EXPECT_EQ(s.cell(5, 1).number, 10.0);
    EXPECT_EQ(s.cell(5, 2).text, QStringLiteral("Varžtai"));
    // The cell holds the number 1.2 and its format shows two decimals, so the value stays usable
    // in formulas.
    EXPECT_EQ(s.cell(6, 4).number, 1.2);
    EXPECT_EQ(s.format(6, 4).numberFormat, QStringLiteral("0.00"));
    EXPECT_EQ(s.cell(6, 5).number, 0.0);
    EXPECT_EQ(s.cell(6, 7).number, 6.0);
    EXPECT_EQ(s.cell(7, 5).text, QStringLiteral("Iš viso :"));
    // Unlike in the CSV, the total is written as a number, not as the padded text.
    EXPECT_EQ(s.cell(7, 7).number, 16.0);
}

}  // namespace
