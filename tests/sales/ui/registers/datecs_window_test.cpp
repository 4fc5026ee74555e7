/*
 * Rings up a three-line invoice through the two DATECS register windows, with a simulator in place
 * of the device. A test opens an invoice whose register kind picks the window, presses Alt+K, and
 * works the modal window from a timer queued before the key. What happened is then read from three
 * places: the simulator's journal of register calls, the messages gathered by the prompter, and
 * the receipt fields of the invoice and its model. The windows are shared objects that outlive a
 * receipt, so TearDown has to release them before the next test.
 */
#include "sales/invoice_fixture.h"
#include "sales/registers/receipt_test_lines.h"

#include "core/open_request.h"
#include "core/program_settings.h"
#include "platform/devices/simulator.h"
#include "platform/ini/ini_file.h"
#include "sales/open_requests.h"
#include "sales/ui/datecs_windows.h"
#include "sales/ui/invoice_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest/QTest>

namespace {

using sales::LineRow;

// Takes the name first, so that the table below reads like an invoice, and passes the values on in
// ReceiptLine's order, which starts with the code. Nothing is calculated here: the sum and VAT
// given must already agree with price, quantity and percentage, as 2 x 10.00 = 20.00 and 21 % of
// it = 4.20.
LineRow dwLine(const QString &name, int code, int vat, double price, double qty, double proc, double sum,
             double vatSum) {
    return salestest::ReceiptLine(code, name, vat, price, qty, proc, sum, vatSum);
}

// The worked invoice: 12.10 x 2 (10.00 + 21 %), 1.50 x 4, 5.00 less 10 % =
// 4.50: 34.70. Its VAT codes 21, 0 and 15 are outside DATECS' 1-7.
const QList<LineRow> kDwLines{dwLine(QStringLiteral("Šokoladas Karūna"), 1, 21, 10.00, 2, 0, 20.00, 4.20),
                              dwLine(QStringLiteral("Duona"), 2, 0, 1.50, 4, 0, 6.00, 0),
                              dwLine(QStringLiteral("Žurnalas"), 3, 15, 5.00, 1, -10, 4.50, 0.59)};

// The journal of one printed receipt before payment. Prices are sent with VAT, so 10.00 goes out
// as 12.1, and the discounted line goes out at 4.5 with its percentage as a text line after it.
// The first two entries open the port and are absent when the kept window prints again. The 1 that
// leads the sale calls is the register number, which the settings page can change.
const QStringList kDatecsReceipt{
    R"(Open(1, "4800,n,8,1"))",
    "init()",
    R"(Pardavimas(1, "Šokoladas Karūna", 12.1, "2", 21, 1, 1))",
    R"(Pardavimas(1, "Duona", 1.5, "4", 0, 1, 1))",
    R"(Pardavimas(1, "Žurnalas", 4.5, "1", 15, 1, 1))",
    R"(Txt(1, "Nuolaida: 10%"))",
    "EkaSbtl(1)",
};

// Shares one simulator between the windows and the checks: whatever a window sends to the register
// ends up in the journal of sim_, and the answers a test sets in sim_ must be there before the
// window asks for them.
class DatecsWindows : public salestest::InvoiceFixture {
protected:
    // The three VAT codes match those of kDwLines: 21 is added on top of the price, 0 adds nothing
    // and 15 is already contained in it. Without these rows the amounts in the lines would have no
    // rates behind them.
    void SetUp() override {
        InvoiceFixture::SetUp();
        setVat(21, 21, 0);
        setVat(0, 0, 0);
        setVat(15, 0, 15);
        core::companySettings().currencySign = "EUR";
        core::companySettings().company.Pard_Kain = 2;
        // The clock stands still because the receipt date written to the invoice is compared with
        // 2024.03.15.
        core::setClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    }
    // Releasing a kept window may still call the register (EkaOn, then Close), so it happens here,
    // while sim_ and factory_ exist and before the base fixture is taken down.
    void TearDown() override {
        sales::TFDATECS::releaseShared();
        sales::TFDATECS_FP550::releaseShared();
        InvoiceFixture::TearDown();
    }
    // Updates the row of this code and inserts one when the update reports failure, so it works
    // whether or not the base fixture brought the code. The first rate is VAT on top of the price,
    // the second VAT contained in it.
    void setVat(int code, double pr1, double pr2) {
        const testsupport::FieldValues values{{"PVMKod", code}, {"PVMPr1", pr1}, {"PVMPr2", pr2}};
        if (!testsupport::UpdateRow(dataFolder(), "pvm.db", {code}, values))
            testsupport::InsertRow(dataFolder(), "pvm.db", values);
    }
    // Kind 3 leads Alt+K to TFDATECS and kind 5 to TFDATECS_FP550. The lines go straight into the
    // model, without typing, and the wait for exposure lets the window be on screen before keys
    // are sent to it.
    std::unique_ptr<sales::TPardavimas> invoiceWindow(int kind) {
        core::companySettings().KasosAparatas = kind;
        core::OpenRequest req(QString::fromLatin1(sales::kInvoiceWindowClass));
        req.NewRecordRequested = true;
        auto inv = std::make_unique<sales::TPardavimas>(req);
        // The unique_ptr owns the window; deletion on close as well would free it twice.
        inv->setAttribute(Qt::WA_DeleteOnClose, false);
        inv->model().setLines(kDwLines);
        inv->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(inv.get()));
        return inv;
    }
    // Alt+K in the invoice with the steps run on the modal window it opens.
    template <class W>
    bool altK(sales::TPardavimas &inv, const std::function<void(W *)> &steps) {
        bool ran = false;
        // The timer has to be queued before the key: the modal window runs its own event loop
        // inside keyClick, and that loop is what fires the timer. The steps must therefore also
        // end the window, or keyClick does not return.
        QTimer::singleShot(0, [&] {
            auto *dlg = dynamic_cast<W *>(QApplication::activeModalWidget());
            // A failed ASSERT leaves just this lambda, not the test. `ran` then stays false, which
            // the caller's EXPECT_TRUE reports.
            ASSERT_NE(dlg, nullptr);
            steps(dlg);
            ran = true;
        });
        QTest::keyClick(inv.Edit1, Qt::Key_K, Qt::AltModifier);
        return ran;
    }

