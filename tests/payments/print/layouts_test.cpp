// The program's own layouts on a canvas with fixed metrics (10 dots a
// millimetre, lines of 50 dots): the cash expense order of KASA.DB and of a
// cash payment, and the classic and bilingual payment orders with their
// copies, account parts, boxes and the refusal of a too long account.
#include "payments/payments_fixture.h"

#include "core/amount_words.h"
#include "core/text_helpers.h"
#include "payments/cash/cash_order.h"
#include "payments/print/cash_expense_layout.h"
#include "payments/print/payment_order_print.h"
#include "payments/print/recording_canvas.h"
#include "payments/print/text_page.h"

#include <gtest/gtest.h>

namespace {

using namespace payments;
using paytest::PageReader;
using paytest::RecordingCanvas;

// Draws the cash expense and payment orders on a recording canvas and checks where each text
// lands, in dots. A test builds its data, turns it into print values, draws them on testPage() and
// asks a PageReader for the recorded items. Rows are multiples of kLh and columns come from x(),
// so both must agree with the sizes in testPage(). The recorded pages are a fixture member: draw()
// empties them before each payment order, while the cash tests take a second PageDescription for
// their second drawing.
constexpr int kLh = 50;

// The vertical positions expected below rest on the line height and, for the second copy on a
// sheet, on the page height; the width of 2100 dots is 210 mm.
TextPage testPage() {
    TextPage p;
    p.pageWidth = 2100;  // 10 dots a millimetre
    p.pageHeight = 3200; // 61 lines: half a page is 30
    p.dpi = 300;
    p.lineHeight = kLh;
    p.fontName = QStringLiteral("Arial");
    return p;
}

class LayoutsTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        core::CompanySettings &s = core::companySettings();
        s.currencySign = QStringLiteral("EUR");
        s.companyTitle = QStringLiteral("UAB Įmonė - 111");
        s.company.IMPAV = QStringLiteral("UAB Įmonė");
        s.company.Imkod = QStringLiteral("111");
        s.company.Imvad = QStringLiteral("Direktorius");
        s.company.Imfin = QStringLiteral("Buhalterė");
        s.company.Imkasa = QStringLiteral("Kasininkė");
        s.purchaseAccounts[5] = QStringLiteral("2410");
        setSettings("valiuta.db", {{"Pavadinimas", "eurai"}});
        add("valiuta.db", {{"Kodas", 5}, {"Pavadinimas", "doleriai"}, {"Zenklas", "USD"}, {"Centai", "cnt"}});
    }
    // Turns a left margin and a distance from it, both in millimetres, into dots. x(30, 50) is 300
    // + 500 = 800; a fraction of a dot is cut off, not rounded.
    static int x(int marginMm, double mm) { return marginMm * 10 + int(mm * 10); }

    core::PageDescription pages;
};

