// The client summary by departments, projects and objects as a person asks
// for it: the controls typed and clicked with real keys and the mouse, Enter
// in the debt account opening the report, its grid, print form and sheet.
#include "debts/debts_fixture.h"

#include "core/prompter.h"
#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "debts/ui/dimension_summary_windows.h"
#include "platform/excel/workbook_reader.h"
#include "printforms/banded_report.h"

#include <QHeaderView>
#include <QApplication>
#include <QCheckBox>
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

using debts::TfKlientPagalProj;
using debts::TfKlientPagalProjUzkl;

// Opens the query window inside a real QMdiArea and keeps the reports it produces. A report
// reaches a test through the reportShown hook and is then owned by the reports vector, which is
// emptied when the fixture object is destroyed, after TearDown. A report therefore must not be a
// child of area, or area.reset() would delete it first and the vector would delete it again.
class DimensionSummaryWindowsTest : public debtstest::DebtsFixture {
protected:
    // The base fixture comes first because client() and add() below write into what it prepares.
    // The rows must be in place before a test opens a report.
    void SetUp() override {
        DebtsFixture::SetUp();
        scoped_ = std::make_unique<core::ScopedPrompter>(&prompter);
        core::registerStandardFormNames();
        // The registry is one instance for the whole process, so factories left by an earlier test
        // are dropped before this file's windows are registered.
        core::FormRegistry::instance().clearFactories();
        debts::registerDimensionSummaryWindows(core::FormRegistry::instance());
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 760);
        area->show();
        client(7, QStringLiteral("UAB Septyni"));
        // Entry 12 of client 7 (department 1, item 6110, 100.00 + VAT 21.00)
        // paid 121.00 in March.
        add("pirknyg1.db", {{"FaktNr", 12}, {"FaktD", "2024.03.05"}, {"OData", "2024.03.05"}, {"TpKodas", 7},
                            {"BSask", "4430"}, {"PVMSu", 21}, {"TPoz", "T"}, {"MTerm", "30"}, {"PKodas", 1}});
        add("pirknyg2.db", {{"Faktnr", 12}, {"Bsask", "6110"}, {"Istraipsnis", "6110"}, {"Suma", 100}, {"Otipas", "t"}});
        add("mok1.db", {{"Mnum", 40}, {"Mbud", 1}, {"Mdata", "2024.03.20"}, {"Tpkodas", 7}, {"Tpoz", "T"}});
        add("mok2.db", {{"Mnum", 40}, {"Mbud", 1}, {"Suma", 121}, {"Bsask", "4430"}, {"Pkodas", 1},
                        {"Istraipsnis", "6110"}});
    }
    // Undoes SetUp backwards: the area and the windows it holds go while the factories and the
    // scripted prompter are still in place, and the base fixture comes last.
    void TearDown() override {
        area.reset();
        core::FormRegistry::instance().clearFactories();
        scoped_.reset();
        DebtsFixture::TearDown();
    }
    // Reads one grid row as texts. simplified() squeezes runs of spaces, so dimensions padded to a
    // column width compare as "1 6110". The list is as long as the model has columns, so comparing
    // it also checks the column count.
    QStringList gridRow(QTableView *grid, int row) const {
        QStringList out;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            out << grid->model()->index(row, c).data().toString().simplified();
        return out;
    }

    // Declared before scoped_, which holds a pointer to it, so that it also outlives it.
    core::ScriptedPrompter prompter;
    std::unique_ptr<core::ScopedPrompter> scoped_;
    std::unique_ptr<QMdiArea> area;
    std::vector<std::unique_ptr<QWidget>> reports;
};

