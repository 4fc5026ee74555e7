// The budget expenses report over accumulated months: the nine rows of an
// item with every kind (the worked example), the order of the label rows
// without kind 4 or 7, "-suma" rows, one kind, the filters, the totals, the
// thousands once, the workbook, the template copy and the printed form.
#include "budget/estimate/budget_expenses.h"
#include "budget/estimate/expenses_container.h"

#include "core/session_state.h"
#include "platform/excel/workbook.h"
#include "platform/excel/workbook_reader.h"
#include "budget/budget_test_print.h"
#include "support/company_fixture.h"
#include "support/query_plan_check.h"
#include "support/table_rows.h"
#include "tax/definitions/definition_lines.h"
#include "tax/definitions/definition_store.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// Stores a small set of monthly records and one report definition, builds the expenses report from
// them and compares it as text rows, then follows the same result into a sheet, a template copy
// and the printed form. The definition decides which items appear and in what order; the records
// supply the figures by department or project. SetUp, put() and build() share the test's data
// folder, and the session must point to it before the definition is written. Records added inside
// a test count from the next build() on.
class BudgetExpenses : public testsupport::CompanyFixture {
protected:
    void SetUp() override {
        CompanyFixture::SetUp();
        // The definition classes below are given no folder, so the session's folder is set before
        // they are used.
        core::session().dataFolder = dataFolder();
        // The line table has to exist before lines are saved to it; build() names this definition
        // as Atask1.db.
        tax::DefinitionStore(tax::DefinitionFamily::UserReports).ensureLineTable(u'1');
        int nr = 0;
        // 2211 stands twice. The report shows the item once, under its first name, so "Antras
        // 2211" appears in none of the expected rows.
        for (const auto &[kodas, text] : {std::pair{"2211", "Prekės"}, {"2212", "Paslaugos"}, {"2213", "Kita"},
                                          {"2211", "Antras 2211"}}) {
            tax::DefinitionLine l;
            l.Numeris = ++nr;
            l.Tipas = QStringLiteral("1");
            l.Kodas = QString::fromUtf8(kodas);
            l.Tekstas = QString::fromUtf8(text);
            tax::DefinitionLines(tax::DefinitionFamily::UserReports, u'1').save(l, std::nullopt);
        }
        // The worked example: item 2211, department 10, May 2024.
        put(10, 0, "2211", "2024.05", 1, 1000, 0);
        put(10, 0, "2211", "2024.05", 2, 420, 0);
        put(10, 0, "2211", "2024.05", 3, 400, 0);
        put(10, 0, "2211", "2024.05", 4, 450, 0);
        // Kind 7 counts as debit less credit: 30 - 80 = -50, the creditor debt expected below.
        put(10, 0, "2211", "2024.05", 7, 30, 80);
        // Were July taken in, the estimate of 2211 would read 1005.00.
        put(10, 0, "2211", "2024.07", 1, 5, 0);  // after the period
        // 2212 without kind 4, over two departments.
        put(20, 3, "2212", "2024.04", 1, 100, 0);
        // Department 10 has no kind 1 record for 2212: its estimate cell stays blank, yet its
        // overrun is still worked out, starting from 0.
        put(10, 3, "2212", "2024.06", 2, 50, 0);
        put(10, 0, "2212", "2024.06", 3, 30, 0);
        put(10, 0, "2212", "2024.06", 7, 0, 10);
        // 2213 of kind 1 only, made by "-suma".
        put(10, 0, "2213", "2024.05", 1, 70, 0, true);
        put(10, 0, "9999", "2024.05", 1, 1, 0);  // no item of the definition
    }
    // The session outlives the fixture, so its folder is cleared before the base class finishes.
    void TearDown() override {
        core::session().dataFolder.clear();
        CompanyFixture::TearDown();
    }
    // Stores one monthly record. The minus flag leaves the stored debit positive and turns the
    // sign in the report: 70 with the flag is shown as -70.00.
    void put(int department, int project, const char *item, const char *month, int kind, double debit, double credit,
             bool minus = false) {
        testsupport::InsertRow(dataFolder(), QStringLiteral("BiudzetSamata.db"),
                               {{"Padalinys", department}, {"Projektas", project}, {"Istraipsnis", item},
                                {"MetaiMenuo", month}, {"Pozymis", kind}, {"DebLikutis", debit},
                                {"KreLikutis", credit}, {"Minusas", minus}});
    }
    // Runs the report for April to June 2024. Kind 0 asks for nine rows an item, another kind for
    // a single row; an empty department text means no filter. The plan check is created before the
    // report runs and read after it, so each call also checks the report's queries.
    budget::BudgetExpensesResult build(int kind = 0, const char *departments = "", bool byProjects = false) {
        budget::BudgetExpensesParams p;
        p.dataFolder = dataFolder();
        p.from = QStringLiteral("2024.04.01");
        p.to = QStringLiteral("2024.06.30");
        p.departments = QString::fromLatin1(departments);
        p.byProjects = byProjects;
        p.kind = kind;
        p.definition = QStringLiteral("Atask1.db");
        testsupport::QueryPlanCheck plans(dataFolder(), {"atask1"});
        budget::BudgetExpensesResult r = budget::BuildBudgetExpenses(p);
        EXPECT_THAT(plans.violations(), testing::IsEmpty());
        return r;
    }
    // Each row as the grid shows it, "*" before a bold one.
    static QStringList lines(const budget::BudgetExpensesResult &r) {
        QStringList out;
        const int columns = int(budget::BudgetExpensesTitles(r).size());
        for (const auto &row : r.rows) {
            QStringList cells;
            for (int c = 0; c < columns; ++c) cells << budget::BudgetExpensesCell(r, row, c);
            out << (row.header ? QStringLiteral("*") : QString()) + cells.join(u'|');
        }
        return out;
    }
};