    // Declared before factory_, which holds its address, so the simulator is built first and
    // destroyed last.
    devices::Simulator sim_;
    devices::ScopedFactory factory_{&sim_};
};

TEST_F(DatecsWindows, AltKPrintsTheInvoiceAndACardPaymentWritesTheNumbersBack) {
    // The second field of the answer returns to the invoice as register number 7 and the fifth as
    // receipt number 123.
    sim_.datecsPaymentAnswer = "OK;7;0;0;123;";
    auto inv = invoiceWindow(3);
    EXPECT_TRUE(altK<sales::TFDATECS>(*inv, [&](sales::TFDATECS *w) {
        EXPECT_EQ(w->windowTitle(), "Spausdinti čekį per DATECS kasos aparatą");
        EXPECT_EQ(w->PageControl1->currentIndex(), 0);
        // Before printing there is no receipt to cancel or pay, so these controls are off and the
        // label shows its caption where the amount will stand.
        EXPECT_FALSE(w->BitBtnAnuliuoti->isEnabled());
        EXPECT_FALSE(w->BitBtnKortele->isEnabled());
        EXPECT_FALSE(w->EditMoketi->isEnabled());
        EXPECT_EQ(w->LabelSuma->text(), "SUMA");
        QTest::mouseClick(w->BitBtnSpausdinti, Qt::LeftButton);
        EXPECT_EQ(w->LabelSuma->text(), "34.70 EUR");
        EXPECT_EQ(w->ProgressBar1->value(), 4);  // three lines and the subtotal of five steps
        EXPECT_TRUE(w->BitBtnKortele->isEnabled());
        // A card payment needs no typed amount and is ready at once; the cash button is still off
        // while EditMoketi is empty.
        EXPECT_FALSE(w->BitBtnMoketi->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), w->EditMoketi);
        // The picture is taken just when TARVEL_SHOTS names a folder; no check depends on it.
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + "/TFDATECS.png");
        QTest::mouseClick(w->BitBtnKortele, Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
    }));
    // Each line's refusal names its goods and code and where the codes are set.
    ASSERT_EQ(prompter_.texts().size(), 3);
    // Codes 21, 0 and 15 give one message each, yet the receipt is still printed: the journal
    // below holds all three sales with their codes unchanged.
    EXPECT_EQ(prompter_.texts()[0], "PVM mokesčio kodas gali būti 1-7: prekės „Šokoladas Karūna“ PVM kodas 21. Kasos aparato mokesčių grupės "
                          "atitinka PVM tarifų kodus 1–7 („Žodynai“ → „PVM tarifai“); prekės PVM kodas nurodomas jos "
                          "kortelėje arba sąskaitos eilutėje.");
    for (const QString &t : prompter_.texts()) EXPECT_TRUE(t.startsWith("PVM mokesčio kodas gali būti 1-7: prekės „"));
    // The card payment carries the whole total. Anuliuoti and EkaOn follow it here just as they
    // follow a cash payment or Escape, so the pair alone does not mean that a receipt was
    // cancelled.
    EXPECT_EQ(sim_.journal(), (kDatecsReceipt + QStringList{"Kortele(1, 34.7)", "Anuliuoti(1)", "EkaOn(1)"}));
    EXPECT_EQ(inv->EditKasosNr->text(), "7");
    EXPECT_EQ(inv->EditCekisNr->text(), "123");
    EXPECT_EQ(inv->EditCekisData->text(), "2024.03.15");
    // The header is checked beside the edits, since text shown in the window would not prove that
    // the model took the numbers.
    EXPECT_EQ(inv->model().header.KasosNr, 7);
    EXPECT_EQ(inv->model().header.CekisNr, 123);
}

