// The supplier payment windows as a user works them: the debts calculated
// from the date edit, the amounts typed and copied with the keypad's '+',
// the payments formed, the settings saved.
#include "bank/ui/bank_module.h"
#include "bank/ui/debit_orders_window.h"
#include "bank/ui/supplier_payment_windows.h"

#include "payments/payments_fixture.h"

#include "core/ui/form_registry.h"
#include "platform/db/folder.h"
#include "platform/ini/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gmock/gmock.h>

namespace {

// Runs four windows on one set of books: one supplier with two open invoices and one payment
// method. Calculating the debts stores them in a table of the company's data folder, and the
// payment window later loads its rows from there, so the calculation has to come first. The
// settings window and the debit orders window write what was typed to the .pdb file, which the
// tests read back. Windows are opened by name through the form registry, so their registration and
// the session's work folder are set up before each test.
class SupplierPaymentWindowsTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        // The registry's open() takes only a name and a parent, so a window cannot be handed its
        // folders there; the session has to be filled in beforehand.
        core::session().workFolder = work_.path();
        bank::BankModule().registerWindows(core::FormRegistry::instance());
        add("mokejim.db", {{"mkod", 3}, {"Koment", "Bankas 3"}, {"bsask", "2710"}, {"LastNum", 57}});
        add("Pirktiek.db", {{"Tpkodas", 501}, {"TPav", "UAB Tiekėjas"}});
        // The invoices AB1 of 300.00 and AB2 of 200.00 belong to the same supplier, which gives
        // one debt of 500.00. Both dates lie before the 2024.06.30 used for the calculation, so
        // both count.
        for (auto [n, date, sum] : {std::tuple{1, "2024.05.02", 300.00}, std::tuple{2, "2024.05.20", 200.00}})
            add("pirknyg1.db", {{"FaktNr", n}, {"FaktD", date}, {"TpKodas", 501}, {"TFaktNr", QStringLiteral("AB%1").arg(n)},
                                {"BSask", "4430"}, {"Suma", sum}, {"Vsuma", sum}, {"TPoz", "T"}});
    }
};

TEST_F(SupplierPaymentWindowsTest, DebtsCalculatedFromTheDateEdit) {
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfTiekSkolos"), nullptr);
    auto *w = qobject_cast<bank::TfTiekSkolos *>(opened.data());
    ASSERT_NE(w, nullptr);
    w->progress = nullptr;
    w->show();
    EXPECT_FALSE(w->templateEdit()->isVisible());
    // A check box reacts only over its indicator and label, and the centre of a wide one may be
    // empty space. Five pixels from the left edge, at half height, hits the indicator.
    QTest::mouseClick(w->templateBox(), Qt::LeftButton, {}, QPoint(5, w->templateBox()->height() / 2));
    EXPECT_TRUE(w->templateEdit()->isVisible());
    // Clicked again, so that the calculation below runs without the template.
    QTest::mouseClick(w->templateBox(), Qt::LeftButton, {}, QPoint(5, w->templateBox()->height() / 2));
    w->grab().save(QStringLiteral("/tmp/bank72_TfTiekSkolos.png"));
    w->excelBox()->setChecked(true);
    QList<bank::SupplierDebt> listed;
    // The listing is caught in memory in place of being written out, which lets the test examine
    // the very rows the window passed on.
    w->writeList = [&](const QList<bank::SupplierDebt> &rows) {
        listed = rows;
        return QString();
    };
    w->dateEdit()->setFocus();
    w->dateEdit()->selectAll();
    QTest::keyClicks(w->dateEdit(), QStringLiteral("2024.06.30"));
    // No button is pressed: Enter in the date edit starts the calculation, and it has finished
    // when the key call returns.
    QTest::keyClick(w->dateEdit(), Qt::Key_Return);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed.first().Tpkodas, 501);
    EXPECT_DOUBLE_EQ(listed.first().Skola, 500.00);
    EXPECT_EQ(listed.first().name, QStringLiteral("UAB Tiekėjas"));
    // Stored in the company's data folder, none in the station's work folder.
    EXPECT_EQ(testsupport::RowCount(dataFolder(), QString::fromLatin1(bank::kSupplierDebtTable)), 1);
    EXPECT_FALSE(db::Folder::tableExists(work_.path(), QString::fromLatin1(bank::kSupplierDebtTable)));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());  // the window closes when the debts are stored
}