TEST_F(LayoutsTest, TheCashExpenseOrderDocument) {
    CashOrderModel m(dataFolder());
    // The new order is started before its fields are set. It takes the number 1, which the title
    // shows below.
    m.Nforma(false);
    m.account = QStringLiteral("2440");
    // The amount goes in as typed text, as on leaving the edit field, and comes out as 150.00.
    m.Edit4Exit(QStringLiteral("150"));
    m.recipient = QStringLiteral("Vadybininkas  Jonas");
    m.basis = QStringLiteral("Avansas");
    RecordingCanvas canvas(pages, kLh);
    DrawCashExpenseOrder(canvas, testPage(), CashExpensePrintOf(m));
    PageReader r{pages, kLh};
    // The search text is only the beginning of the title; the number after it is checked
    // separately. The result can be empty, so it is tested before it is used.
    const auto title = r.text(0, "KASOS IŠLAIDŲ ORDERIS Nr.");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, QStringLiteral("KASOS IŠLAIDŲ ORDERIS Nr.  1"));
    EXPECT_TRUE(title->bold);
    EXPECT_EQ(title->rect.topLeft(), QPoint(x(30, 50), 1 * kLh));
    EXPECT_EQ(r.lineOf(0, "UAB Įmonė - 111"), 0);
    EXPECT_EQ(r.lineOf(0, "2025 m. kovo 10 d."), 2);
    // The blanks in front are part of the printed text: the amount is padded on the left, and the
    // position is that of the padded text, 300 + 900 = 1200 dots across and 450 down.
    EXPECT_EQ(r.text(0, "        150.00")->rect.topLeft(), QPoint(x(30, 90), 9 * kLh));
    const QString words = core::AmountInWords(QStringLiteral(" EUR"), QStringLiteral("ct"), 150);
    // These two checks pin the wording itself. Without them, a fault in AmountInWords would change
    // the expected and the printed text alike and go unnoticed.
    EXPECT_TRUE(words.startsWith(QStringLiteral("Vienas šimtas penkiasdešimt")));
    EXPECT_TRUE(words.endsWith(QStringLiteral("EUR 00 ct")));
    const auto line16 = r.text(0, words);
    ASSERT_TRUE(line16);
    EXPECT_EQ(line16->rect.topLeft(), QPoint(x(30, 10), 16 * kLh));
    EXPECT_EQ(r.lineOf(0, "Išduoti             Vadybininkas  Jonas"), 12);
    EXPECT_EQ(r.lineOf(0, "Pagrindas     Avansas"), 14);
    // The small caption sits two dots below the top of its line: 17 × 50 + 2 = 852.
    EXPECT_EQ(r.text(0, "(suma žodžiais)")->rect.y(), 17 * kLh + 2);
    EXPECT_EQ(r.text(0, "(suma žodžiais)")->pointSize, 9);
    const auto gavau = r.text(0, "Gavau  ____");
    ASSERT_TRUE(gavau);
    EXPECT_EQ(gavau->rect.y(), 22 * kLh);
    EXPECT_TRUE(gavau->text.endsWith(QStringLiteral(" EUR ____ ct")));
    EXPECT_EQ(r.lineOf(0, "Išdavė kasininkas Kasininkė"), 29);
    EXPECT_EQ(r.text(0, "Išdavė kasininkas")->rect.x(), x(30, 40));

    // With OrdSumaGavau the words are printed on the "Gavau" line; amount 0 prints no amount.
    core::companySettings().OrdSumaGavau = true;
    // Zero still has words, "Nulis", but its figures are left out, so the two have to be checked
    // apart.
    m.amount = 0;
    // The first drawing is still in pages, so the second gets a description of its own; otherwise
    // the search could find the old texts.
    core::PageDescription again;
    RecordingCanvas second(again, kLh);
    DrawCashExpenseOrder(second, testPage(), CashExpensePrintOf(m));
    PageReader r2{again, kLh};
    EXPECT_EQ(r2.text(0, "Gavau : ")->text, QStringLiteral("Gavau : Nulis"));
    EXPECT_FALSE(r2.text(0, "        0.00"));
}