// Runs three stages on one shared window: a receipt left unpaid, a second one paid in cash, and
// the release that closes the port.
TEST_F(DatecsWindows, TheWindowIsKeptForTheNextReceiptWhichIsPaidInCashByKeys) {
    sim_.datecsPaymentAnswer = "OK;2;0;0;56;";
    auto inv = invoiceWindow(3);
    // The first receipt closed by Escape before paying.
    EXPECT_TRUE(altK<sales::TFDATECS>(*inv, [&](sales::TFDATECS *w) {
        QTest::mouseClick(w->BitBtnSpausdinti, Qt::LeftButton);
        QTest::keyClick(w->EditMoketi, Qt::Key_Escape);
    }));
    // No payment call stands between the subtotal and Anuliuoti: Escape drops the printed receipt.
    EXPECT_EQ(sim_.journal(), (kDatecsReceipt + QStringList{"Anuliuoti(1)", "EkaOn(1)"}));
    sim_.clear();
    // The pointer is still set after the window closed, and the second Alt+K must bring up this
    // same object.
    sales::TFDATECS *first = sales::TFDATECS::shared();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(altK<sales::TFDATECS>(*inv, [&](sales::TFDATECS *w) {
        EXPECT_EQ(w, first);
        EXPECT_TRUE(w->BitBtnSpausdinti->isEnabled());  // shown afresh
        EXPECT_EQ(w->LabelSuma->text(), "SUMA");
        QTest::mouseClick(w->BitBtnSpausdinti, Qt::LeftButton);
        // The comma becomes a point. 34.69 is one cent below 34.70, so the label keeps its caption
        // and shows no change.
        QTest::keyClicks(w->EditMoketi, "34,69");
        EXPECT_EQ(w->EditMoketi->text(), "34.69");
        EXPECT_EQ(w->LabelGraza->text(), "GRĄŽA");
        QTest::keyClick(w->EditMoketi, Qt::Key_Return);  // refused: too little
        EXPECT_TRUE(w->isVisible());
        // Backspace takes off the 9, the x is refused and the 9 is accepted, which leaves 34.69 as
        // before.
        QTest::keyClick(w->EditMoketi, Qt::Key_Backspace);
        QTest::keyClicks(w->EditMoketi, "x9");
        EXPECT_EQ(w->EditMoketi->text(), "34.69");
        QTest::keyClick(w->EditMoketi, Qt::Key_Backspace);
        QTest::keyClicks(w->EditMoketi, "8");
        EXPECT_EQ(w->LabelGraza->text(), "GRĄŽA");
        // Selecting all lets the typed 50 replace the old amount: 50.00 - 34.70 = 15.30 of change.
        QTest::keyClick(w->EditMoketi, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->EditMoketi, "50");
        EXPECT_EQ(w->LabelGraza->text(), "15.30 EUR");
        QTest::keyClick(w->EditMoketi, Qt::Key_Return);
        EXPECT_FALSE(w->isVisible());
    }));
    // No second port opening.
    EXPECT_EQ(sim_.journal(), (kDatecsReceipt.mid(2) + QStringList{"Grynais(1, 50)", "Anuliuoti(1)", "EkaOn(1)"}));
    EXPECT_EQ(inv->EditCekisNr->text(), "56");
    sim_.clear();
    sales::TFDATECS::releaseShared();  // program end
    // The port stayed open between the receipts; Close appears with the release of the window.
    EXPECT_EQ(sim_.journal(), (QStringList{"EkaOn(1)", "Close()"}));
}

