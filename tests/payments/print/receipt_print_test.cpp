// The receipt's print values and its cash receipt order: the base amount in
// units and cents, the series and number by the method's length, the date,
// payer, basis and words, the page texts filled only where empty, and the
// positions kept in the .pdb under its lock.
#include "payments/payments_fixture.h"

#include "core/amount_words.h"
#include "payments/print/cash_receipt_order.h"
#include "payments/receipt_model.h"
#include "platform/ini/ini_file.h"
#include "payments/print/recording_canvas.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace payments;

// Drives one receipt through the print path: PrepareReceiptPrint fills the page texts and returns
// the values, and CashReceiptOrderOf turns model and values into the label texts of the order.
// PlaceCashReceiptOrder then pairs such texts with millimetre positions read from a .pdb, and
// DrawCashReceiptOrder puts them on a canvas. The model tests share the company settings and table
// rows seeded in SetUp and start from cashReceipt. The position tests inherit that set-up but
// build their order by hand, so they depend on no receipt.
class ReceiptPrintTest : public paytest::PaymentsFixture {
protected:
    void SetUp() override {
        PaymentsFixture::SetUp();
        // A reference to the shared settings object, so these assignments are what the print code
        // reads later in the test.
        core::CompanySettings &s = core::companySettings();
        s.currencySign = QStringLiteral("EUR");
        s.companyTitle = QStringLiteral("UAB Įmonė - 111");
        // The order prints only what follows the colon and keeps the space after it, giving " Rūta
        // Rūtaitė". The cashier's text below has no colon and is printed whole.
        s.company.Imfin = QStringLiteral("Vyr. finansininkė: Rūta Rūtaitė");
        s.company.Imkasa = QStringLiteral("Kasininkė Asta");
        setSettings("valiuta.db", {{"Pavadinimas", "eurai"}});
        add("valiuta.db", {{"Kodas", 5}, {"Pavadinimas", "doleriai"}, {"Zenklas", "USD"}, {"Centai", "cnt"}});
        // Ilgis is the length of the number part: with 7, the document KO1234567 of method 3
        // prints as series KO and number 1234567.
        add("mokejim.db", {{"mkod", 3}, {"bsask", "2711"}, {"Vkodas", 0}, {"Ilgis", 7}});
        // Client 8 carries a company code, a VAT code and a contract, so a test can tell which of
        // them lands in which text.
        add("Pirktiek.db", {{"Tpkodas", 8}, {"TPav", "UAB Pirkėjas"}, {"Ikodas", "300"}, {"PVMMokKodas", "LT300"},
                            {"Sutart", "S-1"}});
    }
    // A cash receipt of client 7 paying invoices 15 and 16.
    std::unique_ptr<ReceiptModel> cashReceipt(double amount) {
        // The fields are set directly on a new model that the caller owns; tests change them
        // before calling PrepareReceiptPrint.
        auto m = std::make_unique<ReceiptModel>(dataFolder(), work_.path());
        m->methodText = QStringLiteral("3");
        m->clientText = QString::number(paytest::kClient);
        m->clientName = QStringLiteral("UAB Klientas");
        m->clientCode = QStringLiteral("123456");
        m->paymentDate = QStringLiteral("2014.03.05");
        m->documentNumber = QStringLiteral("KO1234567");
        m->comment = QStringLiteral("Grynais");
        m->amount = amount;
        m->byCode = false;
        for (const char *nr : {"15", "16"}) {
            PaidRow r;
            r.Data = QStringLiteral("2014.03.01");
            r.Tfaktnr = QString::fromLatin1(nr);
            r.Bsask = QStringLiteral("2410");
            // The two rows share the amount equally, so 100 gives 50 each, and an amount of 0
            // gives two rows that pay nothing.
            r.MokSuma = amount / 2;
            m->documents().append(r);
        }
        return m;
    }
};

