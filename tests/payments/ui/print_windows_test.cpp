// The printing windows of payments and receipts as a person uses them: the
// payment order (corrections kept for the same payment, another payment's
// request filling it again, the bilingual page refusing a long account, the
// look-ups), the cash expense order of a cash payment, the cash receipt
// order with its question, and the batch printing of receipts (selection,
// ticks with the space key and the mouse, copies, preview, list).
#include "payments/ui/window_fixture.h"

#include "payments/container/payment_containers.h"
#include "payments/open_requests.h"
#include "payments/ui/cash_print_windows.h"
#include "payments/ui/paid_rows_grid.h"
#include "payments/ui/payment_order_window.h"
#include "payments/ui/receipt_batch_window.h"
#include "payments/ui/receipt_window.h"
#include "platform/ini/ini_file.h"
#include "sales/open_requests.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

namespace {

using namespace payments;

// Flattens the text items of a print into one list, in page order and then in item order. Items of
// other kinds are skipped, and the list does not tell which page a text came from.
QStringList pageTexts(const core::PageDescription &pages) {
    QStringList out;
    for (int p = 0; p < pages.pageCount(); ++p)
        for (const core::PageItem &i : pages.page(p))
            if (i.kind == core::PageItem::Kind::Text) out << i.text;
    return out;
}

// Looks for the part inside one text item at a time, so a value printed in two pieces is not found
// whole. A print without pages gives false, which makes a negative check meaningful just beside a
// positive one on the same print.
bool printedWith(const core::PageDescription &pages, const QString &part) {
    for (const QString &t : pageTexts(pages))
        if (t.contains(part)) return true;
    return false;
}

// Opens the printing windows with payloads built by hand, so the order windows need no stored
// payment behind them. Receipts are typed in as a person would.
class PrintWindowsTest : public paytest::WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        // Written after the base has set itself up, so that nothing it prepares can replace these
        // two settings.
        core::companySettings().currencySign = QStringLiteral("EUR");
        core::companySettings().companyTitle = QStringLiteral("UAB Įmonė");
    }
    // The number serves both as the payment's key and as its document number, so two calls with
    // different numbers are two payments to the window. The account is read as Latin-1 and the
    // recipient as UTF-8: Lithuanian letters belong in the recipient alone. The copies keep their
    // default.
    static PaymentOrderData bankPayment(qint64 number, const char *recipient, const char *account) {
        PaymentOrderData d;
        d.bankPayment = true;
        d.payment = number;
        d.documentNumber = QString::number(number);
        d.paymentDate = QStringLiteral("2025.03.10");
        d.amount = 24.20;
        d.payerAccount = QStringLiteral("LT001");
        d.payerBankCode = QStringLiteral("70440");
        d.payerBankInfo = QStringLiteral("Bankas");
        d.recipientName = QString::fromUtf8(recipient);
        d.recipientCode = QStringLiteral("123456");
        d.recipientAccount = QString::fromLatin1(account);
        d.recipientBankInfo = QStringLiteral("Kitas bankas");
        // Four purpose lines with the first one filled. The window shows the first in Edit3 and
        // the second in Edit4, so Edit4 starts empty and is free for a typed correction or a
        // looked-up text.
        d.purpose = {QStringLiteral("Sąsk.Nr.:S-7"), QString(), QString(), QString()};
        return d;
    }
    // The window name picks the form and the payload carries the data, so one helper serves both
    // the bank and the cash order windows.
    static core::OpenRequest orderRequest(const char *window, const PaymentOrderData &d) {
        core::OpenRequest r(QString::fromLatin1(window));
        PaymentOrderRequest payload;
        payload.data = d;
        r.carry(payload);
        return r;
    }
    // A new receipt of the method for the client, typed in.
    TIplaukos *newReceipt(int method) {
        // Returns null when the window does not open, so callers assert on the result before using
        // it. The method is typed before the client, and each edit is left with Enter so that the
        // window takes the code.
        core::OpenRequest r(QString::fromLatin1(kReceiptWindowClass));
        r.NewRecordRequested = 1;
        auto *w = open<TIplaukos>(r);
        if (!w) return nullptr;
        typeInto(w->Edit4, QString::number(method));
        typeInto(w->Edit6, QString::number(paytest::kClient));
        return w;
    }
    // Holds the printed files of one test and removes them with the fixture, so a file found here
    // was made by that test.
    QTemporaryDir pdfs;
};