// Settings are saved first and cash is put in afterwards within the same showing, so the journal
// also proves that a new register number applies at once.
TEST_F(DatecsWindows, CashPutIntoTheRegisterAndSettingsSavedFromTheirPages) {
    auto inv = invoiceWindow(3);
    EXPECT_TRUE(altK<sales::TFDATECS>(*inv, [&](sales::TFDATECS *w) {
        w->PageControl1->setCurrentIndex(2);
        w->SpinEditAparatas->setFocus();
        // Without selecting first, the typed 4 would be added to the number already there.
        w->SpinEditAparatas->selectAll();
        QTest::keyClicks(w->SpinEditAparatas, "4");
        QTest::keyClick(w->SpinEditAparatas, Qt::Key_Tab);
        QTest::keyClicks(w->MemoVirsus, "UAB Pavyzdys");
        QTest::keyClick(w->MemoVirsus, Qt::Key_Return);
        QTest::keyClicks(w->MemoVirsus, "Vilnius, Gedimino 1");
        w->CheckSpecializuotas->setFocus();
        QTest::keyClick(w->CheckSpecializuotas, Qt::Key_Space);
        QTest::mouseClick(w->ButtonIssaugoti, Qt::LeftButton);
        w->PageControl1->setCurrentIndex(1);
        EXPECT_FALSE(w->BitBtnIdejimas->isEnabled());
        QTest::keyClicks(w->EditSuma, "25,5x0");  // "," and letters refused here
        // Unlike EditMoketi, this field drops a comma and does not turn it into a point, so 25,5x0
        // leaves 2550. Two Backspaces make it 25, and .5 brings it to 25.5.
        EXPECT_EQ(w->EditSuma->text(), "2550");
        QTest::keyClick(w->EditSuma, Qt::Key_Backspace);
        QTest::keyClick(w->EditSuma, Qt::Key_Backspace);
        QTest::keyClicks(w->EditSuma, ".5");
        EXPECT_TRUE(w->BitBtnIdejimas->isEnabled());
        QTest::mouseClick(w->BitBtnIdejimas, Qt::LeftButton);
        EXPECT_FALSE(w->isVisible());
    }));
    // The first two entries open the port and are skipped. Both calls carry 4, the number saved a
    // moment earlier.
    EXPECT_EQ(sim_.journal().mid(2), (QStringList{R"(Idejimas(4, "25.5"))", "EkaOn(4)"}));
    const ini::IniFile f(core::programIniPath());
    EXPECT_EQ(f.readString("Datecs", "AparatoNr"), "4");
    // The two memo lines are stored as one comma-separated value. The quotes keep the comma inside
    // "Vilnius, Gedimino 1" from splitting that line.
    EXPECT_EQ(f.readString("Datecs", "CekioVirsus"), R"("UAB Pavyzdys","Vilnius, Gedimino 1")");
    EXPECT_EQ(f.readString("Datecs", "Specializuotas"), "1");
    // Qt's permission flags are hexadecimal digits for user, group and others: 0x0600 is read and
    // write for the user and nothing for the rest. The mask leaves out the separate owner digit
    // above them.
    EXPECT_EQ(QFile::permissions(core::programIniPath()).toInt() & 0x0777, 0x0600);
}

