/*
 * Checks the department card, its project grid, the printout and the workbook export. SetUp stores
 * two departments and one project line, and the tests compare what the card, the golden dump and
 * the sheet make of them. The card keeps changes in its model, and its save button and toolbar
 * follow whether something has changed. Closing a changed card would ask a question, so the
 * recorded questions also show whether the card took itself for changed.
 */
#include "refdata/ui/department_windows.h"

#include "refdata/department_card.h"

#include "core/company_settings.h"
#include "core/dictionary/grid_edit_model.h"
#include "core/prompter.h"
#include "core/session_state.h"
#include "core/ui/grid_edit_view.h"
#include "core/ui/text_list_printer.h"
#include "platform/process/launcher.h"
#include "refdata/refdata_fixture.h"
#include "support/golden.h"
#include "support/text_list_dump.h"
#include "support/xlsx_reader.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QtTest/QTest>
#include <QTabWidget>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DepartmentWindows : public refdatatest::SessionFixture, protected refdatatest::ScriptedQuestions {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        emptyTables({"Padal.db", "padalprojekt.db", "padalobjekt.db", "projekt.db"});
        // Department 3 is added before department 1, so output in code order cannot be a mere copy
        // of the order of insertion. Its PagrPadalinys 1 points to the other department.
        add("Padal.db", {{"Kodas", 3}, {"Pava", "Sandėlis"}, {"Subsask", "01"}, {"MatAts", 2}, {"Bsask", "2010"},
                         {"Kainorastis", 1}, {"BendrasPlotas", 120.5}, {"NuomaPlotas", 80}, {"Miestas", "Kaunas"},
                         {"Gatve", "Laisvės 1"}, {"PagrPadalinys", 1}});
        add("Padal.db", {{"Kodas", 1}, {"Pava", "Centras"}});
        add("projekt.db", {{"Kodas", 4}, {"Pavadinimas", "Statyba"}});
        // The line holds only the project's code. The name "Statyba" has to be looked up in
        // projekt.db.
        add("padalprojekt.db", {{"Pkodas", 3}, {"Kodas", 4}});
    }
    QMdiArea area_;
};

TEST_F(DepartmentWindows, TheCardShowsTheDepartmentWithItsNamesAndLines) {
    core::OpenRequest r(QStringLiteral("TfPadalinys"));
    r.RecordKey = 3;
    refdata::DepartmentCardWindow w(r);
    EXPECT_EQ(w.windowTitle(), "Padalinys");
    EXPECT_EQ(w.edit("Pava")->text(), "Sandėlis");
    EXPECT_EQ(w.edit("NuomaPlotas")->text(), "80.00");
    // The field stores the code 1 and the label beside it shows the name of that department.
    EXPECT_EQ(w.nameLabel("PagrPadalinys")->text(), "Centras");
    EXPECT_TRUE(w.edit("Kodas")->isReadOnly());
    EXPECT_EQ(w.model().projects().data(w.model().projects().index(0, 1)).toString(), "Statyba");
    EXPECT_FALSE(w.saveButton()->isVisibleTo(&w));
    // removeProject() works on the current line, and its question names that line's code, 4.
    w.projectGrid()->setCurrentIndex(w.model().projects().index(0, 0));
    prompter_.answers = {core::Answer::Yes};
    w.removeProject();
    EXPECT_EQ(prompter_.texts(), QStringList{"Ar tikrai pašalinti projektą: 4"});
    // Removing a line counts as a change to the card, so saving becomes possible although no field
    // was edited.
    EXPECT_TRUE(w.saveButton()->isVisibleTo(&w));
    EXPECT_EQ(w.toolbarState()[core::ActionGerai], 1);
    EXPECT_EQ(w.toolbarState()[core::ActionKopija], 0);
    // Drops the removal, so that the card does not go out of scope with a pending change.
    w.recordCancel();
}