// ---------------------------------------------------------------- TMpaved

TEST_F(PrintWindowsTest, ThePaymentOrderPrintsThePaymentItWasLastAskedFor) {
    auto *w = open<TMpaved>(orderRequest("TMpaved", bankPayment(41, "UAB Alfa", "LT100")));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Label36->text(), QStringLiteral("UAB Alfa"));
    // The first purpose line lands in Edit3; the correction below goes into the empty second line.
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("Sąsk.Nr.:S-7"));
    typeInto(w->Edit4, QStringLiteral("antra eilute"));

    // The same payment again (its print command): the correction stays.
    EXPECT_EQ(open<TMpaved>(orderRequest("TMpaved", bankPayment(41, "UAB Alfa", "LT100"))), w);
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("antra eilute"));

    // Payment B while A's window is open: the window shows and prints B.
    EXPECT_EQ(open<TMpaved>(orderRequest("TMpaved", bankPayment(42, "UAB Beta", "LT200"))), w);
    EXPECT_EQ(w->Label36->text(), QStringLiteral("UAB Beta"));
    // The typed text went away with payment 41. The second purpose line of payment 42 is empty, so
    // an empty edit proves that the window was filled again and not merely relabelled.
    EXPECT_EQ(w->Edit4->text(), QString());
    // The path has to be set before the print command runs, as the command writes its file there.
    w->printPdfPath = pdfs.filePath(QStringLiteral("b.pdf"));
    run(core::ActionSpausdinti);
    EXPECT_EQ(prompter.texts(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(w->printPdfPath));
    EXPECT_TRUE(printedWith(w->lastPrint, QStringLiteral("UAB Beta")));
    // Counts because the check before it found Beta on the same pages; on an empty print this one
    // would pass by itself.
    EXPECT_FALSE(printedWith(w->lastPrint, QStringLiteral("UAB Alfa")));
    EXPECT_TRUE(printedWith(w->lastPrint, QStringLiteral("LT200")));
    EXPECT_EQ(w->lastPrint.pageCount(), 1);  // two copies, one sheet
}

TEST_F(PrintWindowsTest, AnAccountTooLongForTheBilingualBlankIsRefusedThere) {
    const char *account = "LT1234567890123456789X";  // 22 characters
    auto *w = open<TMpaved>(orderRequest("TMpaved", bankPayment(43, "UAB Gama", account)));
    ASSERT_NE(w, nullptr);
    w->printPdfPath = pdfs.filePath(QStringLiteral("o.pdf"));
    // Clicks the tab itself, as a person does, and bilingualActive then confirms that index 2 is
    // the bilingual page. Without that check a changed tab order would test the wrong layout.
    QTest::mouseClick(w->PageControl->tabBar(), Qt::LeftButton, {},
                      w->PageControl->tabBar()->tabRect(2).center());
    ASSERT_TRUE(w->bilingualActive());
    run(core::ActionSpausdinti);
    EXPECT_EQ(prompter.texts(),
              QStringList{QStringLiteral("Sąskaitos numeris LT1234567890123456789X netelpa į blanko laukelį "
                                         "(daugiausia 20 simbolių).")});
    // The refusal comes before anything is drawn: no page is kept and no file is written, so a
    // half-filled order cannot be left behind.
    EXPECT_EQ(w->lastPrint.pageCount(), 0);
    EXPECT_FALSE(QFileInfo::exists(w->printPdfPath));

    // The classic layout holds it: printed whole, in its two parts.
    QTest::mouseClick(w->PageControl->tabBar(), Qt::LeftButton, {},
                      w->PageControl->tabBar()->tabRect(0).center());
    ASSERT_FALSE(w->bilingualActive());
    run(core::ActionSpausdinti);
    // The prompter was not cleared, so the one text is still the refusal from the bilingual page.
    // The classic print added none.
    EXPECT_EQ(prompter.texts().size(), 1);
    // The 22 characters are printed as 9 and 13: "LT1234567" and then "890123456789X". Each part
    // is searched for separately because printedWith does not join items.
    EXPECT_TRUE(printedWith(w->lastPrint, QStringLiteral("LT1234567")));
    EXPECT_TRUE(printedWith(w->lastPrint, QStringLiteral("890123456789X")));
}