TEST_F(LayoutsTest, TheCashExpenseOrderOfAPaymentGrowsWithItsBasisLines) {
    PaymentOrderData d;
    d.documentNumber = QStringLiteral("55");
    d.paymentDate = QStringLiteral("2025.03.10");
    d.amount = 12.5;
    d.client = paytest::kClient;
    d.clientName = QStringLiteral("UAB Klientas");
    d.payerBankInfo = QStringLiteral("Pasas AA1");
    d.correspondentAccount = QStringLiteral("4430");
    // One basis line is filled and three are empty. The lines below the basis depend on how many
    // are filled, which the second half of the test shows.
    d.purpose = {QStringLiteral("Sąsk.Nr.:S-7"), QString(), QString(), QString()};
    CashExpenseForm f = CashExpenseFormOf(d, dataFolder());
    EXPECT_EQ(f.EditGavejas, QStringLiteral("UAB Klientas"));
    EXPECT_EQ(f.EditPagal, QStringLiteral("Pasas AA1"));
    // The form holds the amount as text already padded to ten characters, not as a number.
    EXPECT_EQ(f.EditSuma, core::PadNumberLeft(QStringLiteral("12.50"), 10));
    EXPECT_EQ(f.LabelData, QStringLiteral("2025 m. kovo 10 d."));
    f.EditAsfras = QStringLiteral("A1");
    f.EditPsifras = QStringLiteral("P9");
    {
        RecordingCanvas canvas(pages, kLh);
        DrawCashExpenseOrder(canvas, testPage(), CashExpensePrintOf(f, dataFolder()));
    }
    PageReader r{pages, kLh};
    const QString words = core::AmountInWords(QStringLiteral("EUR"), QStringLiteral("ct"), 12.5);
    // With one basis line at 16 the words follow at 18. The left margin of this order is 15 mm,
    // against 30 mm for the order of the cash model.
    EXPECT_EQ(r.lineOf(0, words), 18);
    EXPECT_EQ(r.text(0, words)->rect.x(), x(15, 0));
    EXPECT_EQ(r.lineOf(0, "KASOS IŠLAIDŲ ORDERIS Nr.  55"), 2);
    EXPECT_EQ(r.lineOf(0, "Pagrindas     Sąsk.Nr.:S-7"), 16);
    EXPECT_EQ(r.text(0, "A1")->rect.topLeft(), QPoint(x(15, 45), 10 * kLh));
    EXPECT_EQ(r.text(0, "P9")->rect.topLeft(), QPoint(x(15, 130), 10 * kLh));
    EXPECT_EQ(r.text(0, "(vardas, pavardė)")->rect.y(), 14 * kLh + 2 * 10);

    // Four basis lines and a foreign currency: its name, cents name and symbol.
    f.EditPagrindas2 = QStringLiteral("antra");
    f.EditPagrindas3 = QStringLiteral("trečia");
    f.EditPagrindas4 = QStringLiteral("ketvirta");
    // The form's texts stay as they are; only the currency's number changes, so the name, cents
    // name and sign must be fetched when the print values are made.
    f.data.currency = 5;
    core::PageDescription again;
    {
        RecordingCanvas canvas(again, kLh);
        DrawCashExpenseOrder(canvas, testPage(), CashExpensePrintOf(f, dataFolder()));
    }
    PageReader r2{again, kLh};
    const QString dollars = core::AmountInWords(QStringLiteral(" doleriai"), QStringLiteral("cnt"), 12.5);
    // Each further basis line takes two lines of the page. The fourth stands at 16 + 3 × 2 = 22
    // and pushes the words from 18 to 24.
    EXPECT_EQ(r2.lineOf(0, dollars), 24);
    EXPECT_EQ(r2.lineOf(0, "ketvirta"), 22);
    EXPECT_EQ(r2.text(0, "ketvirta")->rect.x(), x(15, 20));
    EXPECT_EQ(r2.lineOf(0, "USD"), 8);
    EXPECT_EQ(r2.lineOf(0, "cnt"), 8);
    EXPECT_TRUE(r2.text(0, "Gavau  ____")->text.endsWith(QStringLiteral("USD ____ cnt")));
}

TEST_F(LayoutsTest, TheFormOfAnEmployeePaymentNamesTheEmployee) {
    // The payment itself carries only the employee's number and name. The position and the
    // document's details can come only from this row, found by Kodas 4.
    add("asmenys.db", {{"Kodas", 4}, {"Pava", "Petras"}, {"Pareig", "Vairuotojas"}, {"Pasas", "P1"},
                       {"PasasIsduotas", "VRM"}, {"AKodas", "390"}});
    PaymentOrderData d;
    d.employee = 4;
    d.employeeName = QStringLiteral("Petras");
    const CashExpenseForm f = CashExpenseFormOf(d, dataFolder());
    // Position and name are joined with two blanks, as are the three parts of the document in the
    // next check.
    EXPECT_EQ(f.EditGavejas, QStringLiteral("Vairuotojas  Petras"));
    EXPECT_EQ(f.EditPagal, QStringLiteral("P1  VRM  390"));
}

// ---------------------------------------------------------------- the payment order

