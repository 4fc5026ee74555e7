// "Įplaukų importas" used as a person uses it: in bank mode the income
// account typed into the grid before forming; in sheet mode the columns of
// the bank mode are gone.
#include "bank/ui/import_window.h"

#include "bank/ui/staged_rows_model.h"
#include "payments/payments_fixture.h"
#include "platform/excel/workbook.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "core/ui/currency_dialog.h"

namespace {

// Works the income import window in both modes, from a file written by the test to the stored
// receipts. Bank mode reads lines of fixed width and lets the income account be typed into the
// grid; sheet mode reads a workbook, has no such column and may ask for a currency rate. Typed
// values are checked in the model's rows before forming, and the tables are counted afterwards.
// The class adds nothing to the payments fixture but a name for the tests.
class ImportWindowTest : public paytest::PaymentsFixture {};

TEST_F(ImportWindowTest, BankModeIncomeAccountTypedInTheGrid) {
    add("param.db", {{"Kodas", 300}});
    add("param.db", {{"Kodas", 301}, {"Lauk1", "5000"}, {"Pav2", "NUO"}});
    // Lines of fixed width: each value is written over as many blanks as it has characters, so the
    // length stays the same. Offsets count from 0, so the date 250310 takes places 32 to 37.
    QByteArray header(40, ' ');
    header.replace(4, 3, "000");
    header.replace(32, 6, "250310");
    QByteArray line(377, ' ');
    line.replace(97, 5, "LT777");
    line.replace(143, 3, "P-1");
    line.replace(365, 5, "12345");
    const QString path = work_.filePath(QStringLiteral("lk.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(header + "\r\n" + line + "\r\n");
    }
    auto *w = new bank::TfIplaukosLK(bank::ImportMode::Bank, dataFolder(), work_.path(), pdbPath());
    // The window deletes itself after closing, so the test watches it through a QPointer and does
    // not rely on w once the receipts are formed.
    QPointer<bank::TfIplaukosLK> alive(w);
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->progress = [] { return std::unique_ptr<core::WorkProgress>(); };
    w->show();
    QTest::keyClicks(w->methodEdit(), QStringLiteral("1"));
    QTest::keyClicks(w->fileEdit(), path);
    QTest::mouseClick(w->readButton(), Qt::LeftButton);
    ASSERT_EQ(w->model()->rowCount(), 1);
    EXPECT_FALSE(w->warningLabel()->isVisible());

    w->grid()->setFocus();
    w->grid()->setCurrentIndex(w->model()->index(0, w->model()->accountColumn()));
    // The 5 that opens the editor is also its first character, so the 001 typed next makes 5001.
    QTest::keyClick(w->grid(), Qt::Key_5);  // typing opens the cell's editor
    QLineEdit *editor = w->grid()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("001"));
    QTest::keyClick(editor, Qt::Key_Tab);
    ASSERT_EQ(w->model()->rows().first().Istraipsnis, QStringLiteral("5001"));
    // Typed again and ended with Return: taken once the editor's commit,
    // which Qt queues for Return, has run (before any later key or click).
    w->grid()->setCurrentIndex(w->model()->index(0, w->model()->accountColumn()));
    QTest::keyClick(w->grid(), Qt::Key_F2);
    editor = qobject_cast<QLineEdit *>(w->grid()->indexWidget(w->grid()->currentIndex()));
    ASSERT_NE(editor, nullptr);
    // The editor opens holding 5001; without selecting it the new digits would be added to the
    // old.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("5000"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->model()->rows().first().Istraipsnis, QStringLiteral("5000"));

    QTest::mouseClick(w->confirmBox(), Qt::LeftButton);
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    // Closing only schedules the deletion, so the window may be already gone or just hidden; both
    // count as closed.
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
    // Deleting null does nothing. If the window is still there, its destructor also drops the
    // pending deferred delete.
    delete alive.data();
    EXPECT_EQ(count("ipl1.db"), 1);
    EXPECT_EQ(count("Buh1.db"), 1);
}

// Return in the income account's cell writes it there and then, before any
// event runs: the cell is the row's, whatever the user does next.
TEST_F(ImportWindowTest, ReturnInTheIncomeAccountCellCommitsIt) {
    QByteArray header(40, ' ');
    header.replace(4, 3, "000");
    header.replace(32, 6, "250310");
    QByteArray line(377, ' ');
    line.replace(97, 5, "LT777");
    line.replace(365, 5, "12345");
    const QString path = work_.filePath(QStringLiteral("lk.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(header + "\r\n" + line + "\r\n");
    }
    // Lives on the stack, unlike the window above, because this test ends before forming and
    // nothing closes it.
    bank::TfIplaukosLK w(bank::ImportMode::Bank, dataFolder(), work_.path(), pdbPath());
    w.show();
    QTest::keyClicks(w.methodEdit(), QStringLiteral("1"));
    QTest::keyClicks(w.fileEdit(), path);
    QTest::mouseClick(w.readButton(), Qt::LeftButton);
    ASSERT_EQ(w.model()->rowCount(), 1);
    w.grid()->setFocus();
    w.grid()->setCurrentIndex(w.model()->index(0, w.model()->accountColumn()));
    QTest::keyClick(w.grid(), Qt::Key_5);
    QLineEdit *editor = w.grid()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("000"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(w.model()->rows().first().Istraipsnis, QStringLiteral("5000"));
    // indexWidget gives the editor while the cell is edited, so null shows that Return has closed
    // it.
    EXPECT_EQ(w.grid()->indexWidget(w.grid()->currentIndex()), nullptr);  // the editor is closed
    // A window can hold the focus only while it is active, which some platforms never grant in a
    // test; the focus is then not checked.
    EXPECT_TRUE(w.grid()->hasFocus() || !w.isActiveWindow());
    QCoreApplication::processEvents();
    // Checked again after the queued events, so that nothing still waiting can undo or change the
    // value.
    EXPECT_EQ(w.model()->rows().first().Istraipsnis, QStringLiteral("5000"));
    EXPECT_EQ(prompter.texts(), QStringList());
}

TEST_F(ImportWindowTest, SheetModeUnticksConfirmationForAForeignMethod) {
    // Method 3 is in dollars and a rate is stored for 2025.03.10 only, so a payment of the next
    // day has none.
    add("mokejim.db", {{"mkod", 3}, {"bsask", "2710"}, {"Vkodas", paytest::kDollars}});
    add("vkursas.db", {{"Kodas", paytest::kDollars}, {"Data", "2025.03.10"}, {"Kursas", 1.08}});
    excel::Workbook book;
    excel::Sheet &s = book.addSheet(QStringLiteral("Lapas1"));
    // Cells are given as row and column: the client's code in 1, the date in 2, the amount in 4.
    // Row 3 has the unknown client 999, so rows 2 and 4 remain and row 4 becomes the second row of
    // the grid.
    s.setText(2, 1, QStringLiteral("123456"));
    s.setText(2, 2, QStringLiteral("2025.03.10"));
    s.setText(2, 4, QStringLiteral("10"));
    s.setText(4, 1, QStringLiteral("123456"));
    s.setText(4, 2, QStringLiteral("2025.03.11"));  // no rate that day: asked for
    s.setText(4, 4, QStringLiteral("20"));
    s.setText(3, 1, QStringLiteral("999"));
    s.setText(3, 2, QStringLiteral("2025.03.10"));
    s.setText(3, 4, QStringLiteral("10"));
    const QString path = work_.filePath(QStringLiteral("lapas.xlsx"));
    book.save(path);
    bank::TfIplaukosLK w(bank::ImportMode::Sheet, dataFolder(), work_.path(), pdbPath());
    w.progress = [] { return std::unique_ptr<core::WorkProgress>(); };
    int asked = 0;
    // Fills in and accepts the rate dialog in the user's place, typing the rate with a decimal
    // comma, and counts how often it is asked for.
    w.askRate = [&asked](core::TValiutDlg &d) {
        ++asked;
        d.Edit2->clear();
        QTest::keyClicks(d.Edit2, QStringLiteral("1,25"));
        QTest::mouseClick(d.OKBtn, Qt::LeftButton);
    };
    w.show();
    EXPECT_FALSE(w.newFormatBox()->isVisible());
    // -1 means that this mode has no income account column, so the value must not be used as a
    // column number.
    EXPECT_EQ(w.model()->accountColumn(), -1);
    QTest::keyClicks(w.methodEdit(), QStringLiteral("3"));
    QTest::keyClicks(w.fileEdit(), path);
    QTest::mouseClick(w.readButton(), Qt::LeftButton);
    ASSERT_EQ(w.model()->rowCount(), 2);
    // Row 2 finds the stored rate of 1.08 and row 4 finds none, so one question is asked.
    EXPECT_EQ(asked, 1);  // the rate of 2025.03.11, typed while reading
    EXPECT_GT(w.model()->rows().at(1).Vkursas, 0.0);
    EXPECT_EQ(w.errorLines()->toPlainText(), QStringLiteral("Klaidingas klientas: 999"));
    // Shown for the dollar method; the bank test, with method 1, expects it hidden.
    EXPECT_TRUE(w.warningLabel()->isVisible());
    QTest::mouseClick(w.confirmBox(), Qt::LeftButton);
    ASSERT_TRUE(w.confirmBox()->isChecked());
    QTest::mouseClick(w.formButton(), Qt::LeftButton);
    // The box was ticked by hand, and forming with a foreign currency method takes the tick off.
    // Both receipts are stored, but Buh1.db gets no rows.
    EXPECT_FALSE(w.confirmBox()->isChecked());
    EXPECT_EQ(count("ipl1.db"), 2);
    EXPECT_EQ(count("Buh1.db"), 0);
}

}  // namespace