TEST_F(DatecsWindows, AMissingDatecsServerShowsNoWindow) {
    sim_.datecsMpRegistered = false;
    auto inv = invoiceWindow(3);
    // The key is pressed directly and not through altK, whose steps need a modal window to run in.
    QTest::keyClick(inv->Edit1, Qt::Key_K, Qt::AltModifier);
    EXPECT_EQ(sales::TFDATECS::shared(), nullptr);
    EXPECT_EQ(prompter_.texts(), QStringList{"Kasos aparatas „Datecs“ iš šio kompiuterio nepasiekiamas: jo valdymo "
                                             "programa čia neįdiegta. Čekį išspausdinkite kompiuteryje, prie kurio "
                                             "prijungtas kasos aparatas."});
}

// FP-550 with codes 1-3 (21 % on top, none, 15 % contained): 34.70 with VAT
// 4.79; the register answers VAT 4.79 and receipt 41 as the last.
class Fp550Window : public DatecsWindows {
protected:
    // The base SetUp comes first, since it prepares the data folder that these rows go into.
    // PardavimuKasosID names register 3, and its KasosAp row supplies the identity shown on the
    // invoice.
    void SetUp() override {
        DatecsWindows::SetUp();
        setVat(1, 21, 0);
        setVat(2, 0, 0);
        setVat(3, 0, 15);
        addRow("KasosAp.db", {{"KasosNr", 3}, {"KasosID", "000789"}});
        core::companySettings().PardavimuKasosID = "3";
        // Amounts are in hundredths: 420 + 59 = 479, which is 4.79, the 4.20 of the first line and
        // the 0.59 of the third.
        sim_.fp550VatAnswer = "0,420,,59,0,0,";
        sim_.fp550Answers[113] = "OK,41";
    }
    // Gives the lines codes 1, 2 and 3 in place of 21, 0 and 15. The rates behind them are the
    // same, so the sums stay right. The VAT total is set by hand to 4.20 + 0.59 = 4.79 to equal
    // the register's answer; a difference would bring up a message.
    std::unique_ptr<sales::TPardavimas> fpInvoice() {
        auto inv = invoiceWindow(5);
        QList<LineRow> lines = kDwLines;
        for (int i = 0; i < 3; ++i) lines[i].Pvm = i + 1;
        inv->model().setLines(lines);
        inv->model().totals.vat = 4.79;
        return inv;
    }
};

