// The VBAM import window as a user works it: method and file typed, the
// file read, a row unticked with the mouse, a code typed on the codes page,
// the payments formed and the window closed.
#include "bank/ui/bank_module.h"
#include "bank/ui/vbam_window.h"

#include "payments/payments_fixture.h"

#include "core/ui/form_registry.h"
#include "core/widgets/pick_list.h"
#include "core/widgets/sort_grid.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gmock/gmock.h>

namespace {

// Takes the window through its two jobs. The first test reads a file into staged rows, unticks
// one, adds a payment code and forms the rest, after which the window closes itself. The second
// works only on the two code pages, where a key opens a pick list and the choice is written
// straight to the code table. Payment and receipt codes share the same functions and are told
// apart by a kind, 1 or 2. The pick list is a single window shared by both pages, so the second
// test destroys it at the end.
class VbamWindowTest : public paytest::PaymentsFixture {};

TEST_F(VbamWindowTest, ReadUntickFormAndClose) {
    core::session().workFolder = work_.path();
    bank::BankModule().registerWindows(core::FormRegistry::instance());
    add("mokejim.db", {{"mkod", 3}, {"bsask", "2710"}, {"asask", "LT003"}});
    add("Pirktiek.db", {{"Tpkodas", 602}, {"TPav", "UAB Avansas"}, {"Ikodas", "222"}, {"Ksask4", "2440"}});
    const QString path = work_.filePath(QStringLiteral("vbam.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Fields are split by '|': the first, 222, finds the supplier through Ikodas, the third is
        // a date with a two-digit year, the sixth is the invoice number and the ninth the amount.
        // The amounts 30 and 20 differ, so the final sum shows which row was formed.
        f.write("222|502|24.06.10|70440||AVANSAS|||30|||||\r\n222|503|24.06.11|70440||AVANSAS|||20|||||\r\n");
    }
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfImportVBAM"), nullptr);
    auto *w = qobject_cast<bank::TfImportVBAM *>(opened.data());
    ASSERT_NE(w, nullptr);
    w->progress = nullptr;
    w->show();
    QTest::keyClicks(w->methodEdit(), QStringLiteral("3"));
    QTest::keyClicks(w->fileEdit(), path);
    // "AVANSAS" stands in the supplier's invoice number.
    QTest::mouseClick(w->invoiceNumberButton(), Qt::LeftButton, {}, QPoint(5, w->invoiceNumberButton()->height() / 2));
    EXPECT_TRUE(w->invoiceNumberButton()->isChecked());
    QTest::mouseClick(w->readButton(), Qt::LeftButton);
    // On a wrong row count, the window's error text and the messages shown are printed, since they
    // tell why lines were refused.
    ASSERT_EQ(w->model()->rowCount(), 2) << w->errorsText()->toPlainText().toStdString() << prompter.texts().join(" | ").toStdString();
    EXPECT_EQ(w->model()->index(0, 3).data().toString(), QStringLiteral("UAB Avansas"));
    w->grab().save(QStringLiteral("/tmp/bank72_TfImportVBAM.png"));

    // The second row unticked with a click on its box.
    QTableView *grid = w->grid();
    const QRect cell = grid->visualRect(w->model()->index(1, 6));
    // The tick box sits at the left of column 6, so a click in the middle of the cell could miss
    // it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    EXPECT_FALSE(w->model()->rows().at(1).Formuoti);

    // A payment code typed on its page.
    w->pages()->setCurrentWidget(w->paymentCodesGrid());
    QTableView *codes = w->paymentCodesGrid();
    codes->setFocus();
    // No code has been stored yet, so row 0 is the blank row in which a new one is entered.
    codes->setCurrentIndex(w->paymentCodes()->index(0, 0));
    QTest::keyClick(codes, Qt::Key_F2);
    auto *editor = codes->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("V1"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor's value is committed through the event queue; without this turn of the loop the
    // code table would still be empty when it is read.
    QCoreApplication::processEvents();  // the delegate commits queued
    EXPECT_EQ(bank::ReadVbamCodes(dataFolder(), 1).size(), 1);
    w->grab().save(QStringLiteral("/tmp/bank72_TfImportVBAM_codes.png"));

    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());
    EXPECT_EQ(count("mok1.db"), 1);
    // 30.00 is the first row alone; the unticked 20.00 is not in it.
    EXPECT_DOUBLE_EQ(amount("mok1.db", {1}, "Suma"), 30.00);
}

}  // namespace

// '+' in "Mokėjimo kodas" of the payment codes lists the standing payments,
// '*' typed into the receipt codes' cell editor the standing receipts; the
// chosen code is the row's translation.
TEST_F(VbamWindowTest, CodePagesPickTheStandingCodes) {
    core::session().workFolder = work_.path();
    bank::BankModule().registerWindows(core::FormRegistry::instance());
    // Pozymis divides the standing codes: K1 with 1 is a payment, R1 with 2 a receipt. One of each
    // lets the row counts below prove that a page offers only its own kind.
    add("pastmok.db", {{"Pozymis", 1}, {"Kodas", "K1"}, {"Turinys", "Ryšiai"}, {"Bsask", "6810"}});
    add("pastmok.db", {{"Pozymis", 2}, {"Kodas", "R1"}, {"Turinys", "Nuoma"}, {"Bsask", "5000"}});
    // Both rows are stored before the window opens, with a bank code and no translation yet, so
    // any translation found later came from the pick list.
    bank::SaveVbamCode(dataFolder(), 1, bank::VbamCode{QStringLiteral("V1"), QString()});
    bank::SaveVbamCode(dataFolder(), 2, bank::VbamCode{QStringLiteral("V2"), QString()});
    auto *w = qobject_cast<bank::TfImportVBAM *>(core::FormRegistry::instance().open(QStringLiteral("TfImportVBAM"), nullptr));
    ASSERT_NE(w, nullptr);
    // Nothing is formed here and so nothing closes the window; the test owns it.
    std::unique_ptr<QWidget> owner(w);
    w->show();

    w->pages()->setCurrentWidget(w->paymentCodesGrid());
    QTableView *codes = w->paymentCodesGrid();
    codes->setFocus();
    // Column 1 is the translation, the cell that the chosen code fills.
    codes->setCurrentIndex(codes->model()->index(0, 1));
    QTest::keyClick(codes, Qt::Key_Plus, Qt::KeypadModifier);
    // The reference stays good for the second page too, since the same window is reused there and
    // only its kind changes, from 20 to 41.
    core::TPoFPasirink &pick = core::pickListWindow();
    ASSERT_TRUE(pick.isVisible());
    EXPECT_EQ(pick.kind(), 20);
    ASSERT_EQ(pick.model()->rowCount(), 1);  // the standing receipt is not offered
    pick.chooseCurrent();
    QCoreApplication::processEvents();
    ASSERT_EQ(bank::ReadVbamCodes(dataFolder(), 1).size(), 1);
    EXPECT_EQ(bank::ReadVbamCodes(dataFolder(), 1).first().code, QStringLiteral("K1"));

    w->pages()->setCurrentWidget(w->receiptCodesGrid());
    QTableView *receipts = w->receiptCodesGrid();
    receipts->setFocus();
    receipts->setCurrentIndex(receipts->model()->index(0, 1));
    QTest::keyClick(receipts, Qt::Key_F2);
    auto *editor = receipts->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    // 'X' is taken by the open editor as plain text, while '*' opens the list from inside it. The
    // code chosen then replaces what was typed: R1 is stored, not XR1.
    QTest::keyClicks(editor, QStringLiteral("X*"));
    ASSERT_TRUE(pick.isVisible());
    EXPECT_EQ(pick.kind(), 41);
    ASSERT_EQ(pick.model()->rowCount(), 1);
    pick.chooseCurrent();
    QCoreApplication::processEvents();
    EXPECT_EQ(bank::ReadVbamCodes(dataFolder(), 2).first().code, QStringLiteral("R1"));
    // The typed "X" went nowhere; Escape leaves a code as it is.
    receipts->setCurrentIndex(receipts->model()->index(0, 1));
    // This time no editor is open: the key goes to the grid itself and has to open the same list.
    QTest::keyClick(receipts, Qt::Key_Asterisk);
    ASSERT_TRUE(pick.isVisible());
    // Sent to the list's own grid, which handles the keys while the list is showing.
    QTest::keyClick(pick.grid(), Qt::Key_Escape);
    EXPECT_FALSE(pick.isVisible());
    EXPECT_EQ(bank::ReadVbamCodes(dataFolder(), 2).first().code, QStringLiteral("R1"));
    w->grab().save(QStringLiteral("/tmp/spd72_TfImportVBAM_receipt_codes.png"));
    // The shared list would otherwise outlive this test. It goes last because pick refers to it
    // and cannot be used afterwards.
    core::destroyPickListWindow();
}
