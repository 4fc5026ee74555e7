// The order fulfilment summary: ordered against invoiced per goods, orders
// of one goods summed, invoices matched to each order and counted once, an
// unconfirmed invoice left out, the three forms, a group, another currency
// at its date's rate, purchase orders, the sheet.
#include "contracts/reports/order_fulfilment.h"
#include "contracts_fixture.h"
#include "platform/excel/workbook.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using contracts::OrderFulfilment;
using contracts::OrderFulfilmentParams;

// Tests the fulfilment summary against a small March data set: two orders in the period, one after
// it, and four invoices of which two count. Goods 10 is ordered 10 + 2 and invoiced 4 + 2, leaving
// 6; goods 11 is ordered 3 and never invoiced, leaving 3. Expected totals follow from these
// figures, so a change in SetUp moves the results of several tests at once.
class OrderFulfilmentTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}});
        add("prekes.db", {{"PrKodas", 10}, {"PrPav", "Varžtas"}, {"Vienet", "vnt"}, {"LNr", 1}});
        add("prekes.db", {{"PrKodas", 11}, {"PrPav", "Veržlė"}, {"Vienet", "vnt"}, {"LNr", 2}});
        order(2, 7, "2024.03.05", "A7");
        line(2, 7, 1, 10, 10, 5, 50);
        order(2, 9, "2024.03.10", "A9");
        line(2, 9, 1, 10, 2, 5, 10);
        line(2, 9, 2, 11, 3, 2, 6);
        // Its 100 pieces would swamp the totals if the period's end were ignored.
        order(2, 5, "2024.04.01", "A5");  // after the period
        line(2, 5, 1, 10, 100, 5, 500);
        invoice(100, "2024.03.06", 7, "T", 10, 4, 5, 20);
        invoice(101, "2024.03.12", 9, "T", 10, 2, 5, 10);
        invoice(102, "2024.03.13", 7, "N", 10, 5, 5, 25);  // not confirmed
        invoice(103, "2024.03.14", 9, "T", 12, 1, 1, 1);   // goods not on the order
    }
    // The side stored here is 2 for a sales order and 3 for a purchase order, unlike the side in
    // the report's parameters. The own number is what the detail form prints, while the order
    // filter and the invoices' link use the plain number.
    void order(int side, int number, const char *date, const char *own, int currency = 0) {
        add("sutart1.db", {{"PirkPard", side}, {"Numeris", number}, {"Pakeitimas", 0}, {"Paskutinis", true},
                           {"Klientas", 7}, {"Data", date}, {"SutNumeris", own}, {"VKodas", currency}});
    }
    // The sum is stored as given, not worked out from quantity and price, so a caller must keep
    // the three consistent.
    void line(int side, int number, int row, int goods, double quantity, double price, double sum) {
        add("sutart3.db", {{"PirkPard", side}, {"Numeris", number}, {"Pakeitimas", 0}, {"EilNr", row},
                           {"PrKodas", goods}, {"Kiekis", quantity}, {"Kaina", price}, {"Suma", sum}});
    }
    // Writes a sales invoice of one line. Date and state go into both the header and the line, so
    // the two tables agree.
    void invoice(int number, const char *date, int order, const char *state, int goods, double quantity, double price,
                 double sum) {
        add("pard1.db", {{"FaktNr", number}, {"FaktD", date}, {"TpKodas", 7}, {"TPoz", state}, {"Uzsakymas", order}});
        add("pard2.db", {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", goods}, {"FaktD", date}, {"Kaina", price},
                         {"PrKiekis", quantity}, {"PrSuma", sum}, {"TPoz", state}});
    }
    // Gives the rows as text, nine cells joined by bars, so eight bars alone are an empty row. A
    // period left empty becomes March 2024; the parameters are a copy, so the caller's own stay
    // unchanged.
    QStringList run(OrderFulfilmentParams p) {
        if (p.from.isEmpty()) p.from = QStringLiteral("2024.03.01");
        if (p.to.isEmpty()) p.to = QStringLiteral("2024.03.31");
        const OrderFulfilment r = contracts::BuildOrderFulfilment(dataFolder(), p);
        QStringList out;
        for (const auto &row : r.rows) out << contracts::orderFulfilmentCells(row, p.side).join(QLatin1Char('|'));
        return out;
    }
};

