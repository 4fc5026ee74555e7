// The buyer debts by services: single-line invoices by the service sold with
// the receipts that paid them; the worked example, the edge cases and the
// statements' plans.
#include "debts/debts_fixture.h"

#include "debts/summary/services_debts.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using debts::DebtSummaryParams;
using debts::ServicesDebtRow;
using debtstest::FieldValues;

// A row as text: code, name, the four amounts ("" when not set), mark.
QString text(const ServicesDebtRow &r) {
    const auto a = [](const std::optional<double> &v) { return v ? QString::number(*v, 'f', 2) : QString(); };
    return QStringList{r.Kodas, r.Pavadinimas, a(r.PradLikutis), a(r.Debetas), a(r.Kreditas), a(r.Likutis), r.mark}
        .join(QLatin1Char('|'));
}

class ServicesDebtsTest : public debtstest::DebtsFixture {
protected:
    void SetUp() override {
        DebtsFixture::SetUp();
        add("prekes.db", {{"PrKodas", 300}, {"PrPav", "Konsultacija"}});
        add("prekes.db", {{"PrKodas", 301}, {"PrPav", "Nuoma"}});
    }
    // A sales invoice of one line of the service (its net amount) with VAT.
    void serviceSale(int number, const QString &date, int service, double net, double vat, int client = 101,
                     const FieldValues &more = {}) {
        sale(number, date, net + vat, "2410", client, FieldValues{{"PVMSu", vat}} + more);
        add("pard2.db", {{"FaktNr", number}, {"EilNr", 1}, {"PrKodas", service}, {"PrSuma", net}});
    }
    DebtSummaryParams params() const {
        DebtSummaryParams p;
        p.dataFolder = dataFolder();
        p.periodText = QStringLiteral("2024.02.01-2024.02.29");
        p.periodFrom = QStringLiteral("2024.02.01");
        p.periodTo = QStringLiteral("2024.02.29");
        return p;
    }
    static QStringList run(const DebtSummaryParams &p, bool *several = nullptr) {
        debts::DebtsByServices t(p);
        EXPECT_TRUE(t.FillReport());
        if (several) *several = t.severalLines();
        QStringList out;
        for (const ServicesDebtRow &r : t.rows()) out << text(r);
        return out;
    }
};

// Invoice 7 of service 300 (100.00 + VAT 21.00) paid 21.00 before the period
// and 50.00 in it: the service opens 100.00, credit 50.00, balance 50.00; a
// two-line invoice is left out and said so.
TEST_F(ServicesDebtsTest, TheWorkedExample) {
    serviceSale(7, "2024.01.15", 300, 100, 21);
    receipt(1, "2024.01.20", 7, "2024.01.15", 21, "2410");
    receipt(2, "2024.02.10", 7, "2024.01.15", 50, "2410");
    serviceSale(8, "2024.02.12", 300, 10, 0);
    add("pard2.db", {{"FaktNr", 8}, {"EilNr", 2}, {"PrKodas", 301}, {"PrSuma", 5}});
    bool several = false;
    EXPECT_THAT(run(params(), &several),
                testing::ElementsAre("101|UAB Pirkėjas|||||...", "||||||", "300|Konsultacija|||||..",
                                     "|2024.01.15    7|100.00||||", "|2024.02.10    2|||50.00||",
                                     "|IŠ VISO: Konsultacija|100.00|0.00|50.00|50.00|", "||||||",
                                     "|IŠ VISO: UAB Pirkėjas|100.00|0.00|50.00|50.00|", "||||||",
                                     "|IŠ VISO:|100.00|0.00|50.00|50.00|"));
    EXPECT_TRUE(several);
}

// The edge cases, a buyer each: netting to zero (only the heading), paid in
// full before the period (nothing), a receipt for an invoice not in the
// table (nothing), an advance before the period ("Avanso likutis", lowering
// the opening), term "G" (negative), a receipt whose invoice date differs
// from the invoice's (no match).
TEST_F(ServicesDebtsTest, EdgeCases) {
    client(102, QStringLiteral("Nulis"));
    serviceSale(20, "2024.02.03", 300, 40, 0, 102);
    serviceSale(21, "2024.02.04", 300, -40, 0, 102);
    client(103, QStringLiteral("Apmokėjęs"));
    serviceSale(22, "2024.01.05", 300, 60, 0, 103);
    receipt(3, "2024.01.25", 22, "2024.01.05", 60, "2410", 103);
    receipt(4, "2024.01.26", 99, "2024.01.05", 15, "2410", 103);
    client(104, QStringLiteral("Avansas"));
    serviceSale(23, "2024.02.05", 301, 80, 0, 104);
    add("parduz2.db", {{"Faktnr", 500}, {"Eilnr", 1}, {"Prkodas", 301}, {"Prsuma", 30}});
    settling("ipl1.db", "ipl2.db", 5, "2024.01.10", 104, {{"Suma", 30}, {"Avans", 1}},
             {{"FaktNr", 500}, {"Faktd", "2024.01.08"}, {"Bsask", "2410"}, {"Suma", 30}, {"Avans", 1}});
    client(105, QStringLiteral("Grąžinimas"));
    serviceSale(24, "2024.02.06", 300, 20, 0, 105, {{"MTerm", "G"}});
    receipt(6, "2024.02.07", 24, "2024.02.01", 5, "2410", 105);
    DebtSummaryParams p = params();
    p.clientRange = QStringLiteral("102-105");
    EXPECT_THAT(run(p), testing::ElementsAre(
                            "102|Nulis|||||...", "||||||", "300|Konsultacija|||||..",
                            "|2024.02.03    20||40.00|||", "|2024.02.04    21||-40.00|||",
                            "103|Apmokėjęs|||||...", "||||||",
                            "104|Avansas|||||...", "||||||", "301|Nuoma|||||..", "|2024.02.05    23||80.00|||",
                            "|Avanso likutis|-30.00||||", "|IŠ VISO: Nuoma|-30.00|80.00|0.00|50.00|", "||||||",
                            "|IŠ VISO: Avansas|-30.00|80.00|0.00|50.00|", "||||||",
                            "105|Grąžinimas|||||...", "||||||", "300|Konsultacija|||||..",
                            "|2024.02.06    24||-20.00|||", "|IŠ VISO: Konsultacija|0.00|-20.00|0.00|-20.00|",
                            "||||||", "|IŠ VISO: Grąžinimas|0.00|-20.00|0.00|-20.00|", "||||||",
                            "|IŠ VISO:|-30.00|60.00|0.00|30.00|"));
}

TEST_F(ServicesDebtsTest, NoClientInTheRangeGivesTheZeroTotalAndTheStatementsUseTheIndexes) {
    serviceSale(7, "2024.01.15", 300, 100, 21);
    receipt(2, "2024.02.10", 7, "2024.01.15", 50, "2410");
    testsupport::QueryPlanCheck plans(dataFolder(), {"Mter"});
    DebtSummaryParams p = params();
    p.clientRange = QStringLiteral("5-3");
    EXPECT_THAT(run(p), testing::ElementsAre("|IŠ VISO:|0.00|0.00|0.00|0.00|"));
    p = params();
    p.accountRange = QStringLiteral("2410");
    EXPECT_EQ(run(p).size(), 10);
    EXPECT_GE(plans.statements(), 6);
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
}

}  // namespace