TEST_F(SupplierPaymentWindowsTest, AmountCopiedWithTheKeypadPlusAndFormed) {
    // The window shows stored debts and calculates none itself, so the table has to be filled
    // before it opens.
    bank::CalculateDebts(dataFolder(), {QStringLiteral("2024.06.30"), {}, {}});
    auto *w = qobject_cast<bank::TfEkstraMokejim *>(core::FormRegistry::instance().open(QStringLiteral("TfEkstraMokejim"), nullptr));
    ASSERT_NE(w, nullptr);
    // Forming leaves this window open, unlike the debt and debit order windows, so the test has to
    // delete it.
    std::unique_ptr<QWidget> owner(w);
    w->progress = nullptr;
    w->show();
    EXPECT_EQ(w->debtTotalEdit()->text().trimmed(), QStringLiteral("500.00"));
    EXPECT_EQ(w->model()->rows().first().Pozymis, true);  // every row starts ticked
    w->methodEdit()->setFocus();
    w->methodEdit()->clear();
    QTest::keyClicks(w->methodEdit(), QStringLiteral("3"));
    QTest::keyClick(w->methodEdit(), Qt::Key_Return);  // Enter moves on as Tab does
    EXPECT_EQ(w->methodLabel()->text(), QStringLiteral("Bankas 3"));
    w->dateEdit()->setText(QStringLiteral("2024.06.10"));

    // The keypad's '+' in the amount column copies the debt.
    const QModelIndex pay = w->model()->index(0, bank::DebtRowsModel::ColPay);
    w->grid()->setCurrentIndex(pay);
    QTest::keyClick(w->grid(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(w->model()->rows().first().MokSuma, 500.00);
    // Typed over: 400, taken with Enter.
    w->grid()->setFocus();
    // The first digit opens the cell editor and becomes its first character. The remaining digits
    // have to go to that editor, a child of the grid's viewport, giving "4" and then "400".
    QTest::keyClick(w->grid(), Qt::Key_4);
    auto *editor = w->grid()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("00"));
    EXPECT_EQ(editor->text(), QStringLiteral("400"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the delegate commits on the next turn of the loop
    EXPECT_DOUBLE_EQ(w->model()->rows().first().MokSuma, 400.00);
    // The release alone is sent, and it is enough to trigger the copying. Here '+' acts on all
    // rows, while in the grid it fills just the current one.
    QTest::keyRelease(w->payTotalEdit(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_DOUBLE_EQ(w->model()->rows().first().MokSuma, 500.00);  // all amounts the whole debt
    // The copy above has put 500.00 back, so the part payment of 400.00 is set again before
    // forming.
    w->model()->setData(w->model()->index(0, bank::DebtRowsModel::ColPay), QStringLiteral("400"), Qt::EditRole);

    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    EXPECT_THAT(prompter.texts().join("\n").toStdString(), testing::HasSubstr("Suformuota mokėjimų: 1"));
    EXPECT_EQ(count("mok1.db"), 1);
    // 400.00 is more than either invoice, so the one payment has to be split over both: two lines
    // under one header.
    EXPECT_EQ(count("mok2.db"), 2);
    // The amount is cleared once it has been formed, while the row itself stays in the list.
    EXPECT_DOUBLE_EQ(w->model()->rows().first().MokSuma, 0.00);
    const QImage png = w->grab().toImage();
    png.save(QStringLiteral("/tmp/bank72_TfEkstraMokejim.png"));
}

TEST_F(SupplierPaymentWindowsTest, SettingsSavedWithGerai) {
    auto *w = qobject_cast<bank::TfEkstraParam *>(core::FormRegistry::instance().open(QStringLiteral("TfEkstraParam"), nullptr));
    ASSERT_NE(w, nullptr);
    QPointer<QWidget> guard(w);
    w->show();
    w->activateWindow();
    // focusWidget() gives null while no window of the application is active, so the focus checks
    // below would fail without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->dateEdit()->setFocus();
    w->dateEdit()->clear();
    QTest::keyClicks(w->dateEdit(), QStringLiteral("2024.06.10"));
    QTest::keyClick(w->dateEdit(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->methodEdit());
    QTest::keyClicks(w->methodEdit(), QStringLiteral("3"));
    QTest::keyClick(w->methodEdit(), Qt::Key_Down);
    QTest::keyClicks(w->commentEdit(), QStringLiteral("Prekes"));
    QTest::keyClick(w->commentEdit(), Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w->methodEdit());
    w->grab().save(QStringLiteral("/tmp/bank72_TfEkstraParam.png"));
    w->recordOk();
    // Opened after recordOk(), so that it reads the values just written.
    ini::IniFile f(pdbPath());
    EXPECT_EQ(f.readString(QStringLiteral("EkstraPavedimai"), QStringLiteral("Data")), QStringLiteral("2024.06.10"));
    EXPECT_EQ(f.readString(QStringLiteral("EkstraPavedimai"), QStringLiteral("MokBudas")), QStringLiteral("3"));
    EXPECT_EQ(f.readString(QStringLiteral("EkstraPavedimai"), QStringLiteral("Komentaras")), QStringLiteral("Prekes"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

}  // namespace

namespace {

// Two invoices of one client, 100.00 and 50.00, are listed for a period; one is unticked and the
// other formed.
TEST_F(SupplierPaymentWindowsTest, DebitOrdersListedTickedAndFormed) {
    add("pard1.db", {{"FaktNr", 601}, {"FaktD", "2024.06.05"}, {"TpKodas", paytest::kClient}, {"TPav", "UAB Klientas"},
                     {"BSask", "2410"}, {"Suma", 100.00}, {"Vsuma", 100.00}, {"TPoz", "T"}});
    add("pard1.db", {{"FaktNr", 602}, {"FaktD", "2024.06.07"}, {"TpKodas", paytest::kClient}, {"TPav", "UAB Klientas"},
                     {"BSask", "2410"}, {"Suma", 50.00}, {"Vsuma", 50.00}, {"TPoz", "T"}});
    QPointer<QWidget> opened = core::FormRegistry::instance().open(QStringLiteral("TfIplFormav"), nullptr);
    auto *w = qobject_cast<bank::TfIplFormav *>(opened.data());
    ASSERT_NE(w, nullptr);
    w->progress = nullptr;
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Debeto mokėjimo pavedimai "));
    EXPECT_EQ(w->numberEdit()->text(), QStringLiteral("1"));
    // The period edit needs the focus first, because it is leaving the field that builds the list.
    w->periodEdit()->setFocus();
    QTest::keyClicks(w->periodEdit(), QStringLiteral("2024.06.01-2024.06.30"));
    QTest::keyClick(w->periodEdit(), Qt::Key_Return);  // left: the list made
    ASSERT_EQ(w->model()->rowCount(), 2);
    w->grab().save(QStringLiteral("/tmp/bank72_TfIplFormav.png"));
    EXPECT_EQ(w->toolbarState()[core::ActionSpausdinti], 1);
    const core::PageDescription pages = w->PrintList(work_.filePath(QStringLiteral("debetas.pdf")));
    const std::string dump = pages.dump().toStdString();
    // The two spaces before the colon are expected: the window's title itself ends in a space.
    EXPECT_NE(dump.find("Debeto mokėjimo pavedimai  : 2024.06.01-2024.06.30"), std::string::npos);
    EXPECT_NE(dump.find("Iš viso:"), std::string::npos);
    // The list is printed before anything is unticked, so the total is 100.00 + 50.00.
    EXPECT_NE(dump.find("150.00"), std::string::npos);
    // The second invoice unticked with the mouse.
    const QRect cell = w->grid()->visualRect(w->model()->index(1, bank::DebitRowsModel::ColTicked));
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, cell.center());
    // The second click is made only if the first missed the box. Made without the test, it would
    // tick the row again after a first click that had worked.
    if (w->model()->rows().at(1).Tvirtinti)  // the style's check box sits left in the cell
        QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 8, cell.center().y()));
    EXPECT_FALSE(w->model()->rows().at(1).Tvirtinti);
    w->methodEdit()->setFocus();
    QTest::keyClicks(w->methodEdit(), QStringLiteral("1"));
    QTest::keyClick(w->methodEdit(), Qt::Key_Return);
    // Selected first, so that 100 replaces the proposed 1 and is not joined to it.
    w->numberEdit()->selectAll();
    QTest::keyClicks(w->numberEdit(), QStringLiteral("100"));
    QTest::mouseClick(w->formButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull());  // a forming closes the window
    // One receipt with one line: the unticked invoice 602 was left out.
    EXPECT_EQ(count("ipl1.db"), 1);
    EXPECT_EQ(count("ipl2.db"), 1);
    ini::IniFile f(pdbPath());
    // The number is kept as typed, 100, and not moved on to 101.
    EXPECT_EQ(f.readInteger(QStringLiteral("DebetoPavedimai"), QStringLiteral("Numeris"), 0), 100);
    EXPECT_EQ(f.readString(QStringLiteral("DebetoPavedimai"), QStringLiteral("Laikotarpis")),
              QStringLiteral("2024.06.01-2024.06.30"));
}

}  // namespace