TEST_F(BudgetExpenses, EveryKindGivesNineRowsPerItem) {
    const budget::BudgetExpensesResult r = build();
    EXPECT_EQ(r.caption, "Biudžeto išlaidos");
    // The total is added after the groups and is not one of them, so two departments give five
    // columns.
    EXPECT_EQ(r.groups, (QStringList{"10", "20"}));
    // A blank and 0.00 differ. A kind without a record in a department stays blank, but FIN 02 of
    // 2212 shows 0.00 for department 20, which has an estimate and neither financing nor cash
    // expenses.
    EXPECT_EQ(lines(r), (QStringList{
                            // 1000 - 400 - (30 - 80) = 650; 420 - 400 = 20.
                            "*2211|Prekės|||",
                            "|Samata|1000.00||1000.00",
                            "|Gautas finansavimas|420.00||420.00",
                            "|Kasinės išlaidos|400.00||400.00",
                            "|Faktinės išlaidos|450.00||450.00",
                            "|Samatos viršijimas/ekonomija|650.00||650.00",
                            "|Lėšų panaudojimo %|||",
                            "|Kreditorinis įsiskolinimas|-50.00||-50.00",
                            "|FIN 02|20.00||20.00",
                            // No kind 4: its label before the use of funds, the
                            // overrun after the creditor debt (10: 0 - 30 + 10;
                            // 20: 100), FIN 02 (10: 50 - 30; 20: nothing).
                            "*2212|Paslaugos|||",
                            "|Samata||100.00|100.00",
                            "|Gautas finansavimas|50.00||50.00",
                            "|Kasinės išlaidos|30.00||30.00",
                            "|Faktinės išlaidos|||",
                            "|Lėšų panaudojimo %|||",
                            "|Kreditorinis įsiskolinimas|-10.00||-10.00",
                            "|Samatos viršijimas/ekonomija|-20.00|100.00|80.00",
                            "|FIN 02|20.00|0.00|20.00",
                            // Kind 1 only, made by "-suma": the derived rows as
                            // labels.
                            "*2213|Kita|||",
                            "|Samata|-70.00||-70.00",
                            "|Gautas finansavimas|||",
                            "|Kasinės išlaidos|||",
                            "|Faktinės išlaidos|||",
                            "|Samatos viršijimas/ekonomija|||",
                            "|Lėšų panaudojimo %|||",
                            "|Kreditorinis įsiskolinimas|||",
                            "|FIN 02|||",
                        }));
}