class PaymentOrderLayoutTest : public LayoutsTest {
protected:
    // A complete bank payment in the base currency, with short accounts that need no splitting.
    // The tests change only the field they are about.
    PaymentOrderData data() {
        PaymentOrderData d;
        d.bankPayment = true;
        d.documentNumber = QStringLiteral("42");
        d.paymentDate = QStringLiteral("2025.03.10");
        d.amount = 24.20;
        d.payerAccount = QStringLiteral("LT001");
        d.payerBankCode = QStringLiteral("70440");
        d.payerBankInfo = QStringLiteral("Bankas");
        d.recipientName = QStringLiteral("UAB Klientas");
        d.recipientCode = QStringLiteral("123456");
        d.recipientAccount = QStringLiteral("LT777");
        d.recipientBankInfo = QStringLiteral("Kitas bankas");
        d.purpose = {QStringLiteral("Sąsk.Nr.:S-7 - 24.20; "), QString(), QString(), QString()};
        return d;
    }
    PageReader draw(const PaymentOrderValues &v, bool bilingual, int copies) {
        // Emptied first, so page 0 is the first sheet of this drawing and page counts do not
        // include earlier ones. The callback adds a page when the copies need another sheet.
        pages.clear();
        RecordingCanvas canvas(pages, kLh);
        DrawPaymentOrders(canvas, testPage(), v, bilingual, copies, [&] { pages.beginPage(); });
        return PageReader{pages, kLh};
    }
};

TEST_F(PaymentOrderLayoutTest, WordsAndBankNamesAreCutForTheirLabels) {
    QString l1, l2;
    // 60 + 1 + 8 = 69 characters. It has a blank to split at, so staying whole shows that the
    // length decides.
    const QString w69 = QString(60, QLatin1Char('a')) + QStringLiteral(" bbbbbbbb");
    ASSERT_EQ(w69.size(), 69);
    SplitAmountWords(w69, &l1, &l2);
    EXPECT_EQ(l1, w69);
    EXPECT_EQ(l2, QString());
    // 62 + 1 + 7 = 70 characters, the shortest text that is split. The break comes after the
    // blank, which stays with the first part, and the second part is filled up with blanks.
    const QString w70 = QString(62, QLatin1Char('a')) + QStringLiteral(" bbbbbbb");
    ASSERT_EQ(w70.size(), 70);
    SplitAmountWords(w70, &l1, &l2);
    EXPECT_EQ(l1, QString(62, QLatin1Char('a')) + QStringLiteral(" "));
    EXPECT_EQ(l2, QStringLiteral("bbbbbbb        "));

    QString p1, p2;
    const QString n50 = QStringLiteral("AB SEB bankas Vilniaus skyrius Gedimino prospektas");
    ASSERT_EQ(n50.size(), 50);
    SplitBankName(n50, &p1, &p2);
    // A name that fits goes whole into the second part and leaves the first empty, the reverse of
    // the amount's words.
    EXPECT_EQ(p1, QString());
    EXPECT_EQ(p2, n50);
    const QString n51 = n50 + QStringLiteral("s");
    SplitBankName(n51, &p1, &p2);
    // The first part ends after 23 characters, although later blanks follow at 31 and 40: it
    // shares its line with the caption "Mokėtojo bankas :". Together the parts give the name back
    // unchanged.
    EXPECT_EQ(p1, QStringLiteral("AB SEB bankas Vilniaus "));
    EXPECT_EQ(p1 + p2, n51);

    PaymentOrderData d = data();
    d.payerBankInfo = n51;
    const PaymentOrderValues v = PaymentOrderValuesOf(d, dataFolder());
    EXPECT_EQ(v.Label6, QStringLiteral("Mokėtojo bankas :   AB SEB bankas Vilniaus "));
    EXPECT_EQ(v.Label7, n51.mid(23));
    EXPECT_EQ(v.Label13, QStringLiteral("24.20"));
    EXPECT_EQ(v.RichEdit3, core::AmountInWords(QStringLiteral("EUR"), QStringLiteral("ct"), 24.20));
    EXPECT_EQ(v.Label21, QStringLiteral("Suma žodžiais: ") + v.RichEdit3);
    // LT001 becomes the groups "LT00" and "1", the second filled up to four characters.
    EXPECT_EQ(v.Edit10, QStringLiteral("LT00 1   "));  // groups with their blanks
    EXPECT_EQ(v.Memo1, QStringLiteral("Sąsk.Nr.:S-7 - 24.20;  \n"));
}