TEST_F(PrintWindowsTest, PaymentCodeAndCorrespondentBankAreLookedUpOnLeaving) {
    // Both look-up rows are stored before the window opens, so they are there whenever the window
    // reads the tables.
    add("imokos.db", {{"Kodas", "1001"}, {"Tekstas", "Gyventojų pajamų mokestis"}});
    add("banks.db", {{"BankCode", "73000"}, {"BankInfo", "Korespondentas"}, {"Adresas", "Gatvė 1"},
                     {"Miestas", "Vilnius"}, {"Salis", "LT"}, {"BankSwift", "HABALT22"}});
    auto *w = open<TMpaved>(orderRequest("TMpaved", bankPayment(44, "UAB Delta", "LT300")));
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit6, QStringLiteral("9999"));  // unknown: nothing changes
    EXPECT_EQ(w->Edit4->text(), QString());
    // The text of a known code goes into Edit4, the second purpose line, which the unknown code
    // before it left empty.
    typeInto(w->Edit6, QStringLiteral("1001"));
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("Gyventojų pajamų mokestis"));

    // A widget on a hidden page cannot hold the focus in Qt, and the look-up runs when the edit is
    // left. The page is therefore switched before the bank code is typed.
    QTest::mouseClick(w->PageControl->tabBar(), Qt::LeftButton, {},
                      w->PageControl->tabBar()->tabRect(1).center());
    // No bank was added for 70000, so the correspondent's name stays empty. Trying it before the
    // known code shows that a failed look-up fills nothing.
    typeInto(w->Edit2, QStringLiteral("70000"));
    EXPECT_EQ(w->EKorBPav->text(), QString());
    typeInto(w->Edit2, QStringLiteral("73000"));
    EXPECT_EQ(w->EKorBPav->text(), QStringLiteral("Korespondentas"));
    EXPECT_EQ(w->EKorBMiestas->text(), QStringLiteral("Vilnius"));
    EXPECT_EQ(w->EKorBSWIFT->text(), QStringLiteral("HABALT22"));
}

TEST_F(PrintWindowsTest, TheBatchPrintingOfOrdersNeedsNoWindow) {
    PaymentOrderData a = bankPayment(45, "UAB Alfa", "LT100");
    // An odd count on purpose: with two copies to a sheet, three copies need a second sheet that
    // is half used.
    a.copies = 3;
    const QList<PaymentOrderValues> orders{PaymentOrderValuesOf(a, dataFolder()),
                                           PaymentOrderValuesOf(bankPayment(46, "UAB Beta", "LT1234567890123456789X"),
                                                                dataFolder()),
                                           PaymentOrderValuesOf(bankPayment(47, "UAB Gama", "LT300"), dataFolder())};
    // The second order has the same 22-character account that the bilingual page refuses, placed
    // between two good ones to show that a refusal does not stop the batch.
    const core::PageDescription pages =
        PrintPaymentOrders(orders, true, pdfs.filePath(QStringLiteral("batch.pdf")));
    // The orders went from values to pages directly; a window opened on the way would be found
    // here.
    EXPECT_EQ(find<TMpaved>(), nullptr);
    // Three copies of A (two sheets), B refused with its message, two of C.
    EXPECT_EQ(pages.pageCount(), 3);
    // Sheets add up as 2 for the first order, 0 for the refused one and 1 for the last. Had the
    // refused order been printed in two copies as well, there would be 4.
    EXPECT_EQ(prompter.texts().size(), 1);
    EXPECT_FALSE(printedWith(pages, QStringLiteral("UAB Beta")));
    EXPECT_TRUE(printedWith(pages, QStringLiteral("UAB Gama")));
}

// ---------------------------------------------------------------- TfIslOrd

