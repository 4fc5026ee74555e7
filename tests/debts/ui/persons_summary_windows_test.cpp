// The accountable persons summary as a person asks for it: the controls
// typed and clicked with real keys and the mouse, Enter in the order box
// opening the report, its grid, printout and workbook.
#include "debts/debts_fixture.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "debts/ui/persons_summary_windows.h"
#include "platform/excel/workbook_reader.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using debts::TfAtsakAsmAtask;
using debts::TfAtsakAsmUzkl;

// Checks the accountable persons summary from the query window to the workbook. SetUp stores one
// person, an earlier payment and an approved advance report; a test fills the query, whose
// reportShown hook puts the finished report into reports, and then compares grid, printout and
// workbook with sums worked out from those records. One test goes through the registry with keys
// and mouse, the other builds the window directly and also looks at the parameters it derives from
// its controls. The hook must be set before the report is asked for.
class PersonsSummaryWindowsTest : public debtstest::DebtsFixture {
protected:
    // The prompter and the emptied registry come before the windows are registered, so that
    // messages are recorded and no factory of another test remains. The records follow after the
    // base fixture has prepared the data folder.
    void SetUp() override {
        DebtsFixture::SetUp();
        core::companySettings().currencySign = QStringLiteral("EUR");
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        core::FormRegistry::instance().clearFactories();
        debts::registerPersonsSummaryWindows(core::FormRegistry::instance());
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 760);
        area->show();
        // Code 5 links this person to the payment and to the advance report, which carry it in
        // MatAts and matats.
        add("asmenys.db", {{"Kodas", 5}, {"Pava", "Petraitis Jonas"}});
        add("SASK.DB", {{"BSASK", "6110"}, {"SAPAV", "Kelionės"}});
        // 500.00 paid to the person in February, an advance report of
        // 120.00 approved in March.
        add("mok1.db", {{"Mnum", 1}, {"Mbud", 1}, {"Mdata", "2024.02.20"}, {"Tpoz", "T"}, {"MatAts", 5}});
        // The line belongs to the payment header above through Mnum and Mbud. Its date in February
        // lies before the March period of the tests, so the 500.00 is an opening balance and not a
        // movement.
        add("mok2.db", {{"Mnum", 1}, {"Mbud", 1}, {"Suma", 500}, {"VSuma", 500}, {"Bsask", "2440"}});
        add("AvansAp1.db", {{"Nr", 1}, {"DataIki", "2024.03.15"}, {"matats", 5}, {"bsask", "2440"}, {"patvirt", true}});
        // Account 6110 is where the 120.00 was spent, while 2440 in the header is the person's own
        // account. The report can therefore be asked for by 2440 and still list 6110 beside the
        // document.
        add("AvansAp2.db", {{"Nr", 1}, {"IslKodas", "K1"}, {"Bsask", "6110"}, {"Suma", 120}});
    }
    // The area takes the query window opened in it along, before the registry is emptied and the
    // prompter let go.
    void TearDown() override {
        area.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // Gives a row as displayed, so the tests compare the formatting too: an empty cell and "0.00"
    // are different results.
    QStringList gridRow(QTableView *grid, int row) const {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c) out << grid->model()->index(row, c).data().toString();
        return out;
    }

    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMdiArea> area;
    // Keeps the reports alive after the query window has handed them over, until the fixture
    // object is destroyed.
    std::vector<std::unique_ptr<QWidget>> reports;
};

