// The employee contracts report: the employee's initiated and curated sales
// contracts with the period's income of each (the lowest client's invoices
// only), the bonus, the client's debt today or at the period's end, the
// sections' running numbers and totals, and the sheet.
#include "contracts/reports/employee_report.h"
#include "contracts_fixture.h"
#include "platform/excel/workbook.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using contracts::EmployeeReport;
using contracts::EmployeeReportParams;

// The report is always built for employee 4 and March 2024. Income comes from the invoice lines
// and debt from invoice totals and payments, so the two sets of numbers are checked separately.
class EmployeeReportTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();  // today 2024.06.30
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}});
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Aštuoni"}});
        add("Mter.db", {{"Kodas", "G1"}, {"Tipas", "G"}});
        // Employee 4 has three places here but gets two rows: 10 % as initiator and 5 % as
        // curator. The 2 % of the second place is not added, unlike in the curators summary.
        contract(0, 1, 7, {{"Iniciatorius", 4}, {"IniciatorProc", 10.0}, {"Kuratorius1", 4}, {"Kurator1Proc", 5.0},
                           {"Kuratorius2", 4}, {"Kurator2Proc", 2.0}});
        contract(0, 2, 8, {{"Kuratorius4", 4}, {"Kurator4Proc", 1.0}});  // a second initiator
        contract(0, 3, 7, {{"Kuratorius2", 4}, {"Kurator2Proc", 20.0}});
        contract(0, 4, 7, {{"Iniciatorius", 4}, {"IniciatorProc", 10.0}});  // income within 0.009
        // Another employee's contract; it must not appear in the report.
        contract(0, 5, 7, {{"Iniciatorius", 9}, {"IniciatorProc", 10.0}});
        contract(1, 6, 7, {{"Iniciatorius", 4}, {"IniciatorProc", 10.0}});  // a purchase contract
        // The 1210.00 total feeds the debt and the 1000.00 line feeds the income of contract 1.
        invoice(1, 7, "2024.03.05", "", 1210.00, {{1, 1000.00}, {4, 0.009}});
        // Contract 3 belongs to client 7 but has a line on this invoice of client 8, so the
        // contract's income has two clients.
        invoice(2, 8, "2024.03.10", "", 1452.00, {{2, 300.00}, {3, 900.00}});
        invoice(3, 7, "2024.03.31", "", 121.00, {{3, 100.00}});
        // One day after the period: it adds no income, but its 605.00 is part of today's debt.
        invoice(4, 7, "2024.04.01", "", 605.00, {{1, 500.00}});
        // Has no lines, so it can affect only the debt, which it lowers by 21.00.
        invoice(5, 7, "2024.03.20", "G1", 21.00, {});
        add("ipl1.db", {{"Mnum", 1}, {"Tpkodas", 7}, {"Tpoz", "T"}, {"Mdata", "2024.03.15"}, {"Avans", 0}});
        add("ipl2.db", {{"Mnum", 1}, {"FaktNr", 1}, {"Suma", 500.00}, {"KursoPasikeit", 1.50}});
        add("ipl2.db", {{"Mnum", 1}, {"FaktNr", 3}, {"Suma", 100.00}, {"Mpoz", "M"}});
        // Dated after the period, so the refund of 30.00 counts in today's debt and not in the
        // debt at the period's end.
        add("mok1.db", {{"Mnum", 1}, {"Tpkodas", 7}, {"Tpoz", "T"}, {"Mdata", "2024.04.10"}, {"Avans", 2}});
        add("mok2.db", {{"Mnum", 1}, {"FaktNr", 1}, {"Suma", 30.00}});
        add("Suder1.db", {{"Numeris", 1}, {"KlientoKodas", 7}, {"TPoz", "T"}, {"Data", "2024.03.25"}});
        // The two lines of the act work in opposite directions: DApmSuma of type 2 lowers the debt
        // by 200.00, KApmSuma of type 4 raises it by 50.00.
        add("Suder2.db", {{"Numeris", 1}, {"Tipas", 2}, {"SaskNr", 1}, {"DApmSuma", 200.00}});
        add("Suder2.db", {{"Numeris", 1}, {"Tipas", 4}, {"SaskNr", 1}, {"KApmSuma", 50.00}});
    }
    // SutNumeris is "A" and the number, so it can't be confused with the running number in the
    // expected rows.
    void contract(int side, int number, int client, const testsupport::FieldValues &more) {
        testsupport::FieldValues v{{"PirkPard", side}, {"Numeris", number}, {"Pakeitimas", 0}, {"Paskutinis", true},
                                   {"Klientas", client}, {"SutNumeris", QStringLiteral("A%1").arg(number)}};
        for (const auto &f : more) v.push_back(f);
        add("sutart1.db", v);
    }
    // The total goes only into the header and is not derived from the lines; a caller must give
    // both.
    void invoice(int number, int client, const char *date, const char *term, double total,
                 const QList<std::pair<int, double>> &lines) {
        add("pard1.db", {{"FaktNr", number}, {"FaktD", date}, {"TpKodas", client}, {"TPoz", "T"}, {"MTerm", term},
                         {"Suma", total}});
        int row = 0;
        for (const auto &[contract, sum] : lines)
            add("pard2.db", {{"FaktNr", number}, {"EilNr", ++row}, {"PrKodas", 10}, {"FaktD", date}, {"PrSuma", sum},
                             {"Sutartis", contract}, {"TPoz", "T"}});
    }
    EmployeeReport run(bool atPeriodEnd = false) {
        EmployeeReportParams p;
        p.from = QStringLiteral("2024.03.01");
        p.to = QStringLiteral("2024.03.31");
        p.employee = QStringLiteral("4");
        p.debtAtPeriodEnd = atPeriodEnd;
        return contracts::BuildEmployeeReport(dataFolder(), p);
    }
    // Section titles and totals are rows of the report too; they have an empty running number and
    // client 0.
    static QStringList rows(const EmployeeReport &r) {
        QStringList out;
        for (const auto &row : r.rows)
            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                       .arg(row.EilNr)
                       .arg(row.Klientas)
                       .arg(row.Pavadinimas, row.SutNumeris)
                       .arg(row.PajamuSuma, 0, 'f', 2)
                       .arg(row.Procentas, 0, 'f', 2)
                       .arg(row.PriedoSuma, 0, 'f', 2)
                       .arg(row.Skola, 0, 'f', 2);
        return out;
    }
};

