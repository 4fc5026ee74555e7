// The income by contracts report: the version valid at each date billed by
// its own amount, plan lines by their dates, columns without value, the
// formulas, the total row, the filters and the sheet.
#include "contracts/reports/income_report.h"
#include "contracts_fixture.h"
#include "platform/excel/workbook.h"
#include "support/query_plan_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using contracts::IncomeReport;
using contracts::IncomeReportParams;

// The tests share one set of data: sales contracts 12 to 15 and 17, purchase contract 16, and a
// report definition of two quarters and their sum. The expected row lists, the count of 7 rows and
// the sheet's row 11 follow from that set, so a sales contract added in SetUp shifts them.
class IncomeReportTest : public contractstest::ContractsFixture {
protected:
    void SetUp() override {
        ContractsFixture::SetUp();
        add("Pirktiek.db", {{"Tpkodas", 7}, {"TPav", "UAB Septyni"}, {"PTKat", 1}});
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Aštuoni"}, {"PTKat", 2}});
        add("sutpaj1.db", {{"Kodas", 1}, {"ID", 1}, {"Pavadinimas", "Ketvirčiai"}});
        column(1, 1, "I ketv.", "2024.01.01", "2024.03.31", "");
        column(1, 2, "II ketv.", "2024.04.01", "2024.06.30", "");
        column(1, 3, "Viso", "", "", "A+B");
        // Contract 12: 605.00 a month from January, amended to 665.50 from March.
        periodic(12, 0, 605.00, "2024.01.01", "2024.01.01", "A12");
        // The billing start of March 1 decides here, not NuoData: the amendment is dated March 10,
        // yet the whole of March is expected at 665.50.
        periodic(12, 1, 665.50, "2024.03.10", "2024.03.01", "A12/1");
        periodic(13, 0, 100.00, "2024.01.01", "", "A13");  // no billing start
        plan(14, "A14", {{"2024.03.31", 100.00}, {"2024.04.01", 50.00}, {"2024.07.01", 7.00}});
        plan(15, "A15", {{"2024.02.10", -1.00}});
        plan(17, "A17", {}, 8);
        // Contract 16 is on the purchase side (PirkPard 1), so the default run leaves it out. It
        // has no SutNumeris, which is why its row is expected with an empty number.
        add("sutart1.db", {{"PirkPard", 1}, {"Numeris", 16}, {"Pakeitimas", 0}, {"Klientas", 7}, {"Tipas", true},
                           {"VSuma", 999.0}, {"Period", 1}, {"KuriMenesi", 1}, {"SkaicNuoData", "2024.01.01"}});
    }
    // An empty date is left out of the record instead of being stored as an empty text. A formula
    // column has no period of its own, and the letters in its formula name columns by position, A
    // being the first.
    void column(int id, int nr, const char *title, const char *from, const char *to, const char *formula) {
        testsupport::FieldValues v{{"ID", id}, {"EilNr", nr}, {"Pavadinimas", title}, {"Formule", formula}};
        if (*from) v.push_back({QStringLiteral("DataNuo"), from});
        if (*to) v.push_back({QStringLiteral("DataIki"), to});
        add("sutpaj2.db", v);
    }
    // Calls with the same number and a rising version build the history of one contract. An empty
    // billing start is left out of the record, which gives contract 13 its periods without a
    // value.
    void periodic(int number, int version, double amount, const char *from, const char *billing, const char *own) {
        testsupport::FieldValues v{{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", version}, {"Klientas", 7},
                                   {"Data", "2024.01.01"}, {"SutNumeris", own}, {"Tipas", true}, {"VSuma", amount},
                                   {"Period", 1}, {"KuriMenesi", 1}, {"NuoData", from}};
        if (*billing) v.push_back({QStringLiteral("SkaicNuoData"), billing});
        add("sutart1.db", v);
    }
    // The contract itself carries a sum of 0.00, so what the report shows for it comes from the
    // dated lines. With no lines, as for contract 17, it still gets a row, of zeros.
    void plan(int number, const char *own, const QList<std::pair<const char *, double>> &lines, int client = 7) {
        add("sutart1.db", {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", 0}, {"Klientas", client},
                           {"Data", "2024.02.01"}, {"SutNumeris", own}, {"Tipas", false}, {"VSuma", 0.0}});
        int row = 0;
        // The counter is raised before use, so the plan lines are numbered from 1.
        for (const auto &[date, sum] : lines)
            add("sutart2.db", {{"PirkPard", 0}, {"Numeris", number}, {"Pakeitimas", 0}, {"EilNr", ++row}, {"Data", date},
                               {"Suma", sum}});
    }
    IncomeReport run(IncomeReportParams p = {}) {
        // Zero stands for "not chosen" and becomes definition 1. A test of an unknown definition
        // therefore has to pass another number, such as 99.
        if (!p.definition) p.definition = 1;
        return contracts::BuildIncomeReport(dataFolder(), p);
    }
    // "number client name: values" with "-" for a value not there.
    static QStringList rows(const IncomeReport &r) {
        QStringList out;
        for (const auto &row : r.rows) {
            QStringList values;
            for (const auto &v : row.values) values << (v ? QString::number(*v, 'f', 2) : QStringLiteral("-"));
            // The name and the values go in through one two-argument call, so a percent sign with
            // a digit inside a name is not taken for a place to fill.
            out << QStringLiteral("%1 %2 %3: %4").arg(row.SutNumeris).arg(row.Klientas).arg(row.Pavadinimas,
                                                                                          values.join(u' '));
        }
        return out;
    }
};

// The total row adds up the contracts column by column: 1875.50 + 100.00 - 1.00 = 1974.50 in A and
// 1996.50 + 50.00 = 2046.50 in B, which together make the 4021.00 of the formula column.
TEST_F(IncomeReportTest, EachDateBilledByItsVersionPlanLinesByDateAndTotals) {
    const IncomeReport r = run();
    ASSERT_EQ(r.columns.size(), 3);
    EXPECT_EQ(r.columns.at(2).formula, "A+B");
    // 12: January and February at 605.00 (the first version ends the day
    // before the second's billing start), March at 665.50: 1875.50; April to
    // June 3 x 665.50 = 1996.50. 13 has no billing start: its period columns
    // stay empty, the formula gives 0. 14: the plan line of March 31 counts in
    // A, April 1 in B, July in none. 15: a column at -1.00 is a value.
    EXPECT_EQ(rows(r), (QStringList{"A12/1 7 UAB Septyni: 1875.50 1996.50 3872.00", "A13 7 UAB Septyni: - - 0.00",
                                    "A14 7 UAB Septyni: 100.00 50.00 150.00", "A15 7 UAB Septyni: -1.00 0.00 -1.00",
                                    "A17 8 UAB Aštuoni: 0.00 0.00 0.00", " 0 : - - -",
                                    " 0 Iš viso:: 1974.50 2046.50 4021.00"}));
    // Without the total row the blank row before it goes too, so the last row is a contract.
    IncomeReportParams noTotal;
    noTotal.totalRow = false;
    EXPECT_EQ(rows(run(noTotal)).last(), "A17 8 UAB Aštuoni: 0.00 0.00 0.00");
}

TEST_F(IncomeReportTest, ChoicesNarrowTheContracts) {
    // Each case changes one choice through a plain function pointer, so its lambda cannot capture
    // anything. The category is that of the client (PTKat), a range takes in both its ends, and
    // text that is no client number finds nothing instead of widening the condition.
    const struct {
        const char *name;
        void (*set)(IncomeReportParams &);
        QStringList numbers;
    } cases[] = {
        {"category 2", [](auto &p) { p.category = "2"; }, {"A17"}},
        {"client 8", [](auto &p) { p.clients = "8"; }, {"A17"}},
        {"clients 7-8", [](auto &p) { p.clients = "7-8"; }, {"A12/1", "A13", "A14", "A15", "A17"}},
        {"typed text bound", [](auto &p) { p.clients = "7) or 1=1"; }, {}},
        {"purchase side", [](auto &p) { p.side = 1; }, {""}},
    };
    for (const auto &c : cases) {
        IncomeReportParams p;
        // The blank and total rows have empty numbers as well. Left in, they would add two entries
        // to each list and hide that the purchase side finds exactly one contract without a
        // number.
        p.totalRow = false;
        c.set(p);
        QStringList numbers;
        // The loop may run over the temporary report because rows is a data member, which keeps
        // the whole report alive. An accessor returning a reference would not do so before C++23.
        for (const auto &row : run(p).rows) numbers << row.SutNumeris;
        EXPECT_EQ(numbers, c.numbers) << c.name;
    }
    // The purchase contract has no end: each column's own end bounds it,
    // 3 x 999.00 a quarter.
    IncomeReportParams purchase;
    purchase.side = 1;
    EXPECT_EQ(rows(run(purchase)).first(), " 7 UAB Septyni: 2997.00 2997.00 5994.00");
    IncomeReportParams none;
    none.definition = 99;
    const IncomeReport empty = run(none);
    EXPECT_TRUE(empty.columns.isEmpty());
    EXPECT_EQ(empty.rows.size(), 7);  // the contracts with no columns, the blank and the total
}

// A to E stand for 10, 2, 4, no value and 0. Multiplication goes before subtraction (10 - 2*4 =
// 2), and % adds a percentage (10%21 = 12.1). A missing value, an unknown letter and a division by
// zero count as 0, an operator at the end is dropped, and the long chain of ones stops at 20
// terms.
TEST_F(IncomeReportTest, Formulas) {
    const contracts::IncomeValues values{10.0, 2.0, 4.0, std::nullopt, 0.0};
    const struct {
        const char *formula;
        double want;
    } cases[] = {
        {"A+B", 12},       {"A%21", 12.1},        {"A/E", 0},         {"A-B*C", 2},
        {"-A", -10},       {"D+1", 1},            {"Z*2", 0},         {"A*B/C+1.5", 6.5},
        {"A+", 10},        {"A+B-C*B%50", 0},     {"E", 0},           {"C", 4},
        {"1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1+1", 20},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(contracts::EvaluateIncomeFormula(QString::fromLatin1(c.formula), values), c.want, 1e-9) << c.formula;
}

TEST_F(IncomeReportTest, ReadsOnIndexesAndFillsTheSheet) {
    // The check has to exist before the report runs in order to see its statements. The lower
    // bound on their count keeps an empty list of violations from passing when nothing was
    // watched.
    testsupport::QueryPlanCheck plans(dataFolder());
    const IncomeReport r = run();
    EXPECT_THAT(plans.violations(), testing::IsEmpty());
    EXPECT_GE(plans.statements(), 3);
    excel::Workbook book;
    excel::Sheet &sheet = book.activeSheet();
    contracts::fillIncomeReportSheet(sheet, r, {QStringLiteral("Pajamos (išlaidos) pagal sutartis"),
                                                QStringLiteral("Pardavimo"), QStringLiteral("7 UAB Septyni"), {}});
    // Headings stand in row 4 and values start in column 5. The five contracts fill rows 5 to 9,
    // row 10 is the blank one, and the total lands in row 11.
    EXPECT_EQ(sheet.cell(1, 1).text, QStringLiteral("Sutartys: Pardavimo"));
    EXPECT_EQ(sheet.cell(4, 4).text, QStringLiteral("Pavadinimas"));
    EXPECT_EQ(sheet.cell(4, 7).text, QStringLiteral("Viso"));
    EXPECT_EQ(sheet.cell(5, 1).text, QStringLiteral("A12/1"));
    EXPECT_DOUBLE_EQ(sheet.cell(5, 3).number, 7);
    EXPECT_DOUBLE_EQ(sheet.cell(5, 5).number, 1875.50);
    EXPECT_DOUBLE_EQ(sheet.cell(5, 7).number, 3872.00);
    EXPECT_EQ(sheet.cell(11, 4).text, QStringLiteral("Iš viso:"));
    EXPECT_DOUBLE_EQ(sheet.cell(11, 6).number, 2046.50);
}

}  // namespace