TEST_F(PrintWindowsTest, TheCashExpenseOrderKeepsCorrectionsUntilAnotherPayment) {
    // The request is filled field by field, without the bank fields, since the cash order takes
    // the client and the correspondent account instead.
    PaymentOrderData d;
    d.payment = 55;
    d.documentNumber = QStringLiteral("55");
    d.paymentDate = QStringLiteral("2025.03.10");
    d.amount = 12.5;
    d.client = paytest::kClient;
    d.clientName = QStringLiteral("UAB Klientas");
    d.correspondentAccount = QStringLiteral("4430");
    d.purpose = {QStringLiteral("Sąsk.Nr.:S-7"), QString(), QString(), QString()};
    auto *w = open<TfIslOrd>(orderRequest("TfIslOrd", d));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->EditNr->text(), QStringLiteral("55"));
    EXPECT_EQ(w->EditGavejas->text(), QStringLiteral("UAB Klientas"));
    // The stored date 2025.03.10 is shown in words, with the Lithuanian month name in the
    // genitive.
    EXPECT_EQ(w->LabelData->text(), QStringLiteral("2025 m. kovo 10 d."));
    typeInto(w->EditPagrindas2, QStringLiteral("avansas"));
    EXPECT_TRUE(w->EditPagrindas3->hasFocus());  // Enter moved on

    // Switching windows and the payment's print again keep the correction.
    w->parentWidget()->lower();
    // Goes round the open windows, so that deactivating and activating again is given its chance
    // to refill the edits.
    area->activatePreviousSubWindow();
    EXPECT_EQ(open<TfIslOrd>(orderRequest("TfIslOrd", d)), w);
    EXPECT_EQ(w->EditPagrindas2->text(), QStringLiteral("avansas"));
    w->printPdfPath = pdfs.filePath(QStringLiteral("c.pdf"));
    run(core::ActionSpausdinti);
    EXPECT_TRUE(printedWith(w->lastPrint, QStringLiteral("KASOS IŠLAIDŲ ORDERIS Nr.  55")));
    EXPECT_TRUE(printedWith(w->lastPrint, QStringLiteral("avansas")));

    // A copy that differs in its payment and document number alone. The correction must therefore
    // be dropped because the payment is another one, not because the other data changed.
    PaymentOrderData other = d;
    other.payment = 56;
    other.documentNumber = QStringLiteral("56");
    // The result is not needed: the checks below read the window opened first, which has to be the
    // one that shows payment 56.
    open<TfIslOrd>(orderRequest("TfIslOrd", other));
    EXPECT_EQ(w->EditNr->text(), QStringLiteral("56"));
    EXPECT_EQ(w->EditPagrindas2->text(), QString());
}

// ---------------------------------------------------------------- TfrmKasosOrd

TEST_F(PrintWindowsTest, TheCashReceiptOrderPrintsAfterItsQuestion) {
    // Every field is a finished text. The amount comes already split into 100 and 00, and the date
    // into year, month and day, so the window has nothing to compute.
    CashReceiptOrderRequest payload;
    payload.order.lblImone = QStringLiteral("UAB Įmonė");
    payload.order.LabelSerija = QStringLiteral("KO");
    payload.order.LabelNumeris = QStringLiteral("0000042");
    payload.order.lblMetai = QStringLiteral("2025");
    payload.order.lblMenuo = QStringLiteral("kovo");
    payload.order.lblDiena = QStringLiteral("10");
    payload.order.lblSask = QStringLiteral("4490");
    payload.order.lblLt = QStringLiteral("100");
    payload.order.lblct = QStringLiteral("00");
    payload.order.ebMoketojas = QStringLiteral("UAB Klientas");
    payload.order.lblSZLt1 = QStringLiteral("Vienas šimtas");
    payload.order.lblSZct = QStringLiteral("00");
    core::OpenRequest r(QStringLiteral("TfrmKasosOrd"));
    r.carry(payload);
    auto *w = open<TfrmKasosOrd>(r);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ebMoketojas->text(), QStringLiteral("UAB Klientas"));
    EXPECT_EQ(w->LabelNumeris->text(), QStringLiteral("0000042"));
    typeInto(w->ebPagrindas, QStringLiteral("Uz prekes"));
    EXPECT_TRUE(w->ebPagrindas1->hasFocus());
    w->printPdfPath = pdfs.filePath(QStringLiteral("k.pdf"));

    // The answer is queued before the command, because the question is asked and answered while
    // the command runs.
    prompter.answers = {core::Answer::No};
    run(core::ActionSpausdinti);
    EXPECT_EQ(prompter.texts(), QStringList{QStringLiteral("Spausdinti Kasos Orderį?")});
    // "No" must leave the print empty. This is checked before the "Yes" round, whose pages would
    // hide a print made by mistake.
    EXPECT_EQ(w->lastPrint.pageCount(), 0);

    prompter.answers = {core::Answer::Yes};
    run(core::ActionSpausdinti);
    EXPECT_TRUE(QFileInfo::exists(w->printPdfPath));
    EXPECT_TRUE(printedWith(w->lastPrint, QStringLiteral("Uz prekes")));
    EXPECT_TRUE(printedWith(w->lastPrint, QStringLiteral("UAB Klientas")));
    // The positions the print used are in the .pdb now.
    EXPECT_TRUE(ini::IniFile(pdbPath()).keys(QStringLiteral("ORDERIS")).contains(QStringLiteral("MOKETOJAS_X")));

    // The command closes the window, so w must not be used after it; the check asks for an open
    // window by its type instead.
    run(core::ActionGerai);
    EXPECT_EQ(find<TfrmKasosOrd>(), nullptr);
}