TEST_F(PaymentOrderLayoutTest, TheBaseCurrencysNameStandsForLitasWords) {
    // With this sign the words carry "eurų", the currency's name in the form that 150 requires, in
    // place of the sign. A foreign currency keeps the name and cents name from its table.
    core::companySettings().currencySign = QStringLiteral("EURAS");
    EXPECT_EQ(PaymentAmountWords(0, 150, dataFolder()), QStringLiteral("Vienas šimtas penkiasdešimt eurų 00 ct"));
    EXPECT_EQ(PaymentAmountWords(5, 2, dataFolder()), core::AmountInWords(" doleriai", "cnt", 2));
}

TEST_F(PaymentOrderLayoutTest, ClassicCopiesTwoASheetTheSecondFromTheHalf) {
    PageReader r = draw(PaymentOrderValuesOf(data(), dataFolder()), false, 3);
    ASSERT_EQ(pages.pageCount(), 2);
    QList<int> lines;
    // Gathers the line of each title on the first sheet, in drawing order, so a missing or extra
    // copy also fails the comparison.
    for (const core::PageItem &i : pages.page(0))
        if (i.text.startsWith(QStringLiteral("MOKĖJIMO PAVEDIMAS Nr.42"))) lines << i.rect.y() / kLh;
    const int half = (3200 / (kLh + 2)) / 2;
    EXPECT_EQ(lines, (QList<int>{1, half + 3}));
    EXPECT_EQ(r.lineOf(1, "MOKĖJIMO PAVEDIMAS Nr.42"), 1);
    EXPECT_EQ(r.text(0, "MOKĖJIMO PAVEDIMAS")->rect.x(), x(10, 50));
    EXPECT_TRUE(r.text(0, "MOKĖJIMO PAVEDIMAS")->bold);
    // The bank code half a line up, the recipient's account half a line down.
    EXPECT_EQ(r.text(0, "70440")->rect.y(), 9 * kLh - kLh / 2);
    // The account is padded to ten characters, so the exact search needs its five blanks. Its
    // position is 13 × 50 + 25 = 675 dots.
    EXPECT_EQ(r.exact(0, core::PadNumberLeft(QStringLiteral("LT777"), 10))->rect.y(), 13 * kLh + kLh / 2);
}

TEST_F(PaymentOrderLayoutTest, ClassicAccountsSplitAtSixteenCharacters) {
    PaymentOrderData d = data();
    d.payerAccount = QStringLiteral("LT1234567890123");  // 15
    d.recipientAccount = QStringLiteral("LT12345678901234567890");  // 22
    PageReader r = draw(PaymentOrderValuesOf(d, dataFolder()), false, 1);
    // Fifteen characters still fit on one line, at 100 + 1150 = 1250 dots across.
    EXPECT_EQ(r.exact(0, "LT1234567890123")->rect.topLeft(), QPoint(x(10, 115), 7 * kLh));
    // The 22 characters are divided into 9 and 13, on two lines following each other. The payer's
    // account is printed whole here, so this first part can only be the recipient's.
    EXPECT_EQ(r.exact(0, "LT1234567")->rect.y(), 13 * kLh + kLh / 2);  // the recipient's parts
    EXPECT_EQ(r.exact(0, "8901234567890")->rect.y(), 14 * kLh + kLh / 2);
    // The classic form takes up to 25 characters, so 22 are split but not refused.
    EXPECT_FALSE(PaymentOrderAccountRefusal(PaymentOrderValuesOf(d, dataFolder()), false));

    d.payerAccount = QStringLiteral("LT12345678901234");  // 16
    PageReader r2 = draw(PaymentOrderValuesOf(d, dataFolder()), false, 1);
    EXPECT_EQ(r2.exact(0, "LT1234567")->rect.y(), 7 * kLh);
    EXPECT_EQ(r2.exact(0, "8901234")->rect.y(), 8 * kLh);
}