TEST_F(DimensionSummaryWindowsTest, TheSummaryByKeysAndMouse) {
    // The window is asked for by its class name, as the program would do it, and the cast proves
    // that the registered factory built the expected type.
    core::OpenRequest request(QString::fromLatin1(debts::kDimensionQueryClass));
    auto *w = dynamic_cast<TfKlientPagalProjUzkl *>(core::FormRegistry::instance().open(request, area.get()));
    ASSERT_NE(w, nullptr);
    // Has to be set before Enter in the debt account, since the report is handed over from there
    // and the test has no other way to reach it.
    w->reportShown = [this](QWidget *report) { reports.emplace_back(report); };
    EXPECT_EQ(w->windowTitle(), "Klientų suvestinė pagal padalinius,projektus,objektus");
    // Not a budget institution: no debt transfer methods.
    EXPECT_TRUE(w->Edit1->isHidden());
    w->EditLaikotarpis->setFocus();
    QTest::keyClicks(w->EditLaikotarpis, QStringLiteral("2024.03.01-2024.03.31"));
    QTest::keyClick(w->EditLaikotarpis, Qt::Key_Return);
    // Lets queued events run before the focus is read. The same pause follows the other keys that
    // move between the edits.
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->EditProjektas->hasFocus());
    QTest::keyClick(w->EditProjektas, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->EditObjektas->hasFocus());
    QTest::keyClick(w->EditObjektas, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->EditPadalinys->hasFocus());
    // Department 1 is the one on both the invoice and its payment, so the narrowed report still
    // finds them. It also returns in the report's third label.
    QTest::keyClicks(w->EditPadalinys, QStringLiteral("1"));
    QTest::keyClick(w->EditPadalinys, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->EditKlientas->hasFocus());
    // Up and then Down make a round trip, which checks both directions and leaves the focus in the
    // client edit, where '+' is pressed next.
    QTest::keyClick(w->EditKlientas, Qt::Key_Up);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->EditPadalinys->hasFocus());
    QTest::keyClick(w->EditPadalinys, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->EditKlientas->hasFocus());
    // '+' in "Klientas" lists the clients.
    QTest::keyClick(w->EditKlientas, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(core::pickListWindow().isVisible());
    EXPECT_EQ(core::pickListWindow().kind(), 10);
    // pickListWindow() gives the same window at every call, so it is closed here rather than left
    // open over the following clicks.
    core::pickListWindow().close();
    QApplication::processEvents();
    // Layout 1 by the mouse, then Enter in the debt account opens the report.
    auto *withCommon = w->RadioGroup1->findChild<QRadioButton *>(QStringLiteral("RadioGroup1_1"));
    // The click goes near the left edge, onto the round mark. The default position is the middle
    // of the widget, which can lie outside the clickable part when the button is wider than its
    // caption.
    QTest::mouseClick(withCommon, Qt::LeftButton, {}, QPoint(5, withCommon->height() / 2));
    w->EditBsask->setFocus();
    QTest::keyClicks(w->EditBsask, QStringLiteral("4430"));
    QTest::keyClick(w->EditBsask, Qt::Key_Return);
    // No events are processed between Enter and this check, so the report has to be built and
    // handed over while the key is being handled.
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfKlientPagalProj *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->windowTitle(), "Klientų suvestinė pagal padalinius,projektus,objektus  -  4430");
    EXPECT_EQ(report->Label2->text(), "Ataskaitinis laikotarpis :  2024.03.01-2024.03.31");
    EXPECT_EQ(report->Label3->text(), "Padalinys: 1");
    QTableView *grid = report->grid();
    ASSERT_EQ(grid->model()->columnCount(), 8);
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Padalinys,projektas,objektas,straipsnis");
    // At least as designed, wider where the padded dimensions need it.
    EXPECT_GE(grid->columnWidth(1), 236);
    // At least as designed, wider where its heading would be cut.
    EXPECT_GE(grid->columnWidth(2), 71);
    EXPECT_GE(grid->columnWidth(2), grid->horizontalHeader()->fontMetrics().horizontalAdvance(
                                        grid->model()->headerData(2, Qt::Horizontal).toString()));
    // The client, its row, the common sums, a blank row and the grand total.
    ASSERT_EQ(grid->model()->rowCount(), 5);
    EXPECT_EQ(gridRow(grid, 0), QStringList({"7", "UAB Septyni", "", "", "", "", "", ""}));
    // The invoice gives 100.00 + 21.00 = 121.00 and the payment 121.00, so nothing is left and the
    // last column is 0.00. Sides without a balance stay blank here, while the grand total below
    // writes them as 0.00.
    EXPECT_EQ(gridRow(grid, 1), QStringList({"", "1 6110", "", "0.00", "121.00", "121.00", "", "0.00"}));
    // Layout 1 adds the common sums by dimension. With one client they repeat that client's row.
    EXPECT_EQ(gridRow(grid, 2), gridRow(grid, 1));
    EXPECT_EQ(gridRow(grid, 4), QStringList({"", "IŠ VISO:", "0.00", "0.00", "121.00", "121.00", "0.00", "0.00"}));

    // "Spausdinti" shows the print form.
    QString form;
    // Replaces the preview on screen with a text description of the report. The hook keeps a
    // reference to the local form, so it must not be called once this test has returned.
    report->preview = [&form](const printforms::BandedReport &r) { form = printforms::DescribeReport(r).dump(); };
    report->recordPrint();
    EXPECT_TRUE(form.contains("\"Klientų suvestinė pagal padalinius,projektus,objektus  -  4430\"")) << form.toStdString();
    EXPECT_TRUE(form.contains("\"Padalinys: 1\""));
    EXPECT_TRUE(form.contains("\"Likutis pabaigai\""));

    const QString book = report->sbXLSClick();
    ASSERT_TRUE(QFile::exists(book)) << book.toStdString();
    // Sheet cells count from 1 and the data starts in row 6, so grid cell (1, 4) is sheet cell (7,
    // 5). Sums are stored as numbers and read back as "121", not "121.00".
    const excel::SheetCells cells = excel::ReadActiveSheet(book);
    EXPECT_EQ(cells.text(2, 2), "Klientų suvestinė pagal padalinius,projektus,objektus  -  4430");
    EXPECT_EQ(cells.text(3, 1), "Ataskaitinis laikotarpis :  2024.03.01-2024.03.31");
    EXPECT_EQ(cells.text(4, 3), "Debeto lik.");
    EXPECT_EQ(cells.text(6, 1), "7");
    EXPECT_EQ(cells.text(7, 5), "121");
    EXPECT_EQ(cells.text(7, 3), "");
    report->grab().save(workFolder() + QStringLiteral("/dimension_summary.png"));
    // The variable's value is taken as a folder that receives copies of the pictures. The result
    // of save() is not checked, so a failed copy does not fail the test.
    if (qEnvironmentVariableIsSet("TARVEL_KEEP_GRABS")) {
        report->grab().save(qEnvironmentVariable("TARVEL_KEEP_GRABS") + QStringLiteral("/dimension_summary.png"));
        w->grab().save(qEnvironmentVariable("TARVEL_KEEP_GRABS") + QStringLiteral("/dimension_query.png"));
    }
}

