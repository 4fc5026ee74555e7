// The balance at purchase prices of one department and the internal
// movement report: the worked example, thresholds, groupings and forms,
// the sub-department test, and their print containers.
#include "report_fixture.h"

#include "core/text_helpers.h"
#include "platform/db/db_types.h"
#include "platform/excel/workbook.h"
#include "platform/process/launcher.h"
#include "printforms/registry.h"
#include "stock/reports/internal_movement_report.h"
#include "stock/reports/purchase_price_balance.h"
#include "stock/reports/report_containers.h"
#include "stock/reports/sale_links.h"
#include "support/query_plan_check.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>

#include <gmock/gmock.h>

namespace {

using stock::At600aRow;
using stock::InternalMovementParams;
using stock::InternalMovementReport;
using stock::PurchasePriceBalance;
using stock::PurchasePriceParams;

// Tests that post a few stock documents into a company folder, build two reports over them and
// compare the resulting rows as text. The fixture supplies one worked example and the default
// parameters; a test posts its documents, adjusts them with direct UPDATEs where needed, and only
// then lets a report calculate. The two flattening helpers join a row's cells with bars, so an
// expected row reads as one string. Other tests take the same reports on into workbooks and print
// containers, or exercise the work table and the dropping of small balances on their own.
QStringList ppRows(const std::vector<At600aRow> &rows) {
    QStringList out;
    // All six values go into one arg call, so a percent sign inside a goods name could not be
    // taken for a later placeholder. A separator row gets an empty sum instead of 0.00, which
    // makes it read as five bare bars.
    for (const At600aRow &r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                   .arg(r.PrKodasTxt, r.Pavadinimas, r.PrKiekisTxt.trimmed(), r.PrKainaTxt.trimmed(),
                        r.separator() ? QString() : QString::number(r.Suma, 'f', 2), r.Vnt);
    return out;
}

QStringList vjRows(const InternalMovementReport &r) {
    QStringList out;
    for (const stock::VidJudRow &row : r.rows()) {
        QStringList c;
        // Cells are trimmed because the expected strings carry no padding; column widths are
        // therefore not checked here.
        for (const QString &cell : row.cells)
            c << cell.trimmed();
        out << c.join(u'|');
    }
    return out;
}

class MovementValuationTest : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        // The expected quantities are written with three decimals, as in 3.000, and the parameters
        // below take their decimals from the company, so this must be set before a test builds
        // them.
        core::companySettings().company.Pr_Kiek = 3;
    }
    // Goods 10 go through two lots. Purchase 1 brings 10 at 2.00, of which 6 are sold and 3 moved
    // to department 2; purchase 2 brings 5 at 3.00, of which 2 are written off. One of the moved
    // pieces is sold again by sale 2. The figures expected in several tests depend on these
    // numbers, so a change here moves them all.
    void example() {
        purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 0);
        purchase(2, "2024.01.20", 10, 5, 3.00, 15.00, 0);
        sale(1, "2024.02.10", 10, 6, 2.00, 5.00, 30.00, 18.00);
        put(ddf::pard4::table_, {{"Faktnr", 1}, {"Pirknr", 1}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 6},
                                 {"Prsuma", 12.00}, {"Dtipas", 1}, {"EilNr2", 1}, {"Pkodas", 1}});
        movement(2, "2024.02.15", 10, 3, 2.00, 6.00, 1, 2);
        sale(2, "2024.02.20", 10, 1, 2.00, 5.00, 5.00, 3.00);
        // Pirknr 2 alone would be ambiguous, since both a purchase and a movement carry number 2.
        // Dtipas 2, against 1 in the row above, makes this the movement's lot at 2.00 and not
        // purchase 2 at 3.00.
        put(ddf::pard4::table_, {{"Faktnr", 2}, {"Pirknr", 2}, {"Eilnr", 1}, {"Prkodas", 10}, {"Prkiekis", 1},
                                 {"Prsuma", 2.00}, {"Dtipas", 2}, {"EilNr2", 1}, {"Pkodas", 2}});
        writeOff(1, "2024.03.01", 10, 2, 3.00, 6.00);
    }
    // The date lies after the last document of the example, the write-off of 2024.03.01, so all of
    // them count towards the balance.
    PurchasePriceParams ppParams(int department) const {
        PurchasePriceParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.date = QStringLiteral("2024.03.31");
        p.department = department;
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
    // The period leaves out the January purchases and takes in the movement of 2024.02.15. Ranges,
    // grouping and form stay at their defaults, and tests change them one at a time.
    InternalMovementParams vjParams() const {
        InternalMovementParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.periodStart = QStringLiteral("2024.02.01");
        p.periodEnd = QStringLiteral("2024.03.31");
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
    // Tables the plan check accepts being read in full. A report that starts scanning a table
    // outside this list should show up among the violations.
    QStringList readWhole() const {
        return stock::DocLineReader::tablesReadWhole() + stock::SaleLinkReader::tablesReadWhole() +
               QStringList{QStringLiteral("prekes"), QStringLiteral("Padal"), QStringLiteral("pvid2")};
    }
};

TEST_F(MovementValuationTest, ThePurchasePriceBalanceOfTheExample) {
    example();
    // The sale of department 2 on the movement's lot, at 2.00.
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET PKodas = 2 WHERE FaktNr = 2")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("pard1.db"))));
    // Set up before the reports run and asked for violations after both have been calculated, so
    // it covers the queries of the two departments.
    testsupport::QueryPlanCheck plans(dataFolder(), readWhole());
    PurchasePriceBalance one(ppParams(1));
    one.CalculateBalances();
    // The lots stay on separate rows because their prices differ: 1 at 2.00 and 3 at 3.00. The
    // group row carries their sum, 2.00 + 9.00 = 11.00.
    EXPECT_EQ(ppRows(one.rows()), (QStringList{"|||||", "GR: 5|PREKĖS|||11.00|", "10|Varžtai|1.000|2.00|2.00|vnt",
                                               "10|Varžtai|3.000|3.00|9.00|vnt"}));
    EXPECT_EQ(one.totalText().trimmed(), QStringLiteral("11.00"));
    PurchasePriceBalance two(ppParams(2));
    two.CalculateBalances();
    // Department 2 received 3 at 2.00 and sold 1, leaving 2 for 4.00. The lot at 3.00 never
    // reached it.
    EXPECT_EQ(ppRows(two.rows()), (QStringList{"|||||", "GR: 5|PREKĖS|||4.00|", "10|Varžtai|2.000|2.00|4.00|vnt"}));
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    // Both reports share one work folder and are alive together, so equal table names would let
    // the second overwrite the rows of the first.
    EXPECT_NE(one.resultTableName(), two.resultTableName());
    EXPECT_EQ(one.departmentLabel(), QStringLiteral("Padalinys: 1: Sandėlis"));
    EXPECT_EQ(one.goodsLabel(), QStringLiteral("Prekių intervalas: Visos prekės."));
}

// The two workbooks as their Excel buttons write them, read back. "AD", the
// balance of department 1 at purchase prices: of purchase 1 (10 at 2.00) 6
// were sold and 3 moved away, 1 left for 2.00; of purchase 2 (5 at 3.00) 2
// written off, 3 left for 9.00; the group and the balance 11.00.
// "ATSARGVID", the movements of February and March: the 3 moved at 2.00,
// 6.00, and the same on the totals' row.
TEST_F(MovementValuationTest, TheWorkbooksHoldTheFiguresWorkedOutByHand) {
    example();
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET PKodas = 2 WHERE FaktNr = 2")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("pard1.db"))));
    process::RecordingLauncher launcher;
    // Puts the recording launcher in place for the exports below. It is declared after the
    // launcher it points to, so it is destroyed first and never refers to a dead object.
    process::ScopedLauncher scoped(&launcher);
    // Checks the cell type as well as the value, because a figure written as text would look right
    // in the sheet but could not be summed. The cell reference is printed on failure, as the line
    // number alone would not tell which call failed.
    const auto number = [](const testsupport::XlsxSheet &s, const char *ref, double value) {
        EXPECT_EQ(s.cell(QString::fromLatin1(ref)).type, testsupport::XlsxCell::Number) << ref;
        EXPECT_DOUBLE_EQ(s.cell(QString::fromLatin1(ref)).number, value) << ref;
    };

    PurchasePriceBalance balance(ppParams(1));
    balance.CalculateBalances();
    const QString ad = stock::ExportPurchasePriceToExcel(balance);
    // An empty path means no workbook was written, so the test stops here instead of trying to
    // read one.
    ASSERT_FALSE(ad.isEmpty());
    EXPECT_TRUE(QFileInfo(ad).fileName().startsWith("AD")) << ad.toStdString();
    const testsupport::XlsxFile a(ad);
    ASSERT_TRUE(a.ok()) << a.error().toStdString();
    const testsupport::XlsxSheet &s = a.sheet(0);
    EXPECT_EQ(s.name, QStringLiteral("Atsargų likutis"));
    EXPECT_EQ(s.cell("A2").text, "UAB Bandymas - 123");
    EXPECT_EQ(s.cell("D4").text, QStringLiteral("Padalinys: 1: Sandėlis"));
    EXPECT_EQ(s.cell("A5").text, QStringLiteral("Prekės kodas"));
    EXPECT_EQ(s.cell("A8").text, "GR: 5");
    EXPECT_EQ(s.cell("B8").text, QStringLiteral("PREKĖS"));
    number(s, "F8", 11);
    // Goods codes are numeric cells in this workbook, whereas the movement workbook below holds
    // the code 10 as text.
    for (const char *ref : {"A9", "A10"}) number(s, ref, 10);
    EXPECT_EQ(s.cell("B9").text, QStringLiteral("Varžtai"));
    EXPECT_EQ(s.cell("C9").text, "vnt");
    number(s, "D9", 1);
    number(s, "E9", 2);
    number(s, "F9", 2);
    number(s, "D10", 3);
    number(s, "E10", 3);
    number(s, "F10", 9);
    EXPECT_EQ(s.cell("E12").text, "LIKUTIS");
    number(s, "F12", 11);

    InternalMovementReport moved(vjParams());
    moved.BuildReport();
    const QString vid = stock::ExportInternalMovementToExcel(moved);
    ASSERT_FALSE(vid.isEmpty());
    EXPECT_TRUE(QFileInfo(vid).fileName().startsWith("ATSARGVID")) << vid.toStdString();
    const testsupport::XlsxFile v(vid);
    ASSERT_TRUE(v.ok()) << v.error().toStdString();
    const testsupport::XlsxSheet &m = v.sheet(0);
    EXPECT_EQ(m.cell("B2").text, QStringLiteral("Atsargų vidinis judėjimas  2024.02.01 -  2024.03.31"));
    EXPECT_EQ(m.cell("A5").text, "10");
    EXPECT_EQ(m.cell("B5").text, QStringLiteral("Varžtai"));
    number(m, "D5", 2);
    number(m, "E5", 3);
    number(m, "F5", 6);
    EXPECT_EQ(m.cell("B6").text, QStringLiteral("Iš viso:"));
    number(m, "E6", 3);
    number(m, "F6", 6);
    // Nothing may follow the totals' row.
    EXPECT_EQ(m.cell("B7").type, testsupport::XlsxCell::Missing);
}

// A work table of many rows is written many rows to a statement: every row
// comes back, the last short batch too, and a failing row leaves the rows
// the table held.
TEST_F(MovementValuationTest, AWorkTableTakesEveryRowOrNone) {
    stock::ReportWorkTable t(work_.path(), QStringLiteral("At600a"), stock::at600aDef());
    // Writes count rows whose first two columns split a running key, so 599 becomes 5 and 99. The
    // row numbered repeated takes its predecessor's key and so forces a duplicate; -1 matches no
    // row. The values must follow the column order of the table definition. Names are null on
    // multiples of 7, to cover nulls among filled values.
    const auto fill = [&](qint64 count, qint64 repeated) {
        t.replaceRows(count, [&](qint64 i, QVariantList &v) {
            const qint64 key = i == repeated ? i - 1 : i;
            v << int(key / 100) << int(key % 100) << 1 << 0.5 * double(key)
              << (i % 7 ? QVariant(QStringLiteral("Prekė %1").arg(i)) : QVariant()) << QStringLiteral("vnt") << 2.0
              << double(key) << QString::number(key) << QVariant() << QStringLiteral("2.000");
        });
    };
    const auto read = [&] {
        db::Query q(work_.path());
        QStringList out;
        for (q.exec(t.selectInKeyOrder()); !q.eof(); q.next())
            out << QStringLiteral("%1|%2|%3|%4|%5").arg(q.integer(0)).arg(q.integer(1)).arg(q.real(3)).arg(
                       q.value(4).toString(), q.value(8).toString());
        return out;
    };
    // The sizes run on the same table, so a fill must also clear what the previous one left. Zero
    // rows must work too.
    for (const qint64 count : {0, 1, 255, 256, 600}) {
        SCOPED_TRACE(count);
        fill(count, -1);
        const QStringList rows = read();
        // Fatal on a mismatch, since the loop below indexes up to count. Reading in key order
        // makes index i the row with key i: row 15 reads 0|15|7.5|Prekė 15|15, and row 14 has an
        // empty name.
        ASSERT_EQ(rows.size(), count);
        for (qint64 i = 0; i < count; ++i)
            EXPECT_EQ(rows[i], QStringLiteral("%1|%2|%3|%4|%5")
                                   .arg(i / 100)
                                   .arg(i % 100)
                                   .arg(0.5 * double(i))
                                   .arg(i % 7 ? QStringLiteral("Prekė %1").arg(i) : QString(), QString::number(i)));
    }
    const QStringList before = read();
    // Row 650 repeats key 649, so the failure comes after hundreds of good rows. The 600 rows of
    // the last successful fill must still be there, neither emptied nor mixed with new ones.
    EXPECT_THROW(fill(700, 650), db::DbError);
    EXPECT_EQ(read(), before);
}

TEST_F(MovementValuationTest, SmallAndNegativeBalancesGoByTheQuantityDecimals) {
    struct Case {
        int decimals;
        double quantity;
        bool stays;
    };
    // The limit sits just under one unit of the last decimal: with 0 decimals 0.99 stays and 0.98
    // goes, with 2 decimals 0.01 stays and 0.0098 goes. A negative balance is dropped whatever its
    // size, as -5 shows.
    const Case cases[] = {{0, 1, true}, {0, 0.99, true}, {0, 0.98, false}, {3, 0.001, true}, {3, 0.0009, false}, {3, -5, false},
                          {2, 0.01, true}, {2, 0.0098, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.decimals).arg(c.quantity).toStdString());
        stock::PriceBalances b;
        b.add(5, 10, 2.0, c.quantity, QString(), QString());
        b.dropSmall(c.decimals);
        EXPECT_EQ(b.rows().size(), c.stays ? 1u : 0u);
    }
}