TEST_F(PaymentOrderLayoutTest, AnAccountTooLongForTheBlankIsRefused) {
    PaymentOrderData d = data();
    // Typed with blanks it has 26 characters. The blanks are taken out before counting and also in
    // the message, which leaves 22 against the bilingual form's limit of 20.
    d.recipientAccount = QStringLiteral("LT12 3456 7890 1234 567890");  // 22 without blanks
    const PaymentOrderValues v = PaymentOrderValuesOf(d, dataFolder());
    const std::optional<QString> refusal = PaymentOrderAccountRefusal(v, true);
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, QStringLiteral("Sąskaitos numeris LT12345678901234567890 netelpa į blanko laukelį "
                                       "(daugiausia 20 simbolių)."));
    // One character over the classic form's limit of 25, which is higher than the bilingual one.
    d.recipientAccount = QStringLiteral("LT123456789012345678901234");  // 26
    EXPECT_EQ(*PaymentOrderAccountRefusal(PaymentOrderValuesOf(d, dataFolder()), false),
              QStringLiteral("Sąskaitos numeris LT123456789012345678901234 netelpa į blanko laukelį "
                             "(daugiausia 25 simbolių)."));
}

TEST_F(PaymentOrderLayoutTest, BilingualCopiesFollowEachOtherTwoASheet) {
    PaymentOrderValues v = PaymentOrderValuesOf(data(), dataFolder());
    PageReader r = draw(v, true, 3);
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(r.count(0, QStringLiteral("MOKĖJIMO NURODYMAS Nr.")), 2);
    EXPECT_EQ(r.count(1, QStringLiteral("MOKĖJIMO NURODYMAS Nr.")), 1);
    EXPECT_EQ(r.lineOf(1, "MOKĖJIMO NURODYMAS Nr."), 1);
    EXPECT_EQ(r.text(0, "PAYMENT ORDER No.")->pointSize, 8);
    EXPECT_EQ(r.lineOf(0, "PAYMENT ORDER No."), 2);
    EXPECT_EQ(r.text(0, "42")->rect.topLeft(), QPoint(x(10, 80), 1 * kLh + kLh / 2));
    // The payer account's characters in their boxes, half a line down.
    const int line = r.lineOf(0, "Sąskaitos Nr.");
    // The fifth character stands at 107 mm, not at 86 + 4 × 5 = 106: after the first four boxes
    // there is one millimetre more.
    for (const auto &[ch, mm] : {std::pair<const char *, int>{"L", 86}, {"T", 91}, {"0", 96}, {"1", 107}}) {
        bool found = false;
        // A single character can occur in many places on the page, so text, column and height must
        // all match the same item.
        for (const core::PageItem &i : pages.page(0))
            if (i.text == QLatin1String(ch) && i.rect.x() == x(10, mm) && i.rect.y() == line * kLh + kLh / 2)
                found = true;
        EXPECT_TRUE(found) << ch << " at " << mm;
    }
    EXPECT_TRUE(r.text(0, "Payer`s credit institution"));
}

TEST_F(PaymentOrderLayoutTest, UrgentCrossesTheSecondSquareAndAFourthLineWidensTheBox) {
    PaymentOrderValues v = PaymentOrderValuesOf(data(), dataFolder());
    // Expects the cross to be the page's only X; another one drawn earlier would give its position
    // instead.
    auto crossAt = [&](const PageReader &r) { return r.text(0, "X")->rect.x(); };
    EXPECT_EQ(crossAt(draw(v, true, 1)), x(10, 52));
    v.urgent = true;
    EXPECT_EQ(crossAt(draw(v, true, 1)), x(10, 102));

    // Finds the frame by its left and right edges, 500 and 2000 dots, because its height is what
    // is being measured. Without such a frame it gives −1.
    auto purposeBox = [&]() {
        // The frame from 40 to 190 mm.
        for (const core::PageItem &i : pages.page(0))
            if (i.kind == core::PageItem::Kind::Rect && i.rect.left() == x(10, 40) && i.rect.right() == x(10, 190))
                return i.rect.height();
        return -1;
    };
    draw(v, true, 1);
    // Measured rather than written as a number, so the test checks only the growth of one line. If
    // no frame were found, both calls would give −1 and the comparison below would fail.
    const int three = purposeBox();
    v.Edit17 = QStringLiteral("ketvirta eilutė");
    PageReader r = draw(v, true, 1);
    EXPECT_EQ(purposeBox(), three + kLh);
    EXPECT_TRUE(r.text(0, "ketvirta eilutė"));
}

}  // namespace