// A budget institution sees the debt transfer methods; the switches reach
// the parameters.
TEST_F(DimensionSummaryWindowsTest, SwitchesAndTransferMethods) {
    // Set before the window is built and shown, as nothing later in the test would make it look at
    // the institution type again.
    core::companySettings().company.Itipas = QStringLiteral("4");
    // A local window with a parent: it is destroyed at the end of the test and detaches itself
    // from area, so TearDown does not delete it twice.
    TfKlientPagalProjUzkl w(area.get());
    w.reportShown = [this](QWidget *report) { reports.emplace_back(report); };
    w.show();
    EXPECT_FALSE(w.Edit1->isHidden());
    w.EditLaikotarpis->setText(QStringLiteral("2024.03.01-2024.03.31"));
    w.Edit1->setText(QStringLiteral("9"));
    auto *totalsOnly = w.RadioGroup1->findChild<QRadioButton *>(QStringLiteral("RadioGroup1_2"));
    QTest::mouseClick(totalsOnly, Qt::LeftButton, {}, QPoint(5, totalsOnly->height() / 2));
    // A click toggles a box, so the four flags below come out true only if the boxes start
    // unchecked.
    for (QCheckBox *b : {w.CheckBox1, w.CheckBox2, w.CheckBox3, w.CheckBox4})
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
    // Reads the controls without opening a report, which separates a wrongly read switch from a
    // wrongly built report.
    const debts::DimensionSummaryParams p = w.parameters();
    EXPECT_EQ(p.layout, 2);
    EXPECT_TRUE(p.noItems && p.noDepartments && p.noProjects && p.noObjects);
    EXPECT_EQ(p.transferMethods, "9");
    w.recordOk();
    ASSERT_EQ(reports.size(), 1u);
    auto *report = dynamic_cast<TfKlientPagalProj *>(reports[0].get());
    ASSERT_NE(report, nullptr);
    // Layout 2 with every dimension left out: one common row, a blank row, the total.
    ASSERT_EQ(report->grid()->model()->rowCount(), 3);
    // The dimension text is empty, yet the sums equal those of the first test: no account or
    // department is typed here, but client 7 has just the one invoice and its payment.
    EXPECT_EQ(gridRow(report->grid(), 0), QStringList({"", "", "", "0.00", "121.00", "121.00", "", "0.00"}));
}

}  // namespace