TEST_F(OrderFulfilmentTest, ShortFormOneRowPerGoodsAndTheTotal) {
    // Cells run: code, name, unit, price, ordered quantity and sum, invoiced quantity and sum,
    // quantity left. The total leaves the price empty and adds up the rest: 12 + 3 = 15, 60 + 6 =
    // 66, 6 + 3 = 9.
    EXPECT_EQ(run({}), (QStringList{"10|Varžtas|vnt|5.00|12.00|60.00|6.00|30.00|6.00",
                                    "11|Veržlė|vnt|2.00|3.00|6.00|0.00|0.00|3.00", "||||||||",
                                    "|Iš viso: |||15.00|66.00|6.00|30.00|9.00"}));
    OrderFulfilmentParams one;
    one.orders = QStringLiteral("7");
    // 10 ordered at 5.00, 4 invoiced: 10 / 50.00, 4 / 20.00, 6.
    EXPECT_EQ(run(one).first(), QStringLiteral("10|Varžtas|vnt|5.00|10.00|50.00|4.00|20.00|6.00"));
    OrderFulfilmentParams sums;
    sums.form = 2;
    EXPECT_EQ(run(sums), (QStringList{"||||||||", "|Iš viso: |||15.00|66.00|6.00|30.00|9.00"}));
}

TEST_F(OrderFulfilmentTest, DetailShowsEachOrderLineWithItsInvoices) {
    OrderFulfilmentParams p;
    p.form = 1;
    // An order's line is followed by its own invoices before the next order starts. Invoices 102
    // and 103 must not appear. One empty row closes a goods block and another precedes the grand
    // total, hence two in a row near the end.
    EXPECT_EQ(run(p), (QStringList{"10|Varžtas|vnt||||||",
                                   "|      2024.03.05 - A7||5.00|10.00|50.00|||",
                                   "|      2024.03.06 - 100||5.00|||4.00|20.00|",
                                   "|      2024.03.10 - A9||5.00|2.00|10.00|||",
                                   "|      2024.03.12 - 101||5.00|||2.00|10.00|",
                                   "|Iš viso: Varžtas||5.00|12.00|60.00|6.00|30.00|6.00",
                                   "||||||||",
                                   "11|Veržlė|vnt||||||",
                                   "|      2024.03.10 - A9||2.00|3.00|6.00|||",
                                   "|Iš viso: Veržlė||2.00|3.00|6.00|0.00|0.00|3.00",
                                   "||||||||",
                                   "||||||||",
                                   "|Iš viso: |||15.00|66.00|6.00|30.00|9.00"}));
}

TEST_F(OrderFulfilmentTest, GroupedByOrderWithTotalsAndOnTheHeadingInSums) {
    line(2, 7, 2, 10, 1, 5, 5);  // the goods twice on one order: its invoices count once
    OrderFulfilmentParams p;
    p.grouping = QStringLiteral("Užsakymas");
    // Order 7 has 10 + 1 = 11 ordered and 4 invoiced, so 7 are left; counting invoice 100 for both
    // lines would give 8 and leave 3.
    EXPECT_EQ(run(p), (QStringList{"7||||||||",
                                   "10|Varžtas|vnt|5.00|11.00|55.00|4.00|20.00|7.00", "||||11.00|55.00|4.00|20.00|7.00",
                                   "||||||||", "9||||||||", "10|Varžtas|vnt|5.00|2.00|10.00|2.00|10.00|0.00",
                                   "11|Veržlė|vnt|2.00|3.00|6.00|0.00|0.00|3.00", "||||5.00|16.00|2.00|10.00|3.00",
                                   "||||||||", "||||||||", "|Iš viso: |||16.00|71.00|6.00|30.00|10.00"}));
    // The grouping stays set, so the group totals move up to the headings and the goods rows
    // disappear.
    p.form = 2;
    EXPECT_EQ(run(p), (QStringList{"7||||11.00|55.00|4.00|20.00|7.00", "9||||5.00|16.00|2.00|10.00|3.00", "||||||||",
                                   "|Iš viso: |||16.00|71.00|6.00|30.00|10.00"}));
}

