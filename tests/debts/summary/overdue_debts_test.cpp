#include "debts/debts_fixture.h"

#include "debts/overdue_debts.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>

#include <cmath>

namespace {

using debts::OverdueDebtParams;
using debts::OverdueDebtRow;
using debts::OverdueDebts;
using debtstest::FieldValues;

// "client|name|Skola|not due|intervals 1..K|beyond", amounts "0.00", empty for 0.
QString shown(const OverdueDebtRow &r, int intervals) {
    auto a = [](double v) { return std::abs(v) > 0.009 ? QString::number(v, 'f', 2) : QString(); };
    QStringList parts{QString::number(r.client), r.name};
    for (int c = 0; c < intervals + 3; ++c) parts << a(r.amount(c, intervals));
    return parts.join(QLatin1Char('|'));
}

class Overdue : public debtstest::DebtsFixture {
protected:
    OverdueDebtParams params(bool buyers = true) const {
        OverdueDebtParams p;
        p.dataFolder = dataFolder();
        p.buyers = buyers;
        p.date = QDate(2024, 6, 30);
        return p;
    }
    QStringList run(const OverdueDebtParams &p, OverdueDebtRow *totals = nullptr) {
        OverdueDebts d(p);
        d.build();
        QStringList out;
        for (const OverdueDebtRow &r : d.rows()) out << shown(r, d.params().intervals);
        if (totals) *totals = d.totals();
        return out;
    }
    // A confirmed advance of the side with one line on the account.
    void advance(const char *heads, const char *lines, int number, const QString &date, double suma, int client = 101,
                 const QString &account = QStringLiteral("4410")) {
        settling(heads, lines, number, date, client, {{"Suma", suma}, {"Avans", 1}},
                 {{"Bsask", account}, {"Suma", suma}, {"Avans", 1}});
    }
    void act(int number, const QString &date, bool confirmed, int tipas, int document, const char *field, double sum) {
        add("Suder1.db", {{"Numeris", number}, {"Data", date}, {"TPoz", confirmed ? "T" : "N"}, {"KlientoKodas", 101}});
        add("Suder2.db", {{"Numeris", number}, {"Tipas", tipas}, {"SaskNr", document}, {field, sum}});
    }
};

// The worked example: 200.00 due 2024.05.31 paid 50.00, and an unused
// advance of 40.00 of 2024.06.20, at 2024.06.30 with 10-day intervals.
TEST_F(Overdue, InvoiceLessPaymentAndUnusedAdvanceAgeApart) {
    sale(1, "2024.05.01", 200, "2410");
    receipt(1, "2024.06.10", 1, "2024.05.01", 50, "2410");
    advance("ipl1.db", "ipl2.db", 2, "2024.06.20", 40);
    OverdueDebtRow totals;
    EXPECT_THAT(run(params(), &totals), testing::ElementsAre("101|UAB Pirkėjas|110.00||-40.00||150.00||"));
    EXPECT_DOUBLE_EQ(totals.Skola, 110);
    EXPECT_DOUBLE_EQ(totals.Uzdelsta[0], -40);
    EXPECT_DOUBLE_EQ(totals.Uzdelsta[2], 150);

    OverdueDebts d(params());
    d.build();
    EXPECT_THAT(d.columnTitles(), testing::ElementsAre("Klientas", "Pavadinimas", "Skola", "Nereik.mok.", "0 - 10d.",
                                                       "11 - 20d.", "21 - 30d.", "31 - 40d.", "> 40d."));
    EXPECT_EQ(d.totalsLine(), QStringLiteral("       110.00       0.00     -40.00       0.00     150.00       0.00       0.00"));
}

// Suppliers: the purchase book, payments and payment advances.
TEST_F(Overdue, SuppliersSideReadsPurchaseBookAndPayments) {
    purchase(1, "2024.05.01", 200, "4430");
    settling("mok1.db", "mok2.db", 1, "2024.06.10", 101, {{"Suma", 50}},
             {{"FaktNr", 1}, {"Bsask", "4430"}, {"Suma", 50}});
    advance("mok1.db", "mok2.db", 2, "2024.06.20", 40, 101, QStringLiteral("2430"));
    // A sales invoice is not the suppliers' debt.
    sale(5, "2024.05.01", 70, "2410");
    EXPECT_THAT(run(params(false)), testing::ElementsAre("101|UAB Pirkėjas|110.00||-40.00||150.00||"));
}

TEST_F(Overdue, DaysOverdueFallInTheirInterval) {
    const QDate t(2024, 6, 30);
    struct Case {
        int daysBefore, intervals, want;
    } cases[] = {{0, 4, 1},  {-1, 4, 0}, {10, 4, 1},  {11, 4, 2},  {40, 4, 4},
                 {41, 4, 5}, {41, 12, 5}, {120, 12, 12}, {121, 12, 13}};
    for (const Case &c : cases)
        EXPECT_EQ(OverdueDebts::intervalOf(t.addDays(-c.daysBefore), t, 10, c.intervals), c.want)
            << c.daysBefore << " days, " << c.intervals << " intervals";
}

TEST_F(Overdue, DeductionsTermsAndClientsAsTheRulesSay) {
    for (int c : {102, 103, 104, 105, 106, 107, 108, 109})
        client(c, QStringLiteral("K%1").arg(c), c == 109 ? 11 : 1);
    // Not yet due: dated 2024.06.01 under 30 days.
    sale(2, "2024.06.01", 100, "2410", 102);
    // Paid in full before the date: left out.
    sale(3, "2024.05.01", 80, "2410", 103);
    receipt(3, "2024.06.05", 3, "2024.05.01", 80, "2410", 103);
    // Paid after the date: counts in full.
    sale(4, "2024.05.01", 60, "2410", 104);
    receipt(4, "2024.07.05", 4, "2024.05.01", 60, "2410", 104);
    // Cash never appears.
    sale(5, "2024.05.01", 90, "2410", 105, {{"MTerm", "K"}});
    // A return term is a negative amount, due on its date.
    sale(6, "2024.06.20", 30, "2410", 106, {{"MTerm", "G"}});
    // 60 days late, 50.00 settled by a confirmed act, 20.00 by one not confirmed.
    sale(7, "2024.04.01", 200, "2410", 107);
    act(1, "2024.06.15", true, 2, 7, "DApmSuma", 50);
    act(2, "2024.06.15", false, 2, 7, "DApmSuma", 20);
    // No term: due on its date; 30.00 covered by an advance, 12.10 returned.
    sale(8, "2024.06.15", 100, "2410", 108, {{"MTerm", QVariant()}});
    add("pard5.db", {{"FaktNr", 8}, {"MokNr", 50}, {"Suma", 30}});
    sale(9, "2024.06.25", 12.10, "2410", 108, {{"MTerm", QVariant()}, {"Tipas", "G"}});
    add("pard2.db", {{"FaktNr", 9}, {"EilNr", 1}, {"PrKodas", 1}, {"PrSuma", 10}, {"PVMsuma", 2.10},
                     {"GrazFaktura", 8}});
    // An internal department is never listed.
    sale(10, "2024.05.01", 100, "2410", 109);
    EXPECT_THAT(run(params()), testing::ElementsAre("102|K102|100.00|100.00|||||", "104|K104|60.00||||60.00||",
                                                    "106|K106|-30.00||-30.00||||", "107|K107|150.00||||||150.00",
                                                    "108|K108|57.90|||57.90|||"));
    // Twelve intervals: 60 days late is the sixth.
    OverdueDebtParams p = params();
    p.intervals = 12;
    p.clientRange = QStringLiteral("107");
    EXPECT_THAT(run(p), testing::ElementsAre("107|K107|150.00|||||||150.00|||||||"));
}

// A code range of one client keeps its invoices, advances and receipts
// naming no invoice (company type 1); the account range keeps the
// invoices and the advances whose first line is in it.
TEST_F(Overdue, RangesNarrowInvoicesAdvancesAndReceipts) {
    client(25, QStringLiteral("K25"));
    client(26, QStringLiteral("K26"));
    sale(1, "2024.06.25", 100, "2410", 25, {{"MTerm", QVariant()}});
    sale(2, "2024.06.25", 70, "2410", 26, {{"MTerm", QVariant()}});
    sale(3, "2024.06.25", 11, "2420", 25, {{"MTerm", QVariant()}});
    advance("ipl1.db", "ipl2.db", 1, "2024.06.26", 40, 25);
    advance("ipl1.db", "ipl2.db", 2, "2024.06.26", 5, 25, QStringLiteral("2410"));
    // A receipt naming an invoice that does not exist.
    receipt(3, "2024.06.27", 999, "2024.06.01", 25, "2410", 25);
    OverdueDebtParams p = params();
    p.companyType = 1;
    p.clientRange = QStringLiteral("25");
    EXPECT_THAT(run(p), testing::ElementsAre("25|K25|41.00||41.00||||"));
    p.accountRange = QStringLiteral("2410");
    EXPECT_THAT(run(p), testing::ElementsAre("25|K25|70.00||70.00||||"));
    p.clientRange = QStringLiteral("5-3");
    EXPECT_THAT(run(p), testing::IsEmpty());
    // Other company types leave such receipts out.
    p = params();
    p.clientRange = QStringLiteral("25");
    EXPECT_THAT(run(p), testing::ElementsAre("25|K25|66.00||66.00||||"));
}

TEST_F(Overdue, AdvancesUsedRefundedOrSettledStopCounting) {
    advance("ipl1.db", "ipl2.db", 1, "2024.06.01", 100);
    add("pard5.db", {{"FaktNr", 50}, {"MokNr", 1}, {"Suma", 30}, {"KursoPasikeit", 1}});
    // A refund of the advance paid out (payments, Avans 2).
    settling("mok1.db", "mok2.db", 7, "2024.06.10", 101, {{"Suma", 20}},
             {{"FaktNr", 1}, {"Suma", 20}, {"Avans", 2}});
    act(1, "2024.06.12", true, 4, 1, "KApmSuma", 9);
    // 100 − 31 − 20 − 9 = 40 left, 29 days old.
    EXPECT_THAT(run(params()), testing::ElementsAre("101|UAB Pirkėjas|-40.00||||-40.00||"));
}

TEST_F(Overdue, StatementsUseTheIndexes) {
    sale(1, "2024.05.01", 200, "2410");
    advance("ipl1.db", "ipl2.db", 2, "2024.06.20", 40);
    for (bool buyers : {true, false}) {
        testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
        OverdueDebtParams p = params(buyers);
        p.clientRange = QStringLiteral("100-200");
        p.cityRange = QStringLiteral("1-5");
        p.accountRange = QStringLiteral("2410-2420");
        OverdueDebts(p).build();
        OverdueDebts(params(buyers)).build();
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        EXPECT_GE(plans.statements(), 4);
    }
    // Company type 1 reads the receipts' lines whole when no client is named.
    testsupport::QueryPlanCheck plans(dataFolder(), {"ipl2", "Mter"});
    OverdueDebtParams p = params();
    p.companyType = 1;
    OverdueDebts(p).build();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
