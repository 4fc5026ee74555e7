// The stock balance of the lots ("Atsargų likutis"): the worked example by
// price kind, department and supplier, the lot thresholds, groupings, forms
// and subtotals, the supplier walk through movements, a cyclic chain.
#include "report_fixture.h"

#include "core/error_messages.h"
#include "core/text_helpers.h"
#include "platform/db/query.h"
#include "stock/reports/lot_balance_report.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

namespace {

using stock::AtasklikRow;
using stock::LotBalanceParams;
using stock::LotGrouping;
using stock::LotRowKind;

// An empty optional prints as "-", so a cell without a value stays distinct from one that holds 0.
QString num(const std::optional<double> &v, int decimals) {
    return v ? QString::number(*v, 'f', decimals) : QStringLiteral("-");
}

// "kind|Kodas|Pavadinimas|M.vnt.|Kiekis|Kaina|Suma" per row; kinds: H group
// heading, h goods heading, l lot, g goods, t goods total, e empty, p prefix
// subtotal, T group total.
QStringList texts(const std::vector<AtasklikRow> &rows) {
    // The row's kind is cast to int and indexes this string, so the letters must stand in the
    // order of the LotRowKind enumerators. The two adjacent literals join into one string, where
    // index 6 is p and index 7 is T. A kind inserted into the enum without its letter here would
    // shift the ones after it.
    static const char kinds[] = "Hhlgtep" "T";
    QStringList out;
    for (const AtasklikRow &r : rows)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(QChar::fromLatin1(kinds[int(r.kind)]), r.Kodas ? QString::number(*r.Kodas) : QString(),
                        r.Pavadinimas, r.Mvnt, num(r.Kiekis, 3), num(r.Kaina, 2), num(r.Suma, 2));
    return out;
}

// Fixture for the lot balance: SetUp adds the suppliers, example() the lots that several tests
// share, and run() calculates one report under the query-plan check. Tests write further rows with
// put() and putLot() before they call run().
class LotBalanceTest : public reporttest::ReportCompany {
protected:
    // The base class prepares the company first, and the suppliers are then added to it. Codes 501
    // and 502 are the ones that the purchase headers in example() name and that the supplier
    // filters of the tests pick.
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().company.Pr_Kiek = 3;
        put(ddf::Pirktiek::table_, {{"Tpkodas", 501}, {"TPav", "UAB Pirmas"}});
        put(ddf::Pirktiek::table_, {{"Tpkodas", 502}, {"TPav", "UAB Antras"}});
    }
    // The example: L1 10 at 2.00 (1 left), L2 5 at 3.00 (3 left),
    // L3 in department 2 moved from L1, 3 at 2.00 (2 left).
    void example() {
        // Only the headers of the two purchases are written here. Their TpKodas is where the
        // supplier of a lot comes from: 501 for purchase 1 and 502 for purchase 2.
        put(ddf::pirkim1::table_, {{"FaktNr", 1}, {"FaktD", "2024.01.05"}, {"TpKodas", 501}, {"TFaktNr", "A-1"}, {"TPoz", "T"}});
        put(ddf::pirkim1::table_, {{"FaktNr", 2}, {"FaktD", "2024.01.20"}, {"TpKodas", 502}, {"TFaktNr", "A-2"}, {"TPoz", "T"}});
        put(ddf::pvid2::table_, {{"Nr", 2}, {"Eilnr", 1}, {"Prkodas", 10}, {"Data", "2024.02.15"}, {"Kaina", 2.0},
                                 {"Prkiekis", 3}, {"Prsuma", 6.0}, {"FaktNr", 1}, {"FaktEilnr", 1}, {"Dtipas", 1}});
        // The last figures of a lot are the quantity and amount already gone, so what is left is a
        // difference: 10 - 9 = 1 for 20.00 - 18.00 = 2.00. In the same way L2 leaves 3 for 9.00
        // and L3 leaves 2 for 4.00, together 6 for 15.00. The digit in the first text is the
        // document number, and the second value is the department.
        putLot({"B1", 1, "2024.01.05", 10, 2.00, 20.00, 9, 18.00});
        putLot({"B2", 1, "2024.01.20", 5, 3.00, 15.00, 2, 6.00});
        putLot({"B2", 2, "2024.02.15", 3, 2.00, 6.00, 1, 2.00, 10, stock::kMovementLots});
    }
    // Gives a fresh set without filters. The tests assign p = params() again between checks so
    // that a department or supplier set earlier does not narrow the next run.
    LotBalanceParams params() const {
        LotBalanceParams p;
        p.dataFolder = dataFolder();
        p.workFolder = work_.path();
        p.heading = QStringLiteral("UAB Bandymas - 123");
        p.today = QStringLiteral("2024.03.20");
        p.decimals = stock::ReportDecimals::company();
        return p;
    }
    // Calculates one report and returns its rows by value, so they outlive the report object. When
    // a total pointer is passed, the grand total must also exist.
    std::vector<AtasklikRow> run(const LotBalanceParams &p, double *total = nullptr) {
        // The check is created before the report, so that statements run in the constructor fall
        // under it as well as those of Calculate(). The tables named are the ones that may be read
        // whole.
        testsupport::QueryPlanCheck plans(dataFolder(), {QStringLiteral("PrekJud"), QStringLiteral("pvid2"),
                                                         QStringLiteral("pirkim1"), QStringLiteral("pirkim2")});
        stock::StockLotBalanceReport r(p);
        r.Calculate();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        if (total) {
            // A missing total is reported here, and the -1 from value_or lets the test carry on to
            // its own comparison instead of reading an empty optional.
            EXPECT_TRUE(r.grandTotal().has_value());
            *total = r.grandTotal().value_or(-1);
        }
        return r.rows();
    }
};