TEST_F(Fp550Window, CommaTypedReadsAsAPointAndEnterPaysThenTheSalesRegisterIsSet) {
    auto inv = fpInvoice();
    EXPECT_TRUE(altK<sales::TFDATECS_FP550>(*inv, [&](sales::TFDATECS_FP550 *w) {
        EXPECT_EQ(w->windowTitle(), "DATECS FP-550/1000");
        // Space presses the button through the keyboard, so the test waits until the focus has
        // arrived there.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->BitBtnSpausdinti; }));
        QTest::keyClick(w->BitBtnSpausdinti, Qt::Key_Space);
        EXPECT_EQ(w->LabelSuma->text(), "34.70 EUR");
        EXPECT_TRUE(w->BitBtnKortele->isEnabled());
        EXPECT_FALSE(w->BitBtnDovanu->isEnabled());
        QTest::keyClicks(w->EditMoketi, "34,7");
        EXPECT_EQ(w->EditMoketi->text(), "34.7");
        // The exact amount is enough: 34.70 - 34.7 = 0.00 shows as change, where a smaller amount
        // would be refused.
        EXPECT_EQ(w->LabelGraza->text(), "0.00 EUR");
        EXPECT_TRUE(w->BitBtnDovanu->isEnabled());
        EXPECT_TRUE(w->BitBtnPavedimu->isEnabled());
        if (qEnvironmentVariableIsSet("TARVEL_SHOTS"))
            w->grab().save(qEnvironmentVariable("TARVEL_SHOTS") + "/TFDATECS_FP550.png");
        QTest::keyClick(w->EditMoketi, Qt::Key_Return);
        EXPECT_EQ(w->result(), QDialog::Accepted);
    }));
    EXPECT_TRUE(prompter_.asked.empty()) << prompter_.texts().join('|').toStdString();
    const QStringList j = sim_.journal();
    // Guards the j.size() - 4 below, which needs a journal long enough.
    ASSERT_GE(j.size(), 5);
    EXPECT_EQ(j.mid(j.size() - 4), (QStringList{"CmdPvm()", "CmdLine(53, \"Mokėti\tP34.7\")",
                                               R"(CmdLine(113, ""))", "CmdLine(56)"}));
    // The register is asked for its last receipt before the closing command 56, so its answer 41
    // is the receipt before this one and the invoice gets 41 + 1 = 42.
    EXPECT_EQ(inv->EditCekisNr->text(), "42");
    EXPECT_EQ(inv->EditCekisData->text(), "2024.03.15");
    EXPECT_EQ(inv->EditKasosNr->text(), "3");
    EXPECT_EQ(inv->LabelKasosID->text(), "000789");
    EXPECT_EQ(inv->model().header.KasosNr, 3);
    EXPECT_EQ(inv->model().header.CekisNr, 42);
}

// The FP-550 chosen on a computer without its driver: Alt+K says the register
// cannot be reached from here, in this system's words, and shows no window.
TEST_F(Fp550Window, ARegisterThisComputerCannotReachIsSaidSo) {
    sim_.fp550Registered = false;
    auto inv = fpInvoice();
    QTest::keyClick(inv->Edit1, Qt::Key_K, Qt::AltModifier);
    // Lets a window or timer still in the queue come up before the check that none is open.
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(prompter_.texts(),
              QStringList{"Kasos aparatas „Datecs FP550 (FP1000)“ iš šio kompiuterio nepasiekiamas: jo valdymo "
                          "programa čia neįdiegta. Čekį išspausdinkite kompiuteryje, prie kurio prijungtas kasos "
                          "aparatas."});
}

// A line whose VAT code the register has no group for is named with its code.
TEST_F(Fp550Window, AVatCodeTheRegisterLacksIsNamedWithTheLine) {
    auto inv = fpInvoice();
    QList<LineRow> lines = inv->model().lines();
    // Changes the second line alone. 9 is outside this register's 1-6, a narrower range than the
    // 1-7 of TFDATECS.
    lines[1].Pvm = 9;
    inv->model().setLines(lines);
    EXPECT_TRUE(altK<sales::TFDATECS_FP550>(*inv, [&](sales::TFDATECS_FP550 *w) {
        QTest::mouseClick(w->BitBtnSpausdinti, Qt::LeftButton);
        QTest::mouseClick(w->BitBtnKortele, Qt::LeftButton);
    }));
    // value(0) gives an empty string when there was no message, so the check fails without a
    // crash.
    EXPECT_EQ(prompter_.texts().value(0), "PVM mokesčio kodas gali būti 1-6: prekės „Duona“ PVM kodas 9. Kasos aparato mokesčių grupės "
                          "atitinka PVM tarifų kodus 1–6 („Žodynai“ → „PVM tarifai“); prekės PVM kodas nurodomas jos "
                          "kortelėje arba sąskaitos eilutėje.");
}