// ---------------------------------------------------------------- the receipt's print

TEST_F(PrintWindowsTest, AReceiptIntoTheCashDeskPrintsItsCashReceiptOrder) {
    // The receipt of 120.05 is more than the first invoice and less than the 150.00 of both, so it
    // has to reach the second one. That is why both numbers stand in the order's reason below.
    salesInvoice(501, 100.00);
    salesInvoice(502, 50.00);
    TIplaukos *w = newReceipt(paytest::kCash);
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit10, QStringLiteral("120.05"));
    run(core::ActionGerai);
    // Any message would mean that the save was refused or questioned, and the print below would
    // then start from another state.
    ASSERT_EQ(prompter.texts(), QStringList());
    run(core::ActionSpausdinti);
    auto *order = find<TfrmKasosOrd>();
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->lblLt->text(), QStringLiteral("120"));
    // The cents keep two digits: 120.05 gives "120" and "05", not "5".
    EXPECT_EQ(order->lblct->text(), QStringLiteral("05"));
    EXPECT_EQ(order->lblMetai->text(), QStringLiteral("2025"));
    EXPECT_EQ(order->lblMenuo->text(), QStringLiteral("kovo"));
    EXPECT_EQ(order->ebMoketojas->text(), QStringLiteral("UAB Klientas - 123456"));
    // Without SumaBeLt: the words made with empty currency words, cut before the cents.
    EXPECT_EQ(order->lblSZLt1->text(), QStringLiteral("Vienas šimtas dvidešimt  "));
    EXPECT_EQ(order->lblSZct->text(), QStringLiteral("05"));
    EXPECT_EQ(order->ebPagrindas->text(), QStringLiteral("Pagal faktūrą (-as): 501; 502; "));
    // Clears the unsaved mark, so that closing the window when the test ends finds no changes to
    // ask about.
    w->model().modified = false;
}

TEST_F(PrintWindowsTest, AReceiptThroughABankPrintsNoCashOrder) {
    TIplaukos *w = newReceipt(paytest::kBank);
    ASSERT_NE(w, nullptr);
    typeInto(w->Edit10, QStringLiteral("10"));
    // No invoice was added for this receipt. The answers are queued so that questions from the
    // save cannot hold it up; how many it asks is not checked here.
    prompter.answers = {core::Answer::Yes, core::Answer::Yes, core::Answer::Yes};
    run(core::ActionGerai);
    // Drops what the save asked, so the next check sees the print's message alone.
    prompter.asked.clear();
    run(core::ActionSpausdinti);
    EXPECT_EQ(prompter.texts(), QStringList{BankReceiptText()});
    EXPECT_EQ(find<TfrmKasosOrd>(), nullptr);
    w->model().modified = false;
}

TEST_F(PrintWindowsTest, TheInterestButtonAsksForAnInvoiceEvenOfNothing) {
    // The factory registered next keeps a reference to this local list, so the form must not be
    // opened once the test body has ended.
    QList<sales::LateInterestRequest> asked;
    // Takes the place of the sales invoice window: it records the request and returns no window,
    // so the receipt window stays the one in front.
    core::FormRegistry::instance().registerForm(
        QStringLiteral("TPardavimas"), core::FormKind::N, [&](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
            // A request with another payload gives a null pointer and is not recorded, so the size
            // check below fails instead of reading wrong data.
            if (const auto *i = r.payloadAs<sales::LateInterestRequest>()) asked << *i;
            EXPECT_EQ(r.NewRecordRequested, 1);
            return nullptr;
        });
    salesInvoice(501, 100.00, {{"Sutartis", 4}});
    TIplaukos *w = newReceipt(paytest::kCash);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->DelspinigiaiButton, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].buyer, paytest::kClient);
    EXPECT_EQ(asked[0].date, w->model().paymentDate);
    EXPECT_DOUBLE_EQ(asked[0].amount, 0);  // no interest module installed
    EXPECT_EQ(asked[0].goods, -99);
    w->model().modified = false;
}

