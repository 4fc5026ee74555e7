// Stock receipts by department as a person uses them: the query window
// through the registry, the period typed, the short form and the
// sub-department box chosen, Enter on the box running "Gerai"; the report
// window's grid, labels and text print; a second report in its own window.
#include "stock/reports/report_fixture.h"

#include "core/page_description.h"
#include "core/ui/form_registry.h"
#include "stock/ui/reports/department_receipts_windows.h"
#include "stock/ui/reports/report_window_parts.h"
#include "stock/ui/stock_module.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QRadioButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for department receipts. On top of the base company it adds department 3, "Kioskas",
// whose main department is 1, then books a purchase of 10 at 2.00 and a movement of 1 at 2.00.
// With sub-departments counted under the main one, the report has 10 + 1 = 11.00 in quantity and
// 20.00 + 2.00 = 22.00 in value.
class DepartmentReceiptsWindow : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
        stock::StockModule module;
        module.registerWindows(core::FormRegistry::instance());
        put(ddf::Padal::table_, {{"Kodas", 3}, {"Pava", "Kioskas"}, {"PagrPadalinys", 1}});
        purchase(1, "2024.01.05", 10, 10, 2.00, 20.00, 0, QVariant());
        movement(2, "2024.02.15", 10, 1, 2.00, 2.00, 1, 3);
    }
    void TearDown() override {
        // Report windows stay open after a test body ends, so they are deleted here, before the
        // base fixture takes down the data they were built from. The test's own QMdiArea is a
        // local and is already gone by now.
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        ReportCompany::TearDown();
    }
};

TEST_F(DepartmentReceiptsWindow, TheShortFormWithSubDepartmentsByKeys) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    // Keyboard focus follows the active window; without this the focusWidget() check further down
    // would not see the edits.
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // QPointer turns null if the window is deleted, which is what the later ASSERT_TRUE(opened)
    // relies on.
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfPadalPajamUzkl"), &area);
    auto *q = qobject_cast<stock::TfPadalPajamUzkl *>(opened.data());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("Atsargų pajamavimas pagal padalinius"));
    QWidget *report = nullptr;
    // Each run of the report overwrites this pointer, so the first window has to be kept in w
    // before the second run.
    q->reportShown = [&report](QWidget *w) { report = w; };
    q->RadioGroupForma->button(1)->setFocus();
    QTest::keyClick(q->RadioGroupForma->button(1), Qt::Key_Space);  // "Trumpa"
    ASSERT_EQ(q->RadioGroupForma->index(), 1);
    q->EditLaikotarpis->setFocus();
    // Selecting everything first makes the typed period replace any text already in the edit.
    q->EditLaikotarpis->selectAll();
    QTest::keyClicks(q->EditLaikotarpis, QStringLiteral("2024.01.01-2024.02.20"));
    QTest::keyClick(q->EditLaikotarpis, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->EditPadalinys);
    QTest::keyClick(q->EditPadalinys, Qt::Key_Return);
    QTest::keyClick(q->EditPreke, Qt::Key_Return);
    QTest::keyClick(q->EditGrupe, Qt::Key_Return);
    q->CheckBox4->setFocus();
    QTest::keyClick(q->CheckBox4, Qt::Key_Space);
    ASSERT_TRUE(q->CheckBox4->isChecked());
    QTest::keyClick(q->CheckBox4, Qt::Key_Return);  // "Gerai"
    auto *w = qobject_cast<stock::TfPadalPajamAtask *>(report);
    ASSERT_NE(w, nullptr);
    QAbstractItemModelTester tester(w->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(w->LabelLaikotarpis->text(), QStringLiteral("Ataskaitinis laikotarpis: 2024.01.01-2024.02.20"));
    // Department 3 under its main department 1.
    ASSERT_EQ(w->model()->rowCount(), 2);
    // Row 0 joins both bookings under department 1; row 1 is the total.
    EXPECT_EQ(w->model()->index(0, 1).data().toString(), QStringLiteral("Sandėlis"));
    EXPECT_EQ(w->model()->index(0, 4).data().toString(), QStringLiteral("11.00"));
    EXPECT_EQ(w->model()->index(0, 6).data().toString(), QStringLiteral("22.00"));
    EXPECT_EQ(w->model()->index(1, 1).data().toString(), QStringLiteral("Iš viso:"));
    const QString printed = w->PrintReport(work_.filePath(QStringLiteral("p.pdf"))).dump();
    for (const char *text : {"\"Fiz.kiekis\"", "\"Sandėlis\"", "\"Lapas 1\""})
        EXPECT_TRUE(printed.contains(QString::fromUtf8(text))) << text;

    // The query window stays; the detailed form in a window of its own.
    ASSERT_TRUE(opened);
    // The second run calls recordOk() directly instead of using keys. Its 9 rows must leave the
    // first window at 2, which needs a separate table for each report.
    q->RadioGroupForma->setIndex(0);
    q->CheckBox4->setChecked(false);
    q->recordOk();
    auto *detailed = qobject_cast<stock::TfPadalPajamAtask *>(report);
    ASSERT_NE(detailed, nullptr);
    ASSERT_NE(detailed, w);
    EXPECT_EQ(detailed->model()->rowCount(), 9);
    EXPECT_EQ(w->model()->rowCount(), 2);
    EXPECT_NE(detailed->report().tableName(), w->report().tableName());
}

}  // namespace