TEST_F(PersonsSummaryWindowsTest, TheSummaryByKeysAndMouse) {
    core::OpenRequest request(QString::fromLatin1(debts::kPersonsQueryClass));
    auto *w = dynamic_cast<TfAtsakAsmUzkl *>(core::FormRegistry::instance().open(request, area.get()));
    ASSERT_NE(w, nullptr);
    // Set before the first control is touched, because Enter in the order box opens the report at
    // once.
    w->reportShown = [this](QWidget *report) { reports.emplace_back(report); };
    EXPECT_EQ(w->windowTitle(), "Atsakingų asmenų suvestinė");
    EXPECT_EQ(w->ComboBoxRusiavimas->currentText(), "Kodas");
    // Enter and Down move on, Up moves back.
    w->Edit1->setFocus();
    // The edit starts out empty, so the keys need no selection first. One text holds both ends of
    // the period, parted by a hyphen.
    QTest::keyClicks(w->Edit1, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(w->Edit1, Qt::Key_Return);
    // Focus is checked only after the pending events are handled, since the move to the next edit
    // may still be waiting among them.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->Edit2->hasFocus());
    QTest::keyClick(w->Edit2, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->Edit3->hasFocus());
    QTest::keyClicks(w->Edit3, QStringLiteral("2440"));
    QTest::keyClick(w->Edit3, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->Edit2->hasFocus());
    // '+' in "Atsakingas asmuo" lists the accountable persons.
    QTest::keyClick(w->Edit2, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 1);
    // The list is closed without a choice, so that the focus work below is not done behind an open
    // window.
    core::pickListWindow().close();
    QApplication::processEvents();
    // An empty person edit stands for everybody, which the report heading confirms with "Visi".
    // Text left over from the '+' key would narrow the report.
    w->Edit2->clear();
    // Layout 0 by the mouse, Enter in the order box opens the report.
    auto *byAccounts = w->RadioGroup1->findChild<QRadioButton *>(QStringLiteral("RadioGroup1_0"));
    ASSERT_NE(byAccounts, nullptr);
    QTest::mouseClick(byAccounts, Qt::LeftButton);
    w->ComboBoxRusiavimas->setFocus();
    QTest::keyClick(w->ComboBoxRusiavimas, Qt::Key_Return);
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfAtsakAsmAtask *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->LabelLaikotarpis->text(), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    EXPECT_EQ(report->LabelAsmuo->text(), "Atsakingas asmuo:Visi");
    EXPECT_EQ(report->LabelSaskaita->text(), "Sąskaita:2440");
    QTableView *grid = report->grid();
    ASSERT_EQ(grid->model()->columnCount(), 7);
    // Three rows belong to the person (opening balance, document, total), row 4 is the total of
    // all persons and row 6 the account spent on. Rows 3 and 5 are counted but their content is
    // not compared.
    ASSERT_EQ(grid->model()->rowCount(), 7);
    EXPECT_EQ(gridRow(grid, 0), QStringList({"5", "Petraitis Jonas", "", "500.00", "", "", ""}));
    EXPECT_EQ(gridRow(grid, 1), QStringList({"", "      Apysk.1   2024.03.15", "6110", "", "", "120.00", ""}));
    // The closing balance is the opening one plus what was given less what was accounted for:
    // 500.00 + 0.00 - 120.00 = 380.00. With a single person the grand total in row 4 repeats these
    // figures.
    EXPECT_EQ(gridRow(grid, 2),
              QStringList({"", "Iš viso:  Petraitis Jonas", "", "500.00", "0.00", "120.00", "380.00"}));
    EXPECT_EQ(gridRow(grid, 4), QStringList({"", "     Iš viso:", "", "500.00", "0.00", "120.00", "380.00"}));
    EXPECT_EQ(gridRow(grid, 6), QStringList({"6110", "Kelionės", "", "", "", "120.00", ""}));

    const QString dump = report->PrintReport(workFolder() + QStringLiteral("/persons.pdf")).dump();
    EXPECT_TRUE(dump.contains("\"Prad.likutis\"")) << dump.toStdString();
    EXPECT_TRUE(dump.contains("Lapas 1"));
    EXPECT_TRUE(dump.contains("Iš viso:  Petraitis Jonas"));

    const QString book = report->sbXLSClick();
    ASSERT_TRUE(QFile::exists(book)) << book.toStdString();
    EXPECT_TRUE(book.endsWith("ATSAKASM.xlsx") || book.contains("ATSAKASM")) << book.toStdString();
    const excel::SheetCells cells = excel::ReadActiveSheet(book);
    EXPECT_EQ(cells.text(2, 3), "Atsakingų asmenų suvestinė");
    EXPECT_EQ(cells.text(3, 1), "Ataskaitinis laikotarpis: 2024.03.01-2024.03.31");
    EXPECT_EQ(cells.text(6, 1), "Kodas");
    // The sheet counts from 1 and has its headings in row 6, so grid row 0 is sheet row 7 and grid
    // column 3 is sheet column 4. The sums come back as plain numbers, "500" and not "500.00".
    EXPECT_EQ(cells.text(7, 1), "5");
    EXPECT_EQ(cells.text(7, 4), "500");
    EXPECT_EQ(cells.text(8, 3), "6110");
    EXPECT_EQ(cells.text(8, 6), "120");
    report->grab().save(workFolder() + QStringLiteral("/persons_summary.png"));
    // A second copy of the picture is stored only when the variable is set; its value is the
    // folder, which must exist already for the save to work.
    if (qEnvironmentVariableIsSet("TARVEL_KEEP_GRABS"))
        report->grab().save(qEnvironmentVariable("TARVEL_KEEP_GRABS") + QStringLiteral("/persons_summary.png"));
}

// Layout 2 drops the account column; the query window's controls give the
// report's parameters.
TEST_F(PersonsSummaryWindowsTest, TotalsOnlyWithoutTheAccountColumn) {
    // This payment falls inside March and its line carries department 3, unlike the records of
    // SetUp. It alone should pass the department filter.
    add("mok1.db", {{"Mnum", 2}, {"Mbud", 1}, {"Mdata", "2024.03.05"}, {"Tpoz", "T"}, {"MatAts", 5}});
    add("mok2.db", {{"Mnum", 2}, {"Mbud", 1}, {"Suma", 70}, {"VSuma", 70}, {"Bsask", "2440"}, {"Pkodas", 3}});
    // Built directly on the stack with the area as parent. It is destroyed at the end of the test,
    // before TearDown deletes the area, so the area no longer has it as a child to delete.
    TfAtsakAsmUzkl w(area.get());
    w.reportShown = [this](QWidget *report) { reports.emplace_back(report); };
    w.Edit1->setText(QStringLiteral("2024.03.01-2024.03.31"));
    w.Edit3->setText(QStringLiteral("2440"));
    w.EditPadalinys->setText(QStringLiteral("3"));
    w.show();
    QTest::mouseClick(w.RadioGroup1->findChild<QRadioButton *>(QStringLiteral("RadioGroup1_2")), Qt::LeftButton);
    // Aimed at the box at the left edge, as a click in the middle of a wide check box can miss the
    // part that reacts.
    QTest::mouseClick(w.CheckBox1, Qt::LeftButton, {}, QPoint(5, w.CheckBox1->height() / 2));
    // Read before the report is made, so a wrong figure can be traced either to the controls or to
    // the calculation. The typed period is already split here, its first half being periodFrom.
    const debts::PersonsSummaryParams p = w.parameters();
    EXPECT_EQ(p.layout, 2);
    EXPECT_TRUE(p.splitBalances);
    EXPECT_EQ(p.periodFrom, "2024.03.01");
    EXPECT_EQ(p.departmentRange, "3");
    w.recordOk();
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfAtsakAsmAtask *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->grid()->model()->columnCount(), 6);
    EXPECT_EQ(report->Label1->text(), "Padalinys: 3");
    // Department 3 keeps the February payment and the advance report's line
    // (department 0) out.
    EXPECT_EQ(gridRow(report->grid(), 0), QStringList({"5", "Petraitis Jonas", "0.00", "70.00", "0.00", "70.00"}));
}

}  // namespace