// Back from the interest invoice (the receipt window active again) with an
// interest: the client's open invoices are listed again, the new one with them.
TEST_F(PrintWindowsTest, BackFromTheInterestInvoiceTheInvoicesAreListedAgain) {
    // Gives fixed answers whatever the arguments, so the 3.20 seen later can come from nowhere but
    // this source.
    struct Interest : LateInterestSource {
        int interestGoodsCode() override { return 77; }
        double dailyRate(int) override { return 0.05; }
        double ComputeLateInterest(int, int, double, const QString &, int) override { return 3.20; }
    } interest;
    QList<double> asked;
    core::FormRegistry::instance().registerForm(
        QStringLiteral("TPardavimas"), core::FormKind::N, [&](const core::OpenRequest &r, QMdiArea *) -> QWidget * {
            asked << r.payloadOr<sales::LateInterestRequest>().amount;
            return nullptr;
        });
    salesInvoice(501, 100.00, {{"Sutartis", 4}});
    TIplaukos *w = newReceipt(paytest::kCash);
    ASSERT_NE(w, nullptr);
    // The model is given the address of a local object. The window outlives the test body, so the
    // pointer has to be taken back before the end.
    w->model().interest = &interest;
    ASSERT_EQ(w->documentsGrid()->rowCount(), 1);
    QTest::mouseClick(w->DelspinigiaiButton, Qt::LeftButton);
    EXPECT_EQ(asked, QList<double>{3.20});

    // The interest invoice saved meanwhile in another window.
    salesInvoice(502, 3.20, {{"Sutartis", 4}});
    // Another window has to become the active one first: listing again depends on the receipt
    // window being activated, and an already active window would not be.
    auto *other = open<TfIplSpausd>(core::OpenRequest(QStringLiteral("TfIplSpausd")));
    ASSERT_NE(other, nullptr);
    // Invoice 502 is already stored, yet the grid still has one row, so saving an invoice
    // elsewhere does not refresh it.
    EXPECT_EQ(w->documentsGrid()->rowCount(), 1);
    // The MDI area works with the subwindow around the form, which is the form's parent, and not
    // with the form itself.
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->documentsGrid()->rowCount(), 2);
    // The local source is destroyed when the body ends, while the window closes later.
    w->model().interest = nullptr;
    w->model().modified = false;
}

// "Vartotojo dokumentai" of the receipt, the payment order and the cash
// expense order: the stored forms of their type over the window's values.
TEST_F(PrintWindowsTest, UserDocumentsListTheFormsOverTheWindowsValues) {
    QStringList listed;
    // Just the form list is replaced by a recorder; the other entries keep their defaults until
    // the real set is installed again.
    printforms::PrintingWindows recording;
    // Each call becomes "type/copies/value", the value read from the source that the window handed
    // over. A null source or one of another kind leaves the "?" in place, and the comparison at
    // the end then fails.
    recording.showFormList = [&](int type, int copies, const printforms::PrintSource *s) {
        QString what = QStringLiteral("?");
        if (const auto *r = dynamic_cast<const ReceiptWindowSource *>(s)) what = r->model.clientName;
        if (const auto *o = dynamic_cast<const PaymentOrderSource *>(s)) what = o->values.Label36;
        if (const auto *c = dynamic_cast<const CashExpenseFormSource *>(s)) what = c->form.EditPagrindas2;
        listed << QStringLiteral("%1/%2/%3").arg(type).arg(copies).arg(what);
    };
    printforms::SetPrintingWindows(recording);
    // The printing windows are shared by the whole program. The destructor puts the real ones back
    // even when an ASSERT leaves the test early, and, being declared last, it runs before the
    // recorder and its list are gone.
    struct Reinstall {
        ~Reinstall() { printforms::installPrintingWindows(); }
    } reinstall;

    TIplaukos *receipt = newReceipt(paytest::kCash);
    ASSERT_NE(receipt, nullptr);
    QTest::mouseClick(receipt->SpeedButton2, Qt::LeftButton);
    receipt->model().modified = false;

    auto *order = open<TMpaved>(orderRequest("TMpaved", bankPayment(48, "UAB Alfa", "LT100")));
    ASSERT_NE(order, nullptr);
    QTest::mouseClick(order->Button1, Qt::LeftButton);

    PaymentOrderData cash;
    cash.payment = 57;
    cash.documentNumber = QStringLiteral("57");
    auto *expense = open<TfIslOrd>(orderRequest("TfIslOrd", cash));
    ASSERT_NE(expense, nullptr);
    typeInto(expense->EditPagrindas2, QStringLiteral("kelione"));
    QTest::mouseClick(expense->SpeedButton1, Qt::LeftButton);

    // The last value is the word typed just before the click, so the source shows the window's
    // current texts and not the request it was opened with.
    EXPECT_EQ(listed, (QStringList{"78/1/UAB Klientas", "2/2/UAB Alfa", "95/1/kelione"}));
}

