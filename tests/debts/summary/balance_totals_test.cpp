// The client balance totals: per client the opening balance, the period's
// turnovers with a line per document and the closing balance, in the base
// currency or per document currency; the worked example, the edge cases and
// the statements' plans.
#include "debts/debts_fixture.h"

#include "debts/summary/balance_totals.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

namespace {

using debts::BalanceTotalsRow;
using debts::DebtSummaryParams;
using debtstest::FieldValues;

// A row as text: code, name, the four amounts ("" when not set), currency.
QString text(const BalanceTotalsRow &r) {
    const auto a = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); };
    return QStringList{r.Klientas ? QString::number(*r.Klientas) : QString(), r.Pavadinimas, a(r.PradDebetas),
                       a(r.Debetas), a(r.Kreditas), a(r.PabDebetas), r.Valiuta}
        .join(QLatin1Char('|'));
}

class BalanceTotalsTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        core::companySettings().currencySign = QStringLiteral("EUR");
        add("valiuta.db", {{"Kodas", 902}, {"Zenklas", "USD"}});
        add("valiuta.db", {{"Kodas", 903}, {"Zenklas", "GBP"}});
    }
    DebtSummaryParams params(bool buyers = true) const {
        DebtSummaryParams p;
        p.dataFolder = dataFolder();
        p.workFolder = workFolder();
        p.buyers = buyers;
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.periodFrom = QStringLiteral("2024.02.01");
        p.periodTo = QStringLiteral("2024.02.29");
        return p;
    }
    static QStringList run(const DebtSummaryParams &p) {
        debts::ClientBalanceTotals t(p);
        EXPECT_TRUE(t.FillReport());
        QStringList out;
        for (const BalanceTotalsRow &r : t.rows()) out << text(r);
        return out;
    }
};

// Invoice 1 before the period, receipt 5 and invoice 2 in it: the name row,
// the invoice's line before the receipt's (sources run invoices first), the
// client's totals, the empty row and the report's row.
TEST_F(BalanceTotalsTest, TheWorkedExampleOfABuyer) {
    sale(1, "2024.01.10", 121, "2410");
    sale(2, "2024.02.10", 242, "2410", 101, {{"DokumentoNr", "AB2"}});
    receipt(5, "2024.02.05", 1, "2024.01.10", 121, "2410", 101, {{"Pnum", "P5"}});
    EXPECT_THAT(run(params()), testing::ElementsAre("101|UAB Pirkėjas|||||",
                                                    "|    2024.02.10  Pa.2 - AB2||242.00|||",
                                                    "|    2024.02.05  Pg.5 - P5|||121.00||",
                                                    "|     Iš viso:101|121.00|242.00|121.00|242.00|", "||||||",
                                                    "||121.00|242.00|121.00|242.00|"));
}

// The edge cases: each a client of its own (102 to 106) beside nothing else.
TEST_F(BalanceTotalsTest, EdgeCases) {
    // Only an opening balance: one row with code, name and the four amounts.
    client(102, QStringLiteral("Tik likutis"));
    sale(10, "2024.01.05", 50, "2410", 102);
    // Kept out of debt summaries.
    client(103, QStringLiteral("Neįtraukiamas"), 10);
    sale(11, "2024.02.05", 70, "2410", 103);
    // Term "K" ignored, "G" counted with the opposite sign.
    client(104, QStringLiteral("Terminai"));
    sale(12, "2024.02.06", 80, "2410", 104, {{"MTerm", "K"}});
    sale(13, "2024.02.07", 30, "2410", 104, {{"MTerm", "G"}});
    // 0.004: no totals, the line stays.
    client(105, QStringLiteral("Centai"));
    sale(14, "2024.02.08", 0.004, "2410", 105);
    // A rate change in the period raises the debit, one before it the opening.
    client(106, QStringLiteral("Kursas"));
    sale(15, "2024.01.20", 100, "2410", 106);
    add("pard5.db", {{"FaktNr", 15}, {"MokNr", 1}, {"KursoPasikeit", 4.0}});
    sale(16, "2024.02.20", 200, "2410", 106);
    add("pard5.db", {{"FaktNr", 16}, {"MokNr", 2}, {"KursoPasikeit", 6.0}});
    DebtSummaryParams p = params();
    p.clientRange = QStringLiteral("102-106");
    EXPECT_THAT(run(p), testing::ElementsAre(
                            "102|Tik likutis|50.00|0.00|0.00|50.00|", "||||||",
                            "104|Terminai|||||", "|    2024.02.07  Pa.13 - ||-30.00|||",
                            "|     Iš viso:104|0.00|-30.00|0.00|-30.00|", "||||||",
                            "105|Centai|||||", "|    2024.02.08  Pa.14 - ||0.00|||",
                            "106|Kursas|||||", "|    2024.02.20  Pa.16 - ||200.00|||",
                            "|    2024.02.20  Pa.16 - Kurso pasikeit.||6.00|||",
                            "|     Iš viso:106|104.00|206.00|0.00|310.00|", "||||||",
                            "||154.00|176.00|0.00|330.00|"));
}