TEST_F(MovementValuationTest, TheInternalMovementsOfThePeriod) {
    example();
    testsupport::QueryPlanCheck plans(dataFolder(), readWhole());
    InternalMovementReport r(vjParams());
    r.BuildReport();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_EQ(vjRows(r), (QStringList{"10|Varžtai|vnt|2.00|3.000|6.00", "|Iš viso:|||3.000|6.00"}));
    EXPECT_EQ(r.caption(), QStringLiteral("Atsargų vidinis judėjimas  2024.02.01 -  2024.03.31"));

    // Grouped by receiver, detailed and final sums.
    InternalMovementParams p = vjParams();
    p.grouping = stock::MovementGrouping::Receiver;
    p.form = 1;
    InternalMovementReport detailed(p);
    detailed.BuildReport();
    // The detailed form lists the receiver, the dated movement, its goods and a sum row, then a
    // blank row before the grand total.
    EXPECT_EQ(vjRows(detailed), (QStringList{"2|Parduotuvė||||", "2|2024.02.15||2.00|3.000|6.00",
                                             "10|Varžtai|vnt|2.00|3.000|6.00", "||||3.000|6.00", "|||||",
                                             "|Iš viso:|||3.000|6.00"}));
    p.form = 2;
    InternalMovementReport totals(p);
    totals.BuildReport();
    // With final sums only, the receiver row itself carries the quantity and sum, and the movement
    // and goods rows vanish.
    EXPECT_EQ(vjRows(totals), (QStringList{"2|Parduotuvė|||3.000|6.00", "|||||", "|Iš viso:|||3.000|6.00"}));
    // The form is still 2 here, so without a grouping nothing but the total remains.
    p.grouping = stock::MovementGrouping::None;
    InternalMovementReport none(p);
    none.BuildReport();
    EXPECT_EQ(vjRows(none), QStringList{"|Iš viso:|||3.000|6.00"});
}