// ---------------------------------------------------------------- TfIplSpausd

class ReceiptBatchWindowTest : public PrintWindowsTest {
protected:
    // Writes a header and one line joined by the same Mnum and Mbud. The object is kept on the
    // line, so a selection by object has to look there. Receipt 3 gets the amount 30.00 and
    // invoice 103.
    void receipt(int number, const char *date, int object) {
        add("ipl1.db", {{"Mnum", number}, {"Mbud", 1}, {"Mdata", date}, {"Tpkodas", paytest::kClient},
                        {"Tpav", "UAB Klientas"}, {"Suma", 10.0 * number}});
        add("ipl2.db", {{"Mnum", number}, {"Mbud", 1}, {"Pnum", "1"}, {"Gkodas", paytest::kClient},
                        {"FaktNr", 100 + number}, {"Objekt", object}});
    }
    void SetUp() override {
        // The base prepares the fixture before any row is added. Dates and objects are spread so
        // that each condition drops something: the 10th alone leaves receipts 2 and 3, object 5
        // alone leaves 1, 2 and 4.
        PrintWindowsTest::SetUp();
        receipt(1, "2025.03.09", 5);
        receipt(2, "2025.03.10", 5);
        receipt(3, "2025.03.10", 9);
        receipt(4, "2025.03.11", 5);
        // The stored form with number 3; it is the form number that the recorded prints and
        // previews show.
        add("dokum1.db", {{"Tipas", kReceiptDocumentType}, {"Ataskaita", 3}, {"Pavadinimas", "Kvitas"}});
    }
    TfIplSpausd *openBatch() {
        auto *w = open<TfIplSpausd>(core::OpenRequest(QStringLiteral("TfIplSpausd")));
        if (!w) return nullptr;
        // Records the call in place of printing and reports success. A source that is not a stored
        // receipt is written as -1, so it cannot be taken for a real number.
        w->printDocument = [this](int type, int form, int, int copies, const printforms::PrintSource *s) {
            const auto *stored = dynamic_cast<const StoredReceiptSource *>(s);
            printed << QStringLiteral("%1/%2/%3/%4").arg(type).arg(form).arg(copies).arg(stored ? stored->number : -1);
            return true;
        };
        // The preview takes no copies, so its text has three parts and the last one is the
        // receipt's number.
        w->showPreview = [this](int type, int form, int, const printforms::PrintSource *s) {
            const auto *stored = dynamic_cast<const StoredReceiptSource *>(s);
            previewed << QStringLiteral("%1/%2/%3").arg(type).arg(form).arg(stored ? stored->number : -1);
        };
        return w;
    }
    QStringList printed, previewed;
};