// Enter on a grid's last line appends an empty line: no change until a
// value is typed in it, so closing asks nothing.
TEST_F(DepartmentWindows, AnEmptyAppendedLineIsNoChange) {
    core::OpenRequest r(QStringLiteral("TfPadalinys"));
    r.RecordKey = 3;
    // Created with new because the MDI subwindow becomes its parent and deletes it.
    auto *w = new refdata::DepartmentCardWindow(r);
    QMdiSubWindow *sub = area_.addSubWindow(w);
    area_.show();
    sub->show();
    // Brings the page with the project grid to the front; on a hidden page the grid could not take
    // the focus.
    w->tabs()->setCurrentIndex(1);
    core::GridEditView *grid = w->projectGrid();
    // Enter has to append a line from the code column as well as from the name column.
    for (int column : {0, 1}) {
        grid->setFocus();
        grid->setCurrentIndex(w->model().projects().index(w->model().projects().rowCount() - 1, column));
        // Counted anew in each pass, because the line appended in the first pass is still there in
        // the second.
        const int before = w->model().projects().rowCount();
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_EQ(w->model().projects().rowCount(), before + 1) << column;
        // Its code cell opened and left empty with Enter.
        grid->edit(grid->currentIndex());
        // The open cell editor is a child of the grid and is found by its type. A null here means
        // that no cell was opened for editing.
        auto *editor = grid->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr) << column;
        // The first Enter closes the empty editor, the second goes to the grid itself. Neither may
        // mark the card as changed.
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::keyClick(grid, Qt::Key_Return);
        EXPECT_FALSE(w->model().isModified()) << column;
        EXPECT_FALSE(w->saveButton()->isVisibleTo(w)) << column;
    }
    // Closing goes through the card's own check for changes. No question and an empty list of
    // subwindows show that it closed at once.
    sub->close();
    EXPECT_TRUE(prompter_.texts().isEmpty()) << prompter_.texts().join("|").toStdString();
    EXPECT_TRUE(area_.subWindowList().isEmpty());
}

TEST_F(DepartmentWindows, ThePrintout) {
    core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123456789");
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("padaliniai.pdf"));
    core::TextListPrinter p(printer);
    // One row for each of the two departments.
    EXPECT_EQ(core::printTextList(p, refdata::departmentsPrintLayout(), refdata::departmentsPrintRows(dataFolder())), 2);
    core::resetCompanySettings();
    testsupport::expectMatchesGolden(testsupport::textListDump(p), QStringLiteral("refdata/departments_printout.txt"));
}

// Codes as text, areas as numbers "#0.00", an empty area an empty cell.
TEST_F(DepartmentWindows, TheExport) {
    QTemporaryDir dir;
    core::session().workFolder = dir.path();
    process::RecordingLauncher launcher;
    process::ScopedLauncher scopedLauncher(&launcher);
    const QString file = refdata::ExportDepartments(dataFolder(), QStringLiteral("Padaliniai"));
    // Cleared before the first check that could leave the test, since the session is shared.
    core::session().workFolder.clear();
    ASSERT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("PAD"))) << file.toStdString();
    testsupport::XlsxFile x(file);
    ASSERT_TRUE(x.ok()) << x.error().toStdString();
    const testsupport::XlsxSheet &s = x.sheet(0);
    QStringList titles;
    for (const char *c : {"A1", "B1", "C1", "D1", "E1", "F1", "G1", "H1", "I1", "J1", "K1", "L1"}) titles << s.cell(c).text;
    EXPECT_EQ(titles, QStringList({"Kodas", "Pavadinimas", "Sub.sąsk", "Mat.ats.", "Bsąsk.", "Kainor.", "B.plotas",
                                   "Nuom.plotas", "Isk.plotas", "Miestas", "Gatvė", "Pagr.padal."}));
    // Row 1 has the titles, row 2 department 1 and row 3 department 3, so the export follows the
    // codes and not the order of insertion.
    EXPECT_EQ(s.cell("A3").text, "3");
    // Written as text, since a number would lose the leading zero.
    EXPECT_EQ(s.cell("C3").text, "01");
    EXPECT_EQ(s.cell("G3").type, testsupport::XlsxCell::Number);
    EXPECT_DOUBLE_EQ(s.cell("G3").number, 120.5);
    EXPECT_EQ(x.format(0, "G3").numberFormat, "#0.00");
    // Department 3 was stored without this area, and the cell must not turn that into a number
    // such as 0.
    EXPECT_NE(s.cell("I3").type, testsupport::XlsxCell::Number);
    EXPECT_EQ(s.cell("K3").text, "Laisvės 1");
    // The export gives the main department by its code, unlike the card, which shows the name
    // beside it.
    EXPECT_EQ(s.cell("L3").text, "1");
    EXPECT_EQ(s.cell("B2").text, "Centras");
}

}  // namespace