TEST_F(MovementValuationTest, RangesGroupsPricesAndSubDepartments) {
    put(ddf::Lentyna::table_, {{"Lnr", 7}, {"LPav", "Kitos"}, {"Poz", "S"}});
    put(ddf::prekes::table_, {{"PrKodas", 20}, {"PrPav", "Lentos"}, {"Vienet", "m"}, {"LNr", 7}});
    put(ddf::Padal::table_, {{"Kodas", 30}, {"Pava", "Centras"}});
    put(ddf::Padal::table_, {{"Kodas", 31}, {"Pava", "Filialas"}, {"PagrPadalinys", 30}});
    movement(1, "2024.02.05", 10, 1, 10.0000001, 10.00, 1, 2);
    // A second line of movement 1, put in directly. Its price differs from the first by 0.0000004,
    // below the merging limit, so the report shows 2 pieces for 20.00.
    put(ddf::pvid2::table_, {{"Nr", 1}, {"Eilnr", 2}, {"Prkodas", 10}, {"Data", "2024.02.05"}, {"Kaina", 10.0000005},
                             {"Prkiekis", 1}, {"Prsuma", 10.00}, {"Tpoz", "T"}});
    movement(2, "2024.02.06", 20, 2, 1.00, 2.00, 12, 31);
    InternalMovementParams p = vjParams();
    // Two prices within 0.000001 make one goods row at the first price.
    InternalMovementReport all(p);
    all.BuildReport();
    EXPECT_EQ(vjRows(all), (QStringList{"10|Varžtai|vnt|10.00|2.000|20.00", "20|Lentos|m|1.00|2.000|2.00",
                                        "|Iš viso:|||4.000|22.00"}));
    // "0-5" narrows to the groups 0 to 5: group 7 is left out.
    p.groups = QStringLiteral("0-5");
    InternalMovementReport low(p);
    low.BuildReport();
    // The goods row of group 5 and the total.
    EXPECT_EQ(vjRows(low).size(), 2);
    // Receiver range 30 with sub-departments: department 31 counts under 30.
    p.groups.clear();
    p.receiver = QStringLiteral("30");
    InternalMovementReport plain(p);
    plain.BuildReport();
    // A report that finds nothing still has its total row, with zeros.
    EXPECT_EQ(vjRows(plain), QStringList{"|Iš viso:|||0.000|0.00"});
    p.subDepartments = true;
    InternalMovementReport sub(p);
    sub.BuildReport();
    EXPECT_EQ(vjRows(sub), (QStringList{"20|Lentos|m|1.00|2.000|2.00", "|Iš viso:|||2.000|2.00"}));
    // The label names the department asked for, not the sub-department where the goods arrived.
    EXPECT_EQ(sub.receiverLabel(), QStringLiteral("Gavėjas : 30  Centras"));
    // A client range compares the text field as a number.
    db::Query(dataFolder()).exec(QStringLiteral("UPDATE %1 SET Tpkodas = '501' WHERE Nr = 2")
                                     .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("Pvid1.db"))));
    InternalMovementParams c = vjParams();
    c.client = QStringLiteral("500-600");
    InternalMovementReport clients(c);
    clients.BuildReport();
    // Only movement 2 has client 501, which leaves its goods row and the total.
    EXPECT_EQ(vjRows(clients).size(), 2);
}