TEST_F(ReceiptBatchWindowTest, SelectedTickedAndPrintedWithCopies) {
    TfIplSpausd *w = openBatch();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->EditLaikotarpis->text(), QStringLiteral("2025.03.10-2025.03.10"));
    // Receipts 2 and 3 lie within the period shown, but until the selection is run there is
    // nothing to print.
    EXPECT_FALSE(enabled(core::ActionSpausdinti));  // nothing selected yet
    // Widens the period over all four receipts, so that the object typed next is what leaves
    // receipt 3 out.
    typeInto(w->EditLaikotarpis, QStringLiteral("2025.03.01-2025.03.31"));
    EXPECT_TRUE(w->Edit1->hasFocus());
    typeInto(w->Edit1, QStringLiteral("5"));
    QTest::mouseClick(w->AtrinktiBtn, Qt::LeftButton);
    EXPECT_EQ(w->Label3->text(), QStringLiteral("3"));  // receipts 1, 2 and 4, all ticked
    EXPECT_EQ(w->SMDBGrid1->currentIndex().row(), 0);
    w->SMDBGrid1->setFocus();
    EXPECT_TRUE(enabled(core::ActionSpausdinti));

    // The space key unticks the first row, a click on the second row's tick
    // unticks it too; a second click ticks it again.
    QTest::keyClick(w->SMDBGrid1, Qt::Key_Space);
    // Receipt 1 is unticked, which leaves 2 and 4.
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2"));
    QAbstractItemModel *m = w->SMDBGrid1->model();
    // Column 5 holds the tick. The rectangle is in viewport coordinates, so the clicks go to the
    // viewport; it is taken once and used for both, which holds while the grid neither scrolls nor
    // changes its columns.
    const QRect tick = w->SMDBGrid1->visualRect(m->index(1, 5));
    QTest::mouseClick(w->SMDBGrid1->viewport(), Qt::LeftButton, {}, tick.center());
    EXPECT_EQ(w->Label3->text(), QStringLiteral("1"));
    QTest::mouseClick(w->SMDBGrid1->viewport(), Qt::LeftButton, {}, tick.center());
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2"));

    // Two copies: each ticked receipt twice before the next, type 4, form 3.
    w->SpinEdit1->setFocus();
    // Selects the present value so that the typed 2 replaces it instead of being added to its
    // digits.
    w->SpinEdit1->selectAll();
    QTest::keyClicks(w->SpinEdit1, QStringLiteral("2"));
    run(core::ActionSpausdinti);
    // The parts are type, form, copies and receipt. The copies part stays 1 because two copies are
    // two calls with one copy each, which is what keeps the copies of a receipt together.
    EXPECT_EQ(printed, (QStringList{"4/3/1/2", "4/3/1/2", "4/3/1/4", "4/3/1/4"}));

    // The preview shows the current row, ticked or not.
    w->SMDBGrid1->setCurrentIndex(m->index(0, 0));
    QTest::mouseClick(w->PreviewBtn, Qt::LeftButton);
    // Here the final 1 is the receipt's number, not a count of copies. Receipt 1 was unticked
    // above and is previewed all the same.
    EXPECT_EQ(previewed, QStringList{"4/3/1"});

    // The list printout: every selected row, the ticked ones marked.
    w->printPdfPath = pdfs.filePath(QStringLiteral("list.pdf"));
    QTest::mouseClick(w->SpeedButton2, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(w->printPdfPath));
    const QStringList list = pageTexts(w->lastList);
    EXPECT_TRUE(printedWith(w->lastList, QStringLiteral("Įplaukų spausdinimas")));
    // Of the three rows in the list, receipts 2 and 4 are still ticked and carry the mark.
    EXPECT_EQ(list.filter(QStringLiteral("***")).size(), 2);
}

TEST_F(ReceiptBatchWindowTest, TwoBatchWindowsKeepTheirOwnWorkTables) {
    TfIplSpausd *a = openBatch();
    ASSERT_NE(a, nullptr);
    // Built directly and not through the registry, so a second window exists for certain beside
    // the first. It has no parent, so the pointer below owns it.
    auto *b = new TfIplSpausd(core::OpenRequest(QStringLiteral("TfIplSpausd")));
    std::unique_ptr<TfIplSpausd> own(b);
    EXPECT_NE(a->batch().workTable(), b->batch().workTable());
    typeInto(a->EditLaikotarpis, QStringLiteral("2025.03.09-2025.03.09"));
    QTest::mouseClick(a->AtrinktiBtn, Qt::LeftButton);
    // The second window is driven through its batch, without typing, since it is never shown.
    b->batch().period = QStringLiteral("2025.03.01-2025.03.31");
    b->batch().Atrinkti();
    // Shows the first window's table again after the second has made its selection. With a shared
    // table the count would be 4, the whole month, instead of the single receipt of the 9th.
    a->showList();
    EXPECT_EQ(a->Label3->text(), QStringLiteral("1"));
    EXPECT_EQ(b->batch().ticked, 4);
}

}  // namespace