TEST_F(BudgetExpenses, OneKindFiltersAndThousands) {
    budget::BudgetExpensesResult r = build(1);
    EXPECT_EQ(r.caption, "Biudžeto išlaidos - Samata");
    // With one kind, code, name and figures share a plain row, so no "*" appears.
    EXPECT_EQ(lines(r), (QStringList{"2211|Prekės|1000.00||1000.00", "2212|Paslaugos||100.00|100.00",
                                     "2213|Kita|-70.00||-70.00"}));
    EXPECT_EQ(build(7).caption, "Biudžeto išlaidos - Kreditorinis įsiskolinimas");

    // The filter removes rows as well as columns: 2211 and 2213 have nothing in department 20 and
    // drop out, and the total equals the one column left.
    const budget::BudgetExpensesResult twenty = build(1, "20");
    EXPECT_EQ(twenty.groups, QStringList{"20"});
    EXPECT_EQ(lines(twenty), QStringList{"2212|Paslaugos|100.00|100.00"});

    // By projects, the 50.00 of 2212 falls in column 3, the project it was stored with. 2213 has
    // no record of kind 2 and gives no row.
    const budget::BudgetExpensesResult projects = build(2, "", true);
    EXPECT_EQ(projects.groups, (QStringList{"0", "3"}));
    EXPECT_EQ(lines(projects), (QStringList{"2211|Prekės|420.00||420.00", "2212|Paslaugos||50.00|50.00"}));

    // Converts the result in place, shown with one decimal: 1000 becomes 1.0, and -70 becomes
    // -0.07, shown as -0.1.
    budget::RoundBudgetExpensesToThousands(&r);
    // Dividing again would turn the 1000 into 0.001 and show 0.0.
    budget::RoundBudgetExpensesToThousands(&r);  // once only
    EXPECT_EQ(lines(r), (QStringList{"2211|Prekės|1.0||1.0", "2212|Paslaugos||0.1|0.1", "2213|Kita|-0.1||-0.1"}));
}

TEST_F(BudgetExpenses, AMissingDefinitionAndATotalOfNothing) {
    budget::BudgetExpensesParams p;
    p.dataFolder = dataFolder();
    p.from = QStringLiteral("2024.04.01");
    p.to = QStringLiteral("2024.06.30");
    p.definition = QStringLiteral("Atask5.db");
    // SetUp creates no Atask5.db, and the report answers with an empty result and a message.
    const budget::BudgetExpensesResult r = budget::BuildBudgetExpenses(p);
    EXPECT_TRUE(r.rows.empty());
    EXPECT_EQ(r.message, "Nerastas ataskaitos apibrėžimo failas Atask5.db");

    // Half a cent in department 20 and a stored zero in department 10. The zero shows as 0.00
    // because a record exists, 0.005 shows as 0.01, yet the total of 0.005 is left blank.
    put(20, 0, "2213", "2024.06", 4, 0.005, 0);
    put(10, 0, "2213", "2024.06", 4, 0, 0);
    const budget::BudgetExpensesResult small = build(4);
    EXPECT_EQ(lines(small), (QStringList{"2211|Prekės|450.00||450.00", "2213|Kita|0.00|0.01|"}));
}

