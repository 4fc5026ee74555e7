// The curators and initiators summary: confirmed sales income of the period
// by contract split by the contract's percentages, per person and role, the
// fourth curator as an initiator, the "G" terms and the filters of income.
#include "contracts/reports/curator_summary.h"
#include "contracts_fixture.h"
#include "platform/excel/workbook.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using contracts::CuratorSummary;
using contracts::CuratorSummaryParams;

// The rows form one March 2024 data set in which each contract or invoice tests a rule of its own,
// so a changed sum here shifts the expected totals of several tests.
class CuratorSummaryTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        add("asmenys.db", {{"Kodas", 3}, {"Pava", "Jonaitis"}});
        add("asmenys.db", {{"Kodas", 4}, {"Pava", "Petraitis"}});
        add("asmenys.db", {{"Kodas", 6}, {"Pava", "Kazlauskas"}});
        add("Mter.db", {{"Kodas", "G1"}, {"Tipas", "G"}});
        // Person 4 holds two curator places, and both bonuses go into one row: 61.73 + 24.69 =
        // 86.42.
        contract(0, 1, true, {{"Iniciatorius", 3}, {"IniciatorProc", 10.0}, {"Kuratorius1", 4}, {"Kurator1Proc", 5.0},
                              {"Kuratorius2", 4}, {"Kurator2Proc", 2.0}});
        // Person 5 has no row in asmenys.db, so the bonus is still listed but with an empty name.
        contract(0, 2, true, {{"Kuratorius1", 3}, {"Kurator1Proc", 10.0}, {"Kuratorius4", 5}, {"Kurator4Proc", 1.0}});
        // Codes 0 and -1 name nobody. Invoice 6 gives this contract 100.00 of income, and still no
        // row or total may come from it.
        contract(0, 3, true, {{"Iniciatorius", 0}, {"IniciatorProc", 10.0}, {"Kuratorius1", -1}, {"Kurator1Proc", 10.0}});
        contract(0, 4, true, {{"Iniciatorius", 3}, {"IniciatorProc", 10.0}});
        // A contract of the other side counts here only because PozymisBendra is set; person 6
        // appears in no other contract.
        contract(1, 6, true, {{"PozymisBendra", true}, {"Iniciatorius", 6}, {"IniciatorProc", 50.0}});
        invoice(1, "2024.03.05", "T", "", {{1, 1000.00, 1, 10}, {1, 234.56, 2, 11}});
        // Counted, this would add 500.00 to person 3's curator row, as contract 2 pays 10 %.
        invoice(2, "2024.03.10", "T", "G1", {{2, 5000.00, 0, 10}});  // a "G" term
        invoice(3, "2024.03.31", "T", "", {{2, 300.00, 0, 10}});     // the period's last day
        invoice(4, "2024.04.01", "T", "", {{2, 700.00, 0, 10}});     // the next day
        invoice(5, "2024.03.15", "N", "", {{1, 999.00, 0, 10}});     // not confirmed
        invoice(6, "2024.03.20", "T", "", {{3, 100.00, 0, 10}, {4, 0.009, 0, 10}, {6, 40.00, 0, 10}});
    }
    // The extra fields are appended to the key fields, so a test row names only the people and
    // percentages it needs.
    void contract(int side, int number, bool newest, const testsupport::FieldValues &more) {
        testsupport::FieldValues v{{"PirkPard", side}, {"Numeris", number}, {"Pakeitimas", 0}, {"Paskutinis", newest},
                                   {"Klientas", 7}};
        for (const auto &f : more) v.push_back(f);
        add("sutart1.db", v);
    }
    struct Line {
        int contract;
        double sum;
        int department, goods;
    };
    // Date and state are written to the header and repeated in each line, so the two tables agree.
    // Line numbers start at 1 within the invoice.
    void invoice(int number, const char *date, const char *state, const char *term, const QList<Line> &lines) {
        add("pard1.db", {{"FaktNr", number}, {"FaktD", date}, {"TpKodas", 7}, {"TPoz", state}, {"MTerm", term}});
        int row = 0;
        for (const Line &l : lines) {
            testsupport::FieldValues v{{"FaktNr", number}, {"EilNr", ++row}, {"PrKodas", l.goods}, {"FaktD", date},
                                       {"PrSuma", l.sum}, {"Sutartis", l.contract}, {"TPoz", state}};
            // Department 0 means that the field is left out of the row, not stored as 0.
            if (l.department) v.push_back({QStringLiteral("PKodas"), l.department});
            add("pard2.db", v);
        }
    }
    // The period is set here and overwrites what the caller passed; parameters from a test carry
    // only filters.
    CuratorSummary run(CuratorSummaryParams p = {}) {
        p.from = QStringLiteral("2024.03.01");
        p.to = QStringLiteral("2024.03.31");
        return contracts::BuildCuratorSummary(dataFolder(), p);
    }
    // An empty name leaves two spaces in a row, as in "4. 5 I  3.00".
    static QStringList rows(const CuratorSummary &s) {
        QStringList out;
        for (const auto &r : s.rows)
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(r.EilNr).arg(r.Kodas).arg(r.Pozymis, r.Pavadinimas).arg(r.Priedas, 0, 'f', 2);
        return out;
    }
};