TEST_F(LotBalanceTest, TheWorkedExampleByPriceKindDepartmentAndSupplier) {
    example();
    double total = 0;
    LotBalanceParams p = params();
    // Without a price kind, the item's lots merge into one row at the average price: 15.00 / 6 =
    // 2.50.
    EXPECT_EQ(texts(run(p, &total)), QStringList{"g|10|Varžtai|vnt|6.000|2.50|15.00"});
    EXPECT_DOUBLE_EQ(total, 15.0);

    // Price kind 1 gives one row per unit price. L1 and L3 both cost 2.00 and merge across
    // departments into 1 + 2 = 3 for 6.00, while L2 stays alone at 3.00.
    p.priceKind = 1;
    EXPECT_EQ(texts(run(p)), (QStringList{"g|10|Varžtai|vnt|3.000|2.00|6.00", "g|10|Varžtai|vnt|3.000|3.00|9.00"}));

    p = params();
    p.departments = QStringLiteral("2");
    EXPECT_EQ(texts(run(p)), QStringList{"g|10|Varžtai|vnt|2.000|2.00|4.00"});

    // The supplier of L1, and of L3 through its movement.
    p = params();
    // L1 leaves 1 for 2.00 and L3 leaves 2 for 4.00, hence 3 for 6.00. Without the walk through
    // movement 2, L3 would be missing and the row would show 1 for 2.00. The grand total follows
    // the filter too.
    p.supplier = QStringLiteral("501");
    EXPECT_EQ(texts(run(p, &total)), QStringList{"g|10|Varžtai|vnt|3.000|2.00|6.00"});
    EXPECT_DOUBLE_EQ(total, 6.0);
    p.supplier = QStringLiteral("502");
    EXPECT_EQ(texts(run(p)), QStringList{"g|10|Varžtai|vnt|3.000|3.00|9.00"});
}