TEST_F(OrderFulfilmentTest, AnotherCurrencyAtItsDatesRateUnlessAmountsInCurrency) {
    add("vkursas.db", {{"Kodas", 2}, {"Data", "2024.03.15"}, {"Kursas", 3.4528}});
    order(2, 20, "2024.03.15", "V20", 2);
    line(2, 20, 1, 11, 1, 10, 10);
    // The rate of the day before is not carried on: at 3.4528 this sum would come to about 39.60.
    order(2, 21, "2024.03.16", "V21", 2);  // no rate that day: 1
    line(2, 21, 1, 11, 1, 11.47, 11.47);
    OrderFulfilmentParams p;
    p.orders = QStringLiteral("20;21");
    // 10.00 x 3.4528 = 34.53, and 11.47 at 1: 46.00 for 2, 23.00 each.
    EXPECT_EQ(run(p).first(), QStringLiteral("11|Veržlė|vnt|23.00|2.00|46.00|0.00|0.00|2.00"));
    p.amountsInCurrency = true;
    // Cell 5, counted from 0, is the ordered sum: 10.00 + 11.47 with no rate applied.
    EXPECT_EQ(run(p).first().section(u'|', 5, 5), QStringLiteral("21.47"));
}

TEST_F(OrderFulfilmentTest, PurchaseOrdersAgainstPurchaseInvoices) {
    order(3, 30, "2024.03.05", "P30");
    line(3, 30, 1, 11, 8, 2, 16);
    // Written directly because the invoice helper fills the sales tables. The detail row shows
    // TFaktNr here, where a sales invoice shows FaktNr.
    add("pirkim1.db", {{"FaktNr", 500}, {"FaktD", "2024.03.07"}, {"TpKodas", 7}, {"TFaktNr", "PF-1"}, {"TPoz", "T"},
                       {"Uzsakymas", 30}});
    add("pirkim2.db", {{"FaktNr", 500}, {"EilNr", 1}, {"PrKodas", 11}, {"FaktD", "2024.03.07"}, {"PrKaina", 2.0},
                       {"PrKiekis", 5.0}, {"PrSuma", 10.0}, {"TPoz", "T"}});
    OrderFulfilmentParams p;
    p.side = 1;
    p.form = 1;
    const QStringList rows = run(p);
    // Row 0 is the goods heading and row 1 the order, so the invoice comes third.
    EXPECT_EQ(rows.at(2), QStringLiteral("|      2024.03.07 - PF-1||2.00|||5.00|10.00|"));
    // Only the purchase order counts, 8 - 5 = 3, although sales order 9 has the same goods in the
    // same period.
    EXPECT_EQ(rows.last(), QStringLiteral("|Iš viso: |||8.00|16.00|5.00|10.00|3.00"));
}

TEST_F(OrderFulfilmentTest, ReadsOnIndexesAndFillsTheSheet) {
    // Must exist before the queries it watches. The named table is the one allowed to be read
    // whole.
    testsupport::QueryPlanCheck plans(dataFolder(), {QStringLiteral("sutrusys")});
    for (const char *g : {"", "Grupė", "Klientas", "Kliento kategorija", "Užsakymas", "Užsakymo rūšis", "Padalinys",
                          "Klientas(Kliento padalinys)"}) {
        OrderFulfilmentParams p;
        p.grouping = QString::fromUtf8(g);
        // The rows are dropped; the run is made only for the query plans of this grouping.
        run(p);
    }
    EXPECT_THAT(plans.violations(), testing::IsEmpty());

    OrderFulfilmentParams p;
    p.from = QStringLiteral("2024.03.01");
    p.to = QStringLiteral("2024.03.31");
    // Built without the run helper, which returns text only, so the period has to be set by hand.
    const OrderFulfilment r = contracts::BuildOrderFulfilment(dataFolder(), p);
    excel::Workbook book;
    excel::Sheet &s = book.activeSheet();
    contracts::fillOrderFulfilmentSheet(s, r, 0, {QStringLiteral("Pardavimo užsakymų vykdymo suvestinė"),
                                                  QStringLiteral("2024.03.01-2024.03.31"), {}, {}, {}, {}});
    // Headings stand in row 5 and goods start in row 6. Columns count from 1, so the price, cell 3
    // in the text rows, is column 4.
    EXPECT_EQ(s.cell(5, 4).text, QStringLiteral("Kaina"));
    EXPECT_EQ(s.cell(5, 5).text, QStringLiteral("Užs.kiekis"));
    EXPECT_DOUBLE_EQ(s.cell(6, 4).number, 5.0);  // the price under "Kaina"
    EXPECT_DOUBLE_EQ(s.cell(6, 5).number, 12.0);
    // The last column is the quantity left, 12 - 6, stored as a number like the others.
    EXPECT_DOUBLE_EQ(s.cell(6, 9).number, 6.0);
}

}  // namespace