TEST_F(Fp550Window, ARegisterVatACentOffReplacesTheInvoicesVat) {
    sim_.fp550VatAnswer = "0,421,,59,0,0,";  // 4.80
    auto inv = fpInvoice();
    // The edit and the model both start from 4.79, so the checks at the end show that both were
    // replaced.
    inv->EditPVM->setText("4.79");
    EXPECT_TRUE(altK<sales::TFDATECS_FP550>(*inv, [&](sales::TFDATECS_FP550 *w) {
        QTest::mouseClick(w->BitBtnSpausdinti, Qt::LeftButton);
        QTest::mouseClick(w->BitBtnKortele, Qt::LeftButton);
    }));
    EXPECT_EQ(prompter_.texts(),
              QStringList{"PVM suma kasos aparate neatitinka PVM sumai programoje! Kasos aparato PVM suma bus "
                          "perkelta į programą. Neužmirškite išsaugoti dokumento."});
    EXPECT_EQ(inv->EditPVM->text(), "4.80");
    EXPECT_DOUBLE_EQ(inv->model().totals.vat, 4.80);  // taken as typed: the save keeps it
}

TEST_F(Fp550Window, CancelLeavesTheRegisterNumberAndReportsGoFromTheirPage) {
    auto inv = fpInvoice();
    // Emptied so that a number written in spite of the cancelling would show.
    inv->EditKasosNr->setText("");
    EXPECT_TRUE(altK<sales::TFDATECS_FP550>(*inv, [&](sales::TFDATECS_FP550 *w) {
        w->PageControl1->setCurrentIndex(2);
        QTest::mouseClick(w->ButtonZ, Qt::LeftButton);
        QTest::keyClicks(w->EditNuo, "010324");
        QTest::keyClicks(w->EditIki, "310324");
        QTest::mouseClick(w->ButtonIssami, Qt::LeftButton);
        QTest::mouseClick(w->ButtonSumine, Qt::LeftButton);
        EXPECT_TRUE(w->isVisible());
        w->PageControl1->setCurrentIndex(0);
        QTest::mouseClick(w->BitBtnSpausdinti, Qt::LeftButton);
        QTest::mouseClick(w->BitBtnAnuliuoti, Qt::LeftButton);
        EXPECT_EQ(w->result(), QDialog::Rejected);
    }));
    const QStringList j = sim_.journal();
    // The first four entries come before the reports. The three reports follow in the order of the
    // clicks, with the two dates joined by a comma, and none of them ends the window.
    EXPECT_EQ(j.mid(4, 3), (QStringList{R"(CmdLine(69, ""))", R"(CmdLine(94, "010324,310324"))",
                                        R"(CmdLine(79, "010324,310324"))"}));
    // Cancelling a printed receipt ends with these three commands, and the invoice keeps its empty
    // register number and receipt number 0.
    EXPECT_EQ(j.mid(j.size() - 3), (QStringList{R"(CmdLine(57, ""))", R"(CmdLine(63, ""))", "CmdLine(56)"}));
    EXPECT_EQ(inv->EditKasosNr->text(), "");
    EXPECT_EQ(inv->model().header.CekisNr, 0);
}

TEST_F(Fp550Window, ACashMovementSendsItsPrefixAndEndsTheWindow) {
    auto inv = fpInvoice();
    EXPECT_TRUE(altK<sales::TFDATECS_FP550>(*inv, [&](sales::TFDATECS_FP550 *w) {
        w->PageControl1->setCurrentIndex(1);
        EXPECT_FALSE(w->cashButtons[2]->isEnabled());
        QTest::keyClicks(w->EditSuma, "12,5");
        EXPECT_EQ(w->EditSuma->text(), "12.5");
        EXPECT_EQ(w->cashButtons[2]->text(), "Grąžintų pinigų įdėjimas į kasą");
        QTest::mouseClick(w->cashButtons[2], Qt::LeftButton);
        // The cash was sent, yet the result is Rejected: Accepted stands for a paid receipt, and
        // none was made here.
        EXPECT_EQ(w->result(), QDialog::Rejected);
    }));
    // The third button puts G before the signed amount; the comma was already turned into a point
    // in the field.
    EXPECT_EQ(sim_.journal().last(), R"(CmdLine(70, "G+12.5"))");
}

}  // namespace