TEST_F(LotBalanceTest, TheDetailedFormShowsTheLotsUnderTheirGoods) {
    example();
    // Only purchase 1 gets a line with a validity date. Purchase 2 has none, which is why the row
    // of L2 is expected to have an empty GaliojaIki.
    put(ddf::pirkim2::table_, {{"FaktNr", 1}, {"EilNr", 1}, {"PrKodas", 10}, {"GaliojaIki", "2025.01.01"}});
    LotBalanceParams p = params();
    p.form = 1;
    p.grouping = LotGrouping::Department;
    const std::vector<AtasklikRow> rows = run(p);
    // Builds the expected text of a lot row. The code cell is empty, the name cell holds the date
    // and the padded number, and the department stands in the M.vnt. column. The first arg() call
    // fills %1 and %2 together, and the later calls take the lowest marker left, so their order
    // matters.
    const auto lot = [](const char *date, int number, int department, const char *figures) {
        return QStringLiteral("l||      %1    %2    |%3|%4")
            .arg(QLatin1String(date), core::PadNumberLeft(QString::number(number), 9))
            .arg(department)
            .arg(QLatin1String(figures));
    };
    // Department 1 adds up to 1 + 3 = 4 for 2.00 + 9.00 = 11.00, so its goods total shows 11.00 /
    // 4 = 2.75. The group total row has no price. An empty row follows the group total between
    // departments, but not after the last one.
    EXPECT_EQ(texts(rows), (QStringList{
                               "H|1|Sandėlis||-|-|-",
                               "h|10|Varžtai|vnt|-|-|-",
                               lot("2024.01.05", 1, 1, "1.000|2.00|2.00"),
                               lot("2024.01.20", 2, 1, "3.000|3.00|9.00"),
                               "t||Iš viso: Varžtai||4.000|2.75|11.00",
                               "e||||-|-|-",
                               "T||||4.000|-|11.00",
                               "e||||-|-|-",
                               "H|2|Parduotuvė||-|-|-",
                               "h|10|Varžtai|vnt|-|-|-",
                               lot("2024.02.15", 2, 2, "2.000|2.00|4.00"),
                               "t||Iš viso: Varžtai||2.000|2.00|4.00",
                               "e||||-|-|-",
                               "T||||2.000|-|4.00",
                           }));
    // The lot's validity comes from its purchase line, through the movement too.
    EXPECT_EQ(rows[2].GaliojaIki, QStringLiteral("2025.01.01"));
    EXPECT_EQ(rows[10].GaliojaIki, QStringLiteral("2025.01.01"));
    EXPECT_EQ(rows[3].GaliojaIki, QString());

    // Form 2: the group's totals in its heading row, nothing else.
    p.form = 2;
    EXPECT_EQ(texts(run(p)), (QStringList{"H|1|Sandėlis||4.000|-|11.00", "H|2|Parduotuvė||2.000|-|4.00"}));
    // Without a group column and subtotals form 2 writes no rows, only the total.
    p.grouping = LotGrouping::None;
    // The grand total does not depend on written rows: the list is empty here, yet the total is
    // still the 15.0 of all three lots.
    double total = 0;
    EXPECT_TRUE(run(p, &total).empty());
    EXPECT_DOUBLE_EQ(total, 15.0);
}