TEST_F(ReceiptPrintTest, AReceiptInACurrencyGivesTheBaseAmountInUnitsAndCentsAndItsOwnWords) {
    auto m = cashReceipt(100);
    m->currency = 5;
    m->rate = 3.4528;
    // The rate is for this many units of the currency: 100 * 3.4528 / 1 = 345.28 in the base
    // currency.
    m->units = 1;
    ReceiptPageTexts texts;
    ReceiptPrintValues v = PrepareReceiptPrint(*m, texts);
    EXPECT_DOUBLE_EQ(v.baseAmount, 345.28);
    // The account comes from the paid rows (2410), not from the payment method, whose own account
    // is 2711.
    EXPECT_EQ(v.correspondentAccount, QStringLiteral("2410"));
    const CashReceiptOrder o = CashReceiptOrderOf(*m, v, false);
    EXPECT_EQ(o.lblLt, QStringLiteral("345"));
    EXPECT_EQ(o.lblct, QStringLiteral("28"));
    // The words spell the 100 of the receipt's currency, while lblLt and lblct hold the base
    // amount 345.28. That is why the cents are 00 here and 28 above.
    EXPECT_EQ(o.lblSZLt1.trimmed(), QStringLiteral("Vienas šimtas"));
    EXPECT_EQ(o.lblSZct, QStringLiteral("00"));
    // Passing true puts the currency's sign and cents name into the words; with false they hold
    // the number alone.
    EXPECT_EQ(CashReceiptOrderOf(*m, v, true).lblSZLt1, core::AmountInWords("USD", "cnt", 100));
    EXPECT_EQ(o.lblMetai, QStringLiteral("2014"));
    // The month is a Lithuanian word in the genitive and the day loses its leading zero:
    // 2014.03.05 gives "kovo" and "5".
    EXPECT_EQ(o.lblMenuo, QStringLiteral("kovo"));
    EXPECT_EQ(o.lblDiena, QStringLiteral("5"));
    EXPECT_EQ(o.LabelSerija, QStringLiteral("KO"));
    EXPECT_EQ(o.LabelNumeris, QStringLiteral("1234567"));
    EXPECT_EQ(o.lblSask, QStringLiteral("2410"));
    // The comment comes first, then two spaces, then the invoice numbers. Each number ends with ";
    // ", so the trailing space belongs to the expected text.
    EXPECT_EQ(o.ebPagrindas, QStringLiteral("Grynais  Pagal faktūrą (-as): 15; 16; "));
    EXPECT_EQ(o.ebMoketojas, QStringLiteral("UAB Klientas - 123456"));
    EXPECT_EQ(o.ebBuhalteris, QStringLiteral(" Rūta Rūtaitė"));
    EXPECT_EQ(o.ebKasininkas, QStringLiteral("Kasininkė Asta"));
    EXPECT_EQ(o.lblImone, QStringLiteral("UAB Įmonė - 111"));
}

TEST_F(ReceiptPrintTest, CentsAreWholeCentsOfTheRoundedAmount) {
    struct Case {
        double amount;
        const char *units;
        const char *cents;
    };
    // 0.29 * 100 is slightly below 29 in binary, so cutting off the fraction would give 28.
    // 1234.995 must round before the split, because its cents carry into the units: 1235 and 00.
    // Cents below ten keep their zero, as in 05.
    for (const Case &c : {Case{12.05, "12", "05"}, Case{12.10, "12", "10"}, Case{12.00, "12", "00"},
                          Case{0.29, "0", "29"}, Case{1234.995, "1235", "00"}}) {
        QString units, cents;
        SplitUnitsAndCents(c.amount, &units, &cents);
        EXPECT_EQ(units, QString::fromLatin1(c.units)) << c.amount;
        EXPECT_EQ(cents, QString::fromLatin1(c.cents)) << c.amount;
    }
}

TEST_F(ReceiptPrintTest, SeriesAndNumberSplitByTheNumberLength) {
    struct Case {
        const char *document;
        int length;
        const char *series;
        const char *number;
    };
    // The split counts from the right. A document no longer than the length is all number with an
    // empty series, as "42" is, and a separator stays with the series, as in "AB-".
    for (const Case &c : {Case{"KO1234567", 7, "KO", "1234567"}, Case{"1234567", 7, "", "1234567"},
                          Case{"42", 7, "", "42"}, Case{"AB-0042", 4, "AB-", "0042"}}) {
        QString series, number;
        SplitSeriesAndNumber(QString::fromLatin1(c.document), c.length, &series, &number);
        EXPECT_EQ(series, QString::fromLatin1(c.series)) << c.document;
        EXPECT_EQ(number, QString::fromLatin1(c.number)) << c.document;
    }
}