// Document currency: a client with two currencies gets its label row, a row
// per currency and the base row; the report lists code 0 first, then the
// currencies as met, then the base sums. Rate changes stay in the base sums.
TEST_F(BalanceTotalsTest, DocumentCurrencyRowsPerCurrency) {
    sale(1, "2024.01.10", 121, "2410", 101, {{"Vsuma", 121}});
    sale(2, "2024.02.10", 100, "2410", 101, {{"VKodas", 902}, {"Vsuma", 110}});
    add("pard5.db", {{"FaktNr", 2}, {"MokNr", 1}, {"KursoPasikeit", 3.0}});
    sale(3, "2024.02.12", 50, "2410", 101, {{"VKodas", 903}, {"Vsuma", 40}});
    client(102, QStringLiteral("Vien doleriai"));
    sale(4, "2024.01.15", 20, "2410", 102, {{"VKodas", 902}, {"Vsuma", 22}});
    DebtSummaryParams p = params();
    p.documentCurrency = true;
    EXPECT_THAT(run(p), testing::ElementsAre(
                            "101|UAB Pirkėjas|||||", "|    2024.02.10  Pa.2 - ||110.00|||USD",
                            "|    2024.02.12  Pa.3 - ||40.00|||GBP", "|     Iš viso:101|||||",
                            "||121.00|0.00|0.00|121.00|EUR", "||0.00|110.00|0.00|110.00|USD",
                            "||0.00|40.00|0.00|40.00|GBP", "||121.00|153.00|0.00|274.00|**EUR**", "||||||",
                            // Only an opening in dollars: the slot fills the client's row.
                            "102|Vien doleriai|22.00|0.00|0.00|22.00|USD", "||20.00|0.00|0.00|20.00|**EUR**",
                            "||||||", "||121.00|0.00|0.00|121.00|EUR", "||22.00|110.00|0.00|132.00|USD",
                            "||0.00|40.00|0.00|40.00|GBP", "||141.00|153.00|0.00|294.00|**EUR**"));
}

// The account filter: an invoice on another debt account whose advance
// account (Rpoz) is in the range gives only its advance part; one on the
// account loses it; payments count by their line's account.
TEST_F(BalanceTotalsTest, TheAccountFilterTakesTheAdvancePart) {
    sale(1, "2024.02.03", 100, "2410", 101, {{"RPoz", 4410}, {"AvSuma", 30}});
    sale(2, "2024.02.04", 90, "2411", 101, {{"RPoz", 2410}, {"AvSuma", 25}});
    sale(3, "2024.02.05", 70, "2412", 101);
    receipt(4, "2024.02.06", 3, "2024.02.05", 70, "2412");
    receipt(5, "2024.02.07", 1, "2024.02.03", 10, "2410");
    DebtSummaryParams p = params();
    p.accountRange = QStringLiteral("2410");
    EXPECT_THAT(run(p), testing::ElementsAre("101|UAB Pirkėjas|||||", "|    2024.02.03  Pa.1 - ||70.00|||",
                                             "|    2024.02.04  Pa.2 - ||25.00|||",
                                             "|    2024.02.07  Pg.5 - |||10.00||",
                                             "|     Iš viso:101|0.00|95.00|10.00|85.00|", "||||||",
                                             "||0.00|95.00|10.00|85.00|"));
}