TEST_F(LotBalanceTest, LotsAndItemsUnderTheThresholdsAreLeftOut) {
    struct Case {
        double quantity, amount;
        bool showZeros;
        QStringList rows;
    };
    // A lot is left out when both its quantity is at most 0.000001 and its amount at most 0.009;
    // exceeding one limit is enough to keep it. The second case exceeds the quantity limit, and
    // its price is 0.009 / 0.0000011 = 8181.82. The third exceeds the amount limit and gives
    // 0.0091 / 0.000001 = 9100.00. With a quantity of 0 the price is shown as 0.00.
    const Case cases[] = {
        {0.000001, 0.009, false, {}},
        {0.0000011, 0.009, false, {"g|10|Varžtai|vnt|0.000|8181.82|0.01"}},
        {0.000001, 0.0091, false, {"g|10|Varžtai|vnt|0.000|9100.00|0.01"}},
        // An item netting to 0 and 0.005: no row unless zeros are shown.
        {0, 0.005, false, {}},
        {0, 0.005, true, {"g|10|Varžtai|vnt|0.000|0.00|0.00"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quantity);
        // The lot table is emptied first, because lots left from the previous case would be added
        // into this one.
        db::Folder::emptyTable(dataFolder(), stock::LotTable());
        // The lot takes in 10 and 20.00 more than the case's figures and gives out exactly 10 and
        // 20.00, so the case's quantity and amount are what remains.
        putLot({"B1", 1, "2024.01.05", 10 + c.quantity, 2.00, 20.00 + c.amount, 10, 20.00});
        LotBalanceParams p = params();
        p.showZeros = c.showZeros;
        EXPECT_EQ(texts(run(p)), c.rows);
    }
    // The netting item with shown zeros: two lots that net to 0 and 0.005,
    // each above the lot threshold.
    db::Folder::emptyTable(dataFolder(), stock::LotTable());
    // The first lot leaves 1 for 2.00 and the second 1 - 2 = -1 for 2.00 - 3.995 = -1.995. Both
    // pass the lot limits, so it is their sum of 0 and 0.005 that the item limits must drop.
    putLot({"B1", 1, "2024.01.05", 2, 2.00, 4.00, 1, 2.00});
    putLot({"B2", 1, "2024.01.06", 1, 2.00, 2.00, 2, 3.995});
    LotBalanceParams p = params();
    EXPECT_TRUE(run(p).empty());
    p.showZeros = true;
    EXPECT_EQ(texts(run(p)), QStringList{"g|10|Varžtai|vnt|0.000|0.00|0.01"});
}

TEST_F(LotBalanceTest, PrefixSubtotalsAndTheNameOrder) {
    put(ddf::prekes::table_, {{"PrKodas", 1001}, {"PrPav", "Beržas"}, {"Vienet", "kg"}, {"LNr", 5}});
    put(ddf::prekes::table_, {{"PrKodas", 1002}, {"PrPav", "Ąžuolas"}, {"Vienet", "kg"}, {"LNr", 5}});
    put(ddf::prekes::table_, {{"PrKodas", 1101}, {"PrPav", "Antra"}, {"Vienet", "kg"}, {"LNr", 5}});
    // These lots have nothing given out, so the whole quantity remains. Codes 1001 and 1002 share
    // the prefixes 100 and 10, while 1101 falls under 110 and 11.
    putLot({"B1", 1, "2024.01.05", 1, 2.00, 2.00, 0, 0, 1001});
    putLot({"B2", 1, "2024.01.05", 2, 2.00, 4.00, 0, 0, 1002});
    putLot({"B3", 1, "2024.01.05", 3, 2.00, 6.00, 0, 0, 1101});
    LotBalanceParams p = params();
    p.prefix3 = true;
    p.prefix2 = true;
    // The three-digit subtotal closes before the two-digit one that contains it. Prefix 100 sums 1
    // + 2 = 3 for 2.00 + 4.00 = 6.00, and prefix 10 repeats that because it holds no other goods.
    // A subtotal row carries no price.
    EXPECT_EQ(texts(run(p)), (QStringList{"g|1001|Beržas|kg|1.000|2.00|2.00", "g|1002|Ąžuolas|kg|2.000|2.00|4.00",
                                          "p||    Iš viso: 100||3.000|-|6.00", "p||    Iš viso: 10||3.000|-|6.00",
                                          "g|1101|Antra|kg|3.000|2.00|6.00", "p||    Iš viso: 110||3.000|-|6.00",
                                          "p||    Iš viso: 11||3.000|-|6.00"}));
    // The detailed form puts an empty row after each subtotal met on the way.
    p.form = 1;
    const QStringList detailed = texts(run(p));
    // Each of the first two goods takes four rows (heading, lot, total, empty), so the first
    // subtotal stands at index 8. The size is asserted first because mid() would quietly return
    // fewer rows.
    ASSERT_GE(detailed.size(), 10);
    EXPECT_EQ(detailed.mid(8, 2), (QStringList{"p||    Iš viso: 100||3.000|-|6.00", "e||||-|-|-"}));
    // No empty row comes after the subtotals that close the list.
    EXPECT_EQ(detailed.last(), QStringLiteral("p||    Iš viso: 11||3.000|-|6.00"));
    // "Pavadinimas" drops the subtotals and orders the goods rows by name.
    p.form = 0;
    p.grouping = LotGrouping::Name;
    // The names follow Lithuanian order, with Ą sorted next to A. By plain character codes
    // "Ąžuolas" would come after "Beržas".
    EXPECT_EQ(texts(run(p)), (QStringList{"g|1101|Antra|kg|3.000|2.00|6.00", "g|1002|Ąžuolas|kg|2.000|2.00|4.00",
                                          "g|1001|Beržas|kg|1.000|2.00|2.00"}));
}

// "Perskaičiuoti bendrą sumą" over every row, in each form: goods, lots or
// the finest totals count, never a total on top of its rows.
TEST_F(LotBalanceTest, TheRecomputedTotalCountsEachAmountOnce) {
    // The two goods lie in different goods groups and their lots in different departments, so both
    // groupings produce two groups. The lots are worth 2.00 + 4.00 + 6.00 = 12.00.
    put(ddf::prekes::table_, {{"PrKodas", 1001}, {"PrPav", "Beržas"}, {"Vienet", "kg"}, {"LNr", 5}});
    put(ddf::Lentyna::table_, {{"Lnr", 7}, {"LPav", "Kitos"}, {"Poz", "S"}});
    put(ddf::prekes::table_, {{"PrKodas", 1101}, {"PrPav", "Antra"}, {"Vienet", "kg"}, {"LNr", 7}});
    putLot({"B1", 1, "2024.01.05", 1, 2.00, 2.00, 0, 0, 1001});
    putLot({"B2", 1, "2024.01.06", 2, 2.00, 4.00, 0, 0, 1001});
    putLot({"B3", 2, "2024.01.05", 3, 2.00, 6.00, 0, 0, 1101});
    struct Case {
        int form;
        LotGrouping grouping;
        bool prefixes;
    };
    // Form 2 without a grouping appears here only with prefixes, since without either it writes no
    // rows and the test could not select anything.
    const Case cases[] = {
        {0, LotGrouping::None, true},  {1, LotGrouping::None, true},       {2, LotGrouping::None, true},
        {0, LotGrouping::Group, true}, {1, LotGrouping::Group, true},      {2, LotGrouping::Group, true},
        {2, LotGrouping::Group, false}, {1, LotGrouping::Department, false}, {2, LotGrouping::Department, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.form << " " << int(c.grouping) << " " << c.prefixes);
        LotBalanceParams p = params();
        p.form = c.form;
        p.grouping = c.grouping;
        p.prefix3 = p.prefix2 = c.prefixes;
        stock::StockLotBalanceReport r(p);
        r.Calculate();
        // All row indices are passed, totals and empty rows included, so the method has to choose
        // which rows count. In form 0 with both prefixes, adding the goods rows and both subtotal
        // levels would give 36 instead of 12.
        std::vector<int> all(r.rows().size());
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = int(i);
        ASSERT_FALSE(all.empty());
        EXPECT_DOUBLE_EQ(r.recomputeTotal(all), 12.0);
    }
}

TEST_F(LotBalanceTest, ACyclicMovementChainHasNoOriginAndEnds) {
    example();
    // Movement 7 names itself as its source: its lot has no supplier.
    put(ddf::pvid2::table_, {{"Nr", 7}, {"Eilnr", 1}, {"Prkodas", 10}, {"Data", "2024.02.16"}, {"Kaina", 2.0},
                             {"Prkiekis", 1}, {"Prsuma", 2.0}, {"FaktNr", 7}, {"FaktEilnr", 1}, {"Dtipas", 2}});
    // This lot hangs on movement 7, whose source is itself. The walk to the origin must end there
    // instead of going round.
    putLot({"B7", 2, "2024.02.16", 1, 2.00, 2.00, 0, 0, 10, stock::kMovementLots});
    LotBalanceParams p = params();
    // The range covers both 501 and 502, so it drops only lots for which no supplier is found. The
    // new lot of 1 for 2.00 is not counted and the row stays at 6 for 15.00.
    p.supplier = QStringLiteral("0-99999");
    EXPECT_EQ(texts(run(p)), QStringList{"g|10|Varžtai|vnt|6.000|2.50|15.00"});
    // A sales-return lot names no supplier either, though it is its own origin.
    putLot({"B9", 1, "2024.02.20", 1, 2.00, 2.00, 0, 0, 10, stock::kSalesReturnLots});
    EXPECT_EQ(texts(run(p)), QStringList{"g|10|Varžtai|vnt|6.000|2.50|15.00"});
    // Without the supplier filter the two lots without an origin supplier count again: 6 + 1 + 1 =
    // 8 for 15.00 + 2.00 + 2.00 = 19.00, at 19 / 8 = 2.375, shown as 2.38.
    p.supplier.clear();
    EXPECT_EQ(texts(run(p)), QStringList{"g|10|Varžtai|vnt|8.000|2.38|19.00"});
}

TEST_F(LotBalanceTest, ListsAreBoundAndARangeThatIsNoNumberIsRefused) {
    example();
    LotBalanceParams p = params();
    // Pasted into the statement, this text would close the bracket and match all goods. Passed as
    // a value it matches none, hence no rows.
    p.goods = QStringLiteral("10) OR (1=1");
    EXPECT_TRUE(run(p).empty());
    // A semicolon separates the parts of a list and a hyphen makes a range; goods 10 is found
    // through 9-11.
    p.goods = QStringLiteral("9-11;12");
    EXPECT_EQ(run(p).size(), 1u);
    p = params();
    p.supplier = QStringLiteral("abc");
    // The range is converted in the constructor, so the error comes before Calculate() is called.
    EXPECT_THROW(stock::StockLotBalanceReport{p}, core::ConvertError);
    // Sub-departments: department 2 is listed through its main department 1.
    testsupport::InsertRow(dataFolder(), QStringLiteral("Padal.db"), {{"Kodas", 3}, {"Pava", "Kiemas"}});
    {
        // The query has its own block so that it is gone before the next reports open the folder.
        db::Query q(dataFolder());
        q.exec(QStringLiteral("UPDATE %1 SET PagrPadalinys = 1 WHERE Kodas = 2")
                   .arg(db::Folder::sqlName(dataFolder(), QStringLiteral("Padal.db"))));
    }
    p = params();
    p.departments = QStringLiteral("1");
    // Department 1 alone has L1 and L2, 4 for 11.00. With sub-departments on, L3 of department 2
    // joins and the row is again 6 for 15.00. Department 3 exists but has no lots.
    EXPECT_EQ(texts(run(p)), QStringList{"g|10|Varžtai|vnt|4.000|2.75|11.00"});
    p.subDepartments = true;
    EXPECT_EQ(texts(run(p)), QStringList{"g|10|Varžtai|vnt|6.000|2.50|15.00"});
    p.departments = QStringLiteral("3");
    EXPECT_TRUE(run(p).empty());
}

}  // namespace