TEST_F(BudgetExpenses, WorkbookTemplateAndPrintedForm) {
    const budget::BudgetExpensesResult r = build();
    // The fourth label, "10", is the one expected in row 5 of the sheet and in slot 62 of the
    // form.
    const budget::BudgetExpensesLabels labels{QStringLiteral("UAB Įmonė"), QStringLiteral("2024.04.01-2024.06.30"),
                                              QString(), QStringLiteral("10"), QString()};
    excel::Workbook wb;
    budget::WriteBudgetExpensesSheet(wb.activeSheet(), r, labels);
    const excel::Sheet &s = wb.activeSheet();
    EXPECT_EQ(s.cell(1, 1).text, "UAB Įmonė");
    EXPECT_EQ(s.cell(2, 3).text, "Biudžeto išlaidos");
    EXPECT_EQ(s.cell(3, 1).text, "2024.04.01-2024.06.30");
    EXPECT_EQ(s.cell(5, 1).text, "10");
    // Titles take row 6 and the report's rows follow, so 2211 has its code in row 7, the estimate
    // in 8 and FIN 02 in 15.
    EXPECT_EQ(s.cell(6, 3).text, "10");
    EXPECT_EQ(s.cell(6, 5).text, "Iš viso");
    EXPECT_EQ(s.cell(7, 1).text, "2211");
    EXPECT_EQ(s.cell(8, 2).text, "Samata");
    EXPECT_DOUBLE_EQ(s.cell(8, 3).number, 1000);
    EXPECT_EQ(s.format(8, 3).numberFormat, "0.00");
    // Department 20 has no estimate for 2211; the cell is left unwritten, not filled with 0.
    EXPECT_EQ(s.cell(8, 4).kind, excel::CellKind::Empty);
    EXPECT_DOUBLE_EQ(s.cell(15, 5).number, 20);  // FIN 02's total

    // The template: group names at the start cell, each item's rows at its code.
    testsupport::InsertRow(dataFolder(), "Padal.db", {{"Kodas", 10}, {"Gatve", "Vilniaus g. 1"}});
    QTemporaryDir dir;
    const QString tpl = QDir(dir.path()).filePath("samata.xlsx");
    {
        // The block ends this workbook before the copy opens the saved file, and frees the name t
        // for the template settings.
        excel::Workbook t;
        t.activeSheet().setName(QStringLiteral("Samata"));
        t.activeSheet().setText(10, 1, QStringLiteral("2211"));
        t.activeSheet().setText(30, 1, QStringLiteral("2213"));
        t.save(tpl);
    }
    budget::BudgetExpensesTemplate t;
    // The address is the file path, "!" and the sheet name. The path alone is refused, as checked
    // further down.
    t.address = tpl + QStringLiteral("!Samata");
    // C5 is row 5, column 3: the group names go there and to the right, while items are found by
    // the codes in column 1.
    t.corner = QStringLiteral("C5");
    t.dataFolder = dataFolder();
    t.workFolder = dir.path();
    const budget::BudgetExpensesCopy copy = budget::CopyBudgetExpensesToTemplate(r, t, QDate(2024, 7, 1));
    ASSERT_TRUE(copy.ok) << copy.message.toStdString();
    EXPECT_EQ(copy.message, "Excel formavimas baigtas.");
    const excel::SheetCells cells = excel::ReadActiveSheet(copy.copy);
    EXPECT_EQ(cells.text(5, 3), "Vilniaus g. 1");
    EXPECT_EQ(cells.text(5, 4), "20");
    EXPECT_EQ(cells.text(5, 5), "");  // the total left out
    // An item's figures go under its code: with 2211 in row 10, the estimate falls in 11, the
    // creditor debt in 17 and FIN 02 in 18.
    EXPECT_EQ(cells.text(11, 3), "1000");
    EXPECT_EQ(cells.text(17, 3), "-50");
    EXPECT_EQ(cells.text(18, 3), "20");
    EXPECT_EQ(cells.text(31, 3), "-70");  // 2212 has no row of its own: skipped
    // Had 2212 simply followed 2211, its code would stand in row 19 and its financing of 50 here.
    EXPECT_EQ(cells.text(21, 3), "");

    t.address = tpl;
    EXPECT_EQ(budget::CopyBudgetExpensesToTemplate(r, t, QDate(2024, 7, 1)).message,
              "Neteisingai nurodėte Excel adresą.");

    // The printed form of type 68.
    budget::BudgetExpensesPrintSource source;
    source.result = r;
    source.labels = labels;
    budget::TSamatosIslContainer c;
    c.prepare(1, &source);
    EXPECT_EQ(c.slot(60), "Biudžeto išlaidos");
    EXPECT_EQ(c.slot(61), "2024.04.01-2024.06.30");
    EXPECT_EQ(c.slot(62), "10");
    EXPECT_EQ(c.slot(31), "10");
    EXPECT_EQ(c.slot(32), "20");
    EXPECT_EQ(c.slot(33), "Iš viso");
    // Three items of nine rows, counting the label rows without figures.
    ASSERT_EQ(c.rows().count(), 27);
    EXPECT_EQ(c.rows().at(0).GetValue(81), "2211");
    EXPECT_EQ(c.rows().at(1).GetValue(82), "Samata");
    EXPECT_EQ(c.rows().at(1).GetValue(83), "1000.00");
    // Column 83 is department 10 and 85 the total; they agree because department 20 has no
    // estimate for 2211.
    EXPECT_EQ(c.rows().at(1).GetValue(85), "1000.00");
}

}  // namespace
