// The list of internal stock-movement documents as a person uses it: the
// query window through the registry, the period typed, the grouping chosen
// by a key, Enter on the receiver running "Gerai"; the list window's grid,
// labels and text print; the query window stays open for the next list.
#include "stock/reports/report_fixture.h"

#include "core/page_description.h"
#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "stock/ui/reports/movement_list_windows.h"
#include "stock/ui/stock_module.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Runs the query form for stock-movement documents twice and compares the two list windows it
// makes. SetUp plants two movements with known amounts, so each figure in the grid can be worked
// out by hand. The reportShown hook hands over each new list window; the test keeps the first
// pointer in w before the second run overwrites report. The area has to be active before the keys
// are sent, because the test follows the focus from edit to edit.
class MovementListWindow : public reporttest::ReportCompany {
protected:
    void SetUp() override {
        ReportCompany::SetUp();
        core::companySettings().companyTitle = QStringLiteral("UAB Bandymas - 123");
        stock::StockModule module;
        module.registerWindows(core::FormRegistry::instance());
        movement(1, "2024.02.01", 10, 3, 2.00, 6.00, 1, 2);
        movement(2, "2024.02.15", 10, 1, 2.00, 2.00, 1, 2);
        // Document 1 gets 2.00 and a sale value of 3.00, document 2 gets 4.00 and 6.00. The
        // movements themselves carry 6.00 and 2.00, together 8.00, so a total of 6.00 shows that
        // the list adds up these document sums.
        db::Query(dataFolder()).exec(
            QStringLiteral("UPDATE %1 SET Suma = 2 * Nr, PardSuma = 3 * Nr")
                .arg(db::Folder::sqlName(dataFolder(), QString::fromLatin1(ddf::Pvid1::table_))));
    }
    // The area is a local of the test and is gone by now, together with the windows inside it;
    // this removes top-level widgets left over before the base class tears down.
    void TearDown() override {
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
        ReportCompany::TearDown();
    }
};

TEST_F(MovementListWindow, TheListByKeysGroupedByReceiver) {
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    // A QPointer turns null if the window is deleted, which is what makes the later check that the
    // query window stays meaningful.
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfAtsargVidDokumUzkl"), &area);
    auto *q = qobject_cast<stock::TfAtsargVidDokumUzkl *>(opened.data());
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->windowTitle(), QStringLiteral("Atsargų vidinio judėjimo dokumentai"));
    QWidget *report = nullptr;
    q->reportShown = [&report](QWidget *w) { report = w; };
    q->ComboBoxGrupavimas->setFocus();
    // A letter key picks the entry starting with it, so this depends on the captions in the list.
    QTest::keyClick(q->ComboBoxGrupavimas, Qt::Key_G);  // "Gavėjas"
    ASSERT_EQ(q->ComboBoxGrupavimas->currentText(), QStringLiteral("Gavėjas"));
    q->Edit1->setFocus();
    q->Edit1->selectAll();
    QTest::keyClicks(q->Edit1, QStringLiteral("2024.02.01-2024.02.29"));
    QTest::keyClick(q->Edit1, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->Edit2);
    QTest::keyClick(q->Edit2, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), q->Edit3);
    QTest::keyClick(q->Edit3, Qt::Key_Return);  // "Gerai"
    auto *w = qobject_cast<stock::TfAtsargVidDokum *>(report);
    ASSERT_NE(w, nullptr);
    // Stays attached to the first list's model to the end of the test. In Warning mode a broken
    // model rule is logged and doesn't fail the test.
    QAbstractItemModelTester tester(w->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(w->LabelLaikotarpis->text(), QStringLiteral("Ataskaitinis laikotarpis: 2024.02.01-2024.02.29"));
    EXPECT_EQ(w->LabelGavejas->text(), QStringLiteral("Gavėjas: Visi"));
    // Row 0 is the receiver's heading, row 1 a document with its sender, row 3 the receiver's
    // subtotal and row 5 the grand total. With one receiver both sums are 2.00 + 4.00 = 6.00.
    ASSERT_EQ(w->model()->rowCount(), 6);
    ASSERT_EQ(w->model()->columnCount(), 6);
    EXPECT_EQ(w->model()->index(0, 3).data().toString().trimmed(), QStringLiteral("2"));
    EXPECT_EQ(w->model()->index(0, 4).data().toString(), QStringLiteral("Parduotuvė"));
    EXPECT_EQ(w->model()->index(1, 4).data().toString(), QStringLiteral("Sandėlis"));  // the sender
    EXPECT_EQ(w->model()->index(3, 5).data().toString(), QStringLiteral("6.00"));
    EXPECT_EQ(w->model()->index(5, 4).data().toString(), QStringLiteral("Iš viso:"));
    EXPECT_EQ(w->model()->index(5, 5).data().toString(), QStringLiteral("6.00"));
    const QString printed = w->PrintReport(work_.filePath(QStringLiteral("v.pdf"))).dump();
    EXPECT_TRUE(printed.contains(QStringLiteral("\"Atsakingas asmuo ____________________________\"")));
    EXPECT_TRUE(printed.contains(QStringLiteral("\"Komentaras\"")));
    // The sale value isn't ticked yet, so its column is missing from the print as it is from the
    // grid.
    EXPECT_FALSE(printed.contains(QStringLiteral("\"Pard.suma\"")));

    // The query window stays; with the sale value the list has seven columns.
    ASSERT_TRUE(opened);
    q->CheckBoxPardKaina->setChecked(true);
    q->recordOk();
    auto *sale = qobject_cast<stock::TfAtsargVidDokum *>(report);
    ASSERT_NE(sale, nullptr);
    ASSERT_NE(sale, w);
    EXPECT_EQ(sale->model()->columnCount(), 7);
    // The sale values of both documents: 3.00 + 6.00.
    EXPECT_EQ(sale->model()->index(5, 6).data().toString(), QStringLiteral("9.00"));
    EXPECT_EQ(w->model()->columnCount(), 6);  // each window keeps its own list
}

}  // namespace