TEST_F(ReceiptPrintTest, PageTextsAreFilledOnlyWhereEmpty) {
    auto m = cashReceipt(40);
    ReceiptPageTexts texts;
    PrepareReceiptPrint(*m, texts);
    // Each row gives its date, number and paid amount (40 / 2 = 20.00) and ends with a space, the
    // last one included.
    EXPECT_EQ(texts.invoices, QStringLiteral("2014.03.01  15 - 20.00 2014.03.01  16 - 20.00 "));
    EXPECT_EQ(texts.receivedFrom, QStringLiteral("UAB Klientas - 123456"));
    // The page's basis repeats the full invoices text with dates and amounts, whereas the order's
    // ebPagrindas lists the numbers only.
    EXPECT_EQ(texts.basis, QStringLiteral("Pagal faktūrą (-as): ") + texts.invoices);

    // Typed by the user: both order texts stay.
    ReceiptPageTexts typed;
    typed.receivedFrom = QStringLiteral("Jonas");
    typed.basis = QStringLiteral("Už prekes");
    PrepareReceiptPrint(*m, typed);
    EXPECT_EQ(typed.receivedFrom, QStringLiteral("Jonas"));
    EXPECT_EQ(typed.basis, QStringLiteral("Už prekes"));

    // The client with both codes: the VAT code on the order, the company code on the page.
    m->clientText = QStringLiteral("8");
    m->clientName = QStringLiteral("UAB Pirkėjas");
    m->clientCode = QStringLiteral("300");
    // A new object is needed here: texts already filled for the first client would be kept and
    // would hide the change.
    ReceiptPageTexts other;
    ReceiptPrintValues v = PrepareReceiptPrint(*m, other);
    EXPECT_EQ(other.receivedFrom, QStringLiteral("UAB Pirkėjas - 300"));
    // The purpose is built from the contract stored with client 8, found through clientText.
    EXPECT_EQ(other.purpose, QStringLiteral("Pagal sutartį Nr.S-1"));
    EXPECT_EQ(CashReceiptOrderOf(*m, v, false).ebMoketojas, QStringLiteral("UAB Pirkėjas - LT300"));
}

TEST_F(ReceiptPrintTest, AReceiptOfZeroShowsNulisAndZeroCents) {
    auto m = cashReceipt(0);
    ReceiptPageTexts texts;
    ReceiptPrintValues v = PrepareReceiptPrint(*m, texts);
    const CashReceiptOrder o = CashReceiptOrderOf(*m, v, false);
    EXPECT_EQ(o.lblSZLt1, QStringLiteral("Nulis"));
    EXPECT_EQ(o.lblSZct, QStringLiteral("00"));
    EXPECT_EQ(o.lblLt, QStringLiteral("0"));
    EXPECT_EQ(o.lblct, QStringLiteral("00"));
    // Rows that pay 0 are not named, so the lead-in stands without "15; 16; " after it.
    EXPECT_EQ(o.ebPagrindas, QStringLiteral("Grynais  Pagal faktūrą (-as): "));
}

TEST_F(ReceiptPrintTest, AnEmployeeReceiptWithoutAnAccountTakesTheEmployeesOne) {
    // The employee's own account is 9999, which the chart of accounts lacks, so it has to be
    // passed over.
    add("asmenys.db", {{"Kodas", 4}, {"Pava", "Petras"}, {"Pareig", "Vairuotojas"}, {"Bsask", "9999"}});
    // Slot 10 supplies the account used when neither the rows nor the employee give a usable one.
    core::companySettings().purchaseAccounts[10] = QStringLiteral("2450");
    auto m = cashReceipt(10);
    m->clientText.clear();
    m->employeeText = QStringLiteral("4");
    m->employeeName = QStringLiteral("Petras");
    m->employeePosition = QStringLiteral("Vairuotojas");
    m->byCode = true;
    // This is a copy of the list: edits to it reach the model only through store() below.
    QList<PaidRow> rows = m->documents().rows();
    for (PaidRow &r : rows) {
        // An account left on a row would be taken first, as in the currency test, and the employee
        // fallback would not be reached.
        r.Bsask.clear();
        r.Tekstas = QStringLiteral("Avanso grąža");
    }
    m->documents().store(rows);
    ReceiptPageTexts texts;
    ReceiptPrintValues v = PrepareReceiptPrint(*m, texts);
    const CashReceiptOrder o = CashReceiptOrderOf(*m, v, false);
    EXPECT_EQ(o.lblSask, QStringLiteral("2450"));  // 9999 is not in the chart
    EXPECT_EQ(o.ebMoketojas, QStringLiteral("Vairuotojas  Petras"));
    // With byCode set the basis lists the text of each row instead of the invoice numbers, and
    // equal texts are repeated, not merged.
    EXPECT_EQ(o.ebPagrindas, QStringLiteral("Grynais  Avanso grąža; Avanso grąža; "));
    EXPECT_EQ(texts.receivedFrom, QStringLiteral("Vairuotojas  Petras"));
}