TEST_F(MovementValuationTest, TheContainersFillFromTheirReports) {
    example();
    // The registry is shared, so it is emptied and filled again before containers are created by
    // type.
    printforms::ClearRegistrations();
    stock::registerStockReportContainers();
    InternalMovementReport r(vjParams());
    r.BuildReport();
    auto c = printforms::CreateContainer(stock::kInternalMovementReportType);
    ASSERT_TRUE(c);
    // The container takes its figures from the report passed by pointer, so the report must
    // already be built.
    c->Create(dataFolder(), stock::kInternalMovementReportType, 0, 1, &r);
    EXPECT_EQ(c->slot(22), QStringLiteral("3.000"));
    EXPECT_EQ(c->slot(24), QStringLiteral("6.00"));
    EXPECT_EQ(c->slot(130), QStringLiteral("2024.02.01"));
    EXPECT_EQ(c->rows().count(), 1);  // the goods row; the total row is left out
    PurchasePriceBalance pp(ppParams(1));
    pp.CalculateBalances();
    auto d = printforms::CreateContainer(stock::kPurchasePriceBalanceType);
    d->Create(dataFolder(), stock::kPurchasePriceBalanceType, 0, 1, &pp);
    EXPECT_EQ(d->slot(104), QStringLiteral("Padalinys: 1: Sandėlis"));
    // The sale of department 2 is not reassigned in this test, so it uses up the last piece at
    // 2.00 and that lot has no row.
    EXPECT_EQ(d->rows().count(), 3);  // separator, group header, the 3.00 row
}

}  // namespace