TEST_F(EmployeeReportTest, InitiatedThenCuratedWithBonusesAndTodaysDebts) {
    // The running number goes on from the first section into the second, so the curated contracts
    // start at 3. The total adds both sections: 103.00 + 70.00.
    const EmployeeReport r = run();
    // Contract 1: 1000.00 at 10 % initiated and at 5 % curated (the first
    // curator field naming the employee); 2: the fourth curator initiates,
    // 300.00 at 1 %; 3: only client 7's 100.00 counts (client 8's 900.00 is
    // the second row of the contract); 4 has 0.009 of income.
    // Client 7 owes today 1210.00 + 121.00 + 605.00 - 21.00 (a "G" term)
    // - 500.00 + 1.50 (a rate difference) + 30.00 (refunded) - 200.00 + 50.00
    // (a settlement act) = 1296.50; the receipt line marked "M" counts not.
    EXPECT_EQ(rows(r), (QStringList{"|0|Inicijuotos sutartys:||0.00|0.00|0.00|0.00",
                                    "1.|7|UAB Septyni|A1|1000.00|10.00|100.00|1296.50",
                                    "2.|8|UAB Aštuoni|A2|300.00|1.00|3.00|1452.00",
                                    "|0|    Iš viso inicijuota:||0.00|0.00|103.00|0.00",
                                    "|0|Kuruotos sutartys:||0.00|0.00|0.00|0.00",
                                    "3.|7|UAB Septyni|A1|1000.00|5.00|50.00|1296.50",
                                    "4.|7|UAB Septyni|A3|100.00|20.00|20.00|1296.50",
                                    "|0|    Iš viso kuruota:||0.00|0.00|70.00|0.00"}));
    EXPECT_NEAR(r.total, 173.00, 1e-9);
}

TEST_F(EmployeeReportTest, DebtAtThePeriodsEndAndNobodyForAnUnknownEmployee) {
    // Up to 2024.03.31: 1210.00 + 121.00 - 21.00 - 500.00 + 1.50 - 200.00 + 50.00.
    const EmployeeReport r = run(true);
    // Row 0 is the section title, so the first contract is row 1; the size is asserted first
    // because at(1) must not go past the end.
    ASSERT_GE(r.rows.size(), 2);
    // Today's 1296.50 without the April invoice of 605.00 and the April refund of 30.00.
    EXPECT_NEAR(r.rows.at(1).Skola, 661.50, 1e-9);
    EmployeeReportParams p;
    p.from = QStringLiteral("2024.03.01");
    p.to = QStringLiteral("2024.03.31");
    // Text that is not a code gives no rows at all, not even the section titles.
    p.employee = QStringLiteral("x");
    EXPECT_TRUE(contracts::BuildEmployeeReport(dataFolder(), p).rows.isEmpty());
}

TEST_F(EmployeeReportTest, ReadsOnIndexesAndFillsTheSheet) {
    // Must exist before run(), whose queries it is there to check.
    testsupport::QueryPlanCheck plans(dataFolder(), {QStringLiteral("sutart1"), QStringLiteral("Mter")});
    const EmployeeReport r = run();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    excel::Workbook book;
    excel::Sheet &sheet = book.activeSheet();
    contracts::fillEmployeeReportSheet(sheet, r, {QStringLiteral("UAB Tarvelis - 123"), {}, QStringLiteral("4 Petraitis"),
                                                  QStringLiteral("2024.03.01-2024.03.31")});
    EXPECT_EQ(sheet.cell(2, 3).text, QStringLiteral("Darbuotojo:4 Petraitis"));
    EXPECT_EQ(sheet.cell(5, 7).text, QStringLiteral("Kliento skola"));
    // Report rows start on row 6 under the headings: title 6, contracts 7 and 8, section total 9.
    // An added contract in the first section would move the total down.
    EXPECT_EQ(sheet.cell(6, 2).text, QStringLiteral("Inicijuotos sutartys:"));
    EXPECT_EQ(sheet.cell(7, 1).text, QStringLiteral("1."));
    EXPECT_DOUBLE_EQ(sheet.cell(7, 6).number, 100.00);
    EXPECT_DOUBLE_EQ(sheet.cell(7, 7).number, 1296.50);
    EXPECT_DOUBLE_EQ(sheet.cell(9, 6).number, 103.00);
}

}  // namespace