TEST_F(CuratorSummaryTest, BonusesPerPersonAndRole) {
    const CuratorSummary s = run();
    // Contract 1: 1234.56 x 10 % = 123.46 (I); x 5 % = 61.73 and x 2 % = 24.69 (K);
    // contract 2: 300.00 x 10 % = 30.00 (K), the fourth curator 3.00 (I);
    // contract 6 (common to both sides): 40.00 x 50 % = 20.00.
    EXPECT_EQ(rows(s), (QStringList{"1. 3 I Jonaitis 123.46", "2. 3 K Jonaitis 30.00", "3. 4 K Petraitis 86.42",
                                    "4. 5 I  3.00", "5. 6 I Kazlauskas 20.00"}));
    // Initiators: 123.46 + 3.00 + 20.00; curators: 30.00 + 86.42. The tolerance is far below a
    // cent, so the totals must be sums of rounded bonuses.
    EXPECT_NEAR(s.initiators, 146.46, 1e-9);
    EXPECT_NEAR(s.curators, 116.42, 1e-9);
    EXPECT_NEAR(s.total, 262.88, 1e-9);
}

TEST_F(CuratorSummaryTest, FiltersNarrowTheIncomeNotTheContracts) {
    CuratorSummaryParams department;
    department.departments = QStringLiteral("2");
    // Only the 234.56 line of contract 1 is in department 2: 10 % is 23.46, and 11.73 + 4.69 =
    // 16.42. Contracts 2 and 6 lose all their income, and their people drop out.
    EXPECT_EQ(rows(run(department)), (QStringList{"1. 3 I Jonaitis 23.46", "2. 4 K Petraitis 16.42"}));
    CuratorSummaryParams goods;
    // This range keeps goods 11 and drops 10, which leaves the same single line as department 2.
    goods.goods = QStringLiteral("11-");
    EXPECT_EQ(rows(run(goods)), rows(run(department)));
}

TEST_F(CuratorSummaryTest, ReadsOnIndexesAndFillsTheSheet) {
    // Created before the report is built, so that the check is in place when the queries run.
    testsupport::QueryPlanCheck plans(dataFolder(), {QStringLiteral("sutart1"), QStringLiteral("Mter")});
    const CuratorSummary s = run();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    excel::Workbook book;
    excel::Sheet &sheet = book.activeSheet();
    contracts::fillCuratorSummarySheet(sheet, s, {QStringLiteral("UAB Tarvelis - 123"),
                                                  QStringLiteral("Kuratorių/iniciatorių suvestinė"),
                                                  QStringLiteral("2024.03.01-2024.03.31"), {}, {}});
    EXPECT_EQ(sheet.cell(6, 4).text, QStringLiteral("Darbuotojo pavardė"));
    EXPECT_EQ(sheet.cell(7, 1).text, QStringLiteral("1."));
    EXPECT_DOUBLE_EQ(sheet.cell(7, 5).number, 123.46);
    // Data starts on row 7 under the headings, and five people fill rows 7 to 11. The totals
    // follow from row 12, with the grand total on row 14.
    EXPECT_EQ(sheet.cell(12, 4).text, QStringLiteral("Iš viso kuratorių:"));
    EXPECT_NEAR(sheet.cell(14, 5).number, 262.88, 1e-9);
}

}  // namespace