// Suppliers: purchases credit, payments (an advance named so) and acts
// debit, a refund credit; a two-party act with the supplier counts on its
// side and a three-party one under its supplier. Both sides: the supplier's
// documents first.
TEST_F(BalanceTotalsTest, SuppliersAndBothSides) {
    purchase(1, "2024.02.02", 300, "4430");
    settling("mok1.db", "mok2.db", 7, "2024.02.03", 101, {{"Suma", 100}, {"Pnum", "M7"}},
             {{"FaktNr", 1}, {"Bsask", "4430"}, {"Suma", 100}});
    settling("mok1.db", "mok2.db", 8, "2024.02.04", 101, {{"Suma", 40}, {"Avans", 1}},
             {{"Bsask", "4431"}, {"Suma", 40}});
    settling("ipl1.db", "ipl2.db", 9, "2024.02.05", 101, {{"Suma", 15}, {"Avans", 2}},
             {{"Bsask", "4431"}, {"Suma", 15}});
    add("Suder1.db", {{"Numeris", 3}, {"Data", "2024.02.06"}, {"TPoz", "T"}, {"KlientoKodas", 101}});
    add("Suder2.db", {{"Numeris", 3}, {"Tipas", 1}, {"SaskNr", 1}, {"VApmSuma", 50}, {"VKursas", 1}});
    client(102, QStringLiteral("Pirkėjas trišalis"));
    add("Suder1.db", {{"Numeris", 4}, {"Data", "2024.02.07"}, {"TPoz", "T"}, {"KlientoKodas", 102},
                      {"TiekejoKodas", 101}, {"Trisalis", true}});
    add("Suder2.db", {{"Numeris", 4}, {"Tipas", 1}, {"SaskNr", 1}, {"VApmSuma", 20}, {"VKursas", 1}});
    sale(2, "2024.02.08", 60, "2410");
    DebtSummaryParams p = params(false);
    p.clientRange = QStringLiteral("101");
    const QStringList supplier{"101|UAB Pirkėjas|||||",
                               "|    2024.02.02  Pi.1 - T1|||300.00||",
                               "|    2024.02.03  Pm.7 - M7||100.00|||",
                               "|    2024.02.04  Pm.8 -  - Avansas||40.00|||",
                               "|    2024.02.05  Pg.9 - |||15.00||",
                               "|    2024.02.06  Ta.3||50.00|||",
                               "|    2024.02.07  Ta.4||20.00|||"};
    EXPECT_THAT(run(p), testing::ElementsAreArray(supplier + QStringList{"|     Iš viso:101|0.00|210.00|315.00|-105.00|",
                                                                         "||||||", "||0.00|210.00|315.00|-105.00|"}));
    p.bothSides = true;
    debts::ClientBalanceTotals both(p);
    EXPECT_EQ(both.caption(), "Periodinė tiekėjų/pirkėjų suvestinė");
    EXPECT_EQ(both.selectionLabel(), "Tiekėjas/Pirkėjai: 101");
    EXPECT_THAT(run(p), testing::ElementsAreArray(supplier + QStringList{"|    2024.02.08  Pa.2 - ||60.00|||",
                                                                         "|     Iš viso:101|0.00|270.00|315.00|-45.00|",
                                                                         "||||||", "||0.00|270.00|315.00|-45.00|"}));
}

// Bad ranges find nothing: "5-3" and an account range with quotes (bound).
TEST_F(BalanceTotalsTest, BadRangesFindNothing) {
    sale(1, "2024.02.03", 100, "2410");
    DebtSummaryParams p = params();
    p.clientRange = QStringLiteral("5-3");
    EXPECT_THAT(run(p), testing::ElementsAre("||0.00|0.00|0.00|0.00|"));
    p = params();
    p.accountRange = QStringLiteral("24' OR 'a'='a");
    EXPECT_THAT(run(p), testing::ElementsAre("||0.00|0.00|0.00|0.00|"));
}

TEST_F(BalanceTotalsTest, EveryStatementReadsOnTheIndexes) {
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
    DebtSummaryParams p = params();
    p.bothSides = true;
    run(p);
    p.accountRange = QStringLiteral("2410-2419");
    p.departmentRange = QStringLiteral("1-5");
    p.documentCurrency = true;
    run(p);
    EXPECT_GE(plans.statements(), 20);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