TEST_F(ReceiptPrintTest, ABankReceiptIsKnown) {
    auto m = cashReceipt(10);
    EXPECT_FALSE(ReceiptThroughBank(*m));
    // A filled bank account is what makes the same receipt one through the bank.
    m->bankAccount = QStringLiteral("LT001");
    EXPECT_TRUE(ReceiptThroughBank(*m));
    EXPECT_EQ(BankReceiptText(), QStringLiteral("Čia yra įplaukos iš banko.\rSpausdinamos tik įplaukos į kasą."));
}

// ---------------------------------------------------------------- positions

class ReceiptPositionsTest : public ReceiptPrintTest {
protected:
    // Most labels stay empty on purpose: items are placed whether or not they have text, so the
    // counts below do not depend on what is filled here.
    CashReceiptOrder order() {
        CashReceiptOrder o;
        o.lblImone = QStringLiteral("UAB Įmonė - 111");
        o.LabelSerija = QStringLiteral("KO");
        o.LabelNumeris = QStringLiteral("1234567");
        o.ebMoketojas = QStringLiteral("Jonas");
        o.lblLt = QStringLiteral("345");
        return o;
    }
    QString pdb() const { return work_.filePath(QStringLiteral("test.pdb")); }
    static QList<QPair<QString, QString>> itemsOf(const QList<PlacedText> &placed) {
        QList<QPair<QString, QString>> out;
        for (const PlacedText &p : placed) out << qMakePair(p.section, p.item);
        return out;
    }
    // Gives a pointer into the list passed in, valid only while that list lives unchanged, or null
    // when no item matches. Section and item must both match, since names such as IMONE occur in
    // both sections.
    static const PlacedText *find(const QList<PlacedText> &placed, const char *section, const char *item) {
        for (const PlacedText &p : placed)
            if (p.section == QLatin1String(section) && p.item == QLatin1String(item)) return &p;
        return nullptr;
    }
};

TEST_F(ReceiptPositionsTest, AFreshFileGetsTheDefaultsButSeriesAndNumberStayUnwritten) {
    QList<PlacedText> placed;
    ASSERT_EQ(PlaceCashReceiptOrder(pdb(), order(), &placed), PositionsResult::Done);
    // 19 items of ORDERIS and 12 of KVITAS, all from the defaults, as the file does not exist yet.
    EXPECT_EQ(placed.size(), 19 + 12);  // no series, no number
    ASSERT_NE(find(placed, "ORDERIS", "IMONE"), nullptr);
    EXPECT_EQ(find(placed, "ORDERIS", "IMONE")->x, 40);
    EXPECT_EQ(find(placed, "ORDERIS", "IMONE")->y, 16);
    EXPECT_EQ(find(placed, "KVITAS", "PAGR1")->x, 40);
    EXPECT_EQ(find(placed, "KVITAS", "CTZ")->y, 251);
    EXPECT_EQ(find(placed, "ORDERIS", "MOKETOJAS")->text, QStringLiteral("Jonas"));
    // The order: every ORDERIS item, then the KVITAS ones in their order.
    EXPECT_EQ(itemsOf(placed).mid(19, 3),
              (QList<QPair<QString, QString>>{{"KVITAS", "IMONE"}, {"KVITAS", "MOKETOJAS"}, {"KVITAS", "MOKETOJAS1"}}));
    ini::IniFile f(pdb());
    // Two keys for an item, _X and _Y: 38 in ORDERIS and 24 in KVITAS.
    EXPECT_EQ(f.keys(QStringLiteral("ORDERIS")).size(), 2 * 19);
    EXPECT_EQ(f.keys(QStringLiteral("KVITAS")).size(), 2 * 12);
    // Series and number have no default position. They print only once a file gives them one, so
    // their keys must not appear by themselves.
    for (const char *key : {"Serija_X", "Serija_Y", "Numeris_X", "Numeris_Y"}) {
        EXPECT_FALSE(f.valueExists(QStringLiteral("ORDERIS"), QString::fromLatin1(key))) << key;
        EXPECT_FALSE(f.valueExists(QStringLiteral("KVITAS"), QString::fromLatin1(key))) << key;
    }
    EXPECT_EQ(f.readString(QStringLiteral("KVITAS"), QStringLiteral("KASIN_Y")), QStringLiteral("277"));
}

TEST_F(ReceiptPositionsTest, PositionsOfOtherStationsStayAndOnlyMissingKeysAreWritten) {
    {
        // The block ends this object's life before PlaceCashReceiptOrder opens the same file.
        ini::IniFile f(pdb());
        f.writeString(QStringLiteral("ORDERIS"), QStringLiteral("BUH_X"), QStringLiteral("95"));
        // Not a number: the default 61 is used for placing and also replaces the text in the file,
        // as if the key were missing.
        f.writeString(QStringLiteral("ORDERIS"), QStringLiteral("LT_Y"), QStringLiteral("abc"));
        f.writeString(QStringLiteral("ORDERIS"), QStringLiteral("Serija_X"), QStringLiteral("30"));
        // A zero coordinate keeps the series off the paper although its X is 30; the KVITAS number
        // below has both coordinates and is placed.
        f.writeString(QStringLiteral("ORDERIS"), QStringLiteral("Serija_Y"), QStringLiteral("0"));
        f.writeString(QStringLiteral("KVITAS"), QStringLiteral("Numeris_X"), QStringLiteral("20"));
        f.writeString(QStringLiteral("KVITAS"), QStringLiteral("Numeris_Y"), QStringLiteral("180"));
    }
    QList<PlacedText> placed;
    ASSERT_EQ(PlaceCashReceiptOrder(pdb(), order(), &placed), PositionsResult::Done);
    EXPECT_EQ(find(placed, "ORDERIS", "BUH")->x, 95);
    EXPECT_EQ(find(placed, "ORDERIS", "LT")->y, 61);
    EXPECT_EQ(find(placed, "ORDERIS", "Serija"), nullptr);  // Y 0: no series
    ASSERT_NE(find(placed, "KVITAS", "Numeris"), nullptr);
    EXPECT_EQ(find(placed, "KVITAS", "Numeris")->text, QStringLiteral("1234567"));
    ini::IniFile f(pdb());
    EXPECT_EQ(f.readString(QStringLiteral("ORDERIS"), QStringLiteral("BUH_X")), QStringLiteral("95"));
    EXPECT_EQ(f.readString(QStringLiteral("ORDERIS"), QStringLiteral("LT_Y")), QStringLiteral("61"));
    EXPECT_EQ(f.readString(QStringLiteral("ORDERIS"), QStringLiteral("Serija_X")), QStringLiteral("30"));
}

TEST_F(ReceiptPositionsTest, AFileHeldByAnotherStationPrintsNothing) {
    // Only creates an empty file: the temporary QFile closes it again at the end of the statement.
    // The lock is taken on a separate file, whose path lockPathFor gives.
    QFile(pdb()).open(QIODevice::WriteOnly);
    const int fd = ::open(QFile::encodeName(ini::IniFile::lockPathFor(pdb())).constData(), O_RDWR | O_CREAT, 0666);
    ASSERT_GE(fd, 0);
    // Zeroed fields matter: start 0 and length 0 cover the whole file, and open file description
    // locks require l_pid to be 0.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // An open file description lock conflicts with a second open of the file even inside one
    // process, so the test can play the other station. A classic F_SETLK lock would not stop its
    // own process.
    ASSERT_EQ(::fcntl(fd, F_OFD_SETLK, &fl), 0);
    QList<PlacedText> placed;
    EXPECT_EQ(PlaceCashReceiptOrder(pdb(), order(), &placed, 50), PositionsResult::Busy);
    EXPECT_TRUE(placed.isEmpty());
    ::close(fd);
    EXPECT_TRUE(PositionsFailureText(PositionsResult::Busy, pdb()).contains(QStringLiteral("rašo kita darbo vieta")));
}

TEST_F(ReceiptPositionsTest, XGivesTheLeftEdgeAndYTheBottomFiveMillimetresOff) {
    core::PageDescription pages;
    paytest::RecordingCanvas canvas(pages, 40);
    // 600 dots per inch times inches per millimetre, about 23.62 dots per mm.
    const double dotsPerMm = 600 * 0.0393700787;
    const int t = 40;
    DrawCashReceiptOrder(canvas, {PlacedText{"ORDERIS", "IMONE", QStringLiteral("UAB"), 45, 25}}, dotsPerMm, dotsPerMm, t);
    ASSERT_EQ(pages.pageCount(), 1);
    const core::PageItem &i = pages.page(0).at(0);
    EXPECT_EQ(i.rect.x(), qRound(40 * dotsPerMm));
    // Y 25 less 5 gives a bottom edge at 20 mm, about 472.44 dots; the top lies t = 40 dots
    // higher, at 432 after rounding. X 45 less 5 gives 40 mm, 945 dots.
    EXPECT_EQ(i.rect.y() + t, qRound(20 * dotsPerMm - t) + t);
    // The tolerance leaves room for rounding to whole dots, one dot being about 0.042 mm.
    EXPECT_NEAR((i.rect.y() + t) / dotsPerMm, 20.0, 0.05);
}

}  // namespace
