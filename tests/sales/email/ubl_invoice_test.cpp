/*
 * Checks the UBL invoice writer from invoice records built in memory. Most tests start from
 * baseInvoice(), which has no buyer and no lines, or from fullInvoice(), which fills nearly
 * everything, then change a few fields, write the XML and read single elements back by name. The
 * amount, price and VAT functions are also called directly, since they choose their source fields
 * by mode, currency and rate kind. The last tests pin the namespace names by digest and feed
 * difficult texts through both the invoice and the mail index.
 */
#include "sales/email/email_files.h"
#include "sales/email/ubl_invoice.h"

#include "platform/text/xml_text.h"
#include "support/golden.h"
#include "support/hostile_texts.h"
#include "xml_dump.h"

#include <QCryptographicHash>

using namespace sales::email;

namespace {

// Builds a first-rate line. With PVMsuma left at 0 the writer has no stored VAT to use and works
// it out from the rate, which several tests below rely on.
UblLine line(int code, double rate, double PrSuma, double PVMsuma = 0) {
    UblLine l;
    l.vatCode = code;
    l.rate.found = true;
    l.rate.first = rate;
    l.rate.name = QStringLiteral("PVM %1").arg(code);
    l.PrSuma = PrSuma;
    l.PVMsuma = PVMsuma;
    return l;
}

// A second-rate line: Pvmpr1 0, the rate in Pvmpr2.
UblLine secondRateLine(int code, double rate, double PrSuma, double PVMsuma, double Kaina) {
    // The first rate must be 0 here, as that is what makes the second one count. For such lines
    // PrSuma and Kaina include the VAT.
    UblLine l = line(code, 0, PrSuma, PVMsuma);
    l.rate.second = rate;
    l.Kaina = Kaina;
    return l;
}

UblInvoice baseInvoice() {
    UblInvoice inv;
    inv.date = QStringLiteral("2024.03.01");
    inv.series = QStringLiteral("AB");
    inv.number = QStringLiteral("123");
    inv.currencySign = QStringLiteral("€");
    inv.priceMask = QStringLiteral("0.00");
    inv.quantityMask = QStringLiteral("0.###");
    return inv;
}

UblInvoice fullInvoice() {
    UblInvoice inv = baseInvoice();
    // The comment holds markup characters, quotes and Lithuanian letters, so escaping and encoding
    // are both exercised by each test that writes this invoice.
    inv.comment = QStringLiteral("Tom & Jerry <UAB> \"rąžienos\"");
    inv.sumToPay = 111.5;
    inv.invoiceSum = 121.5;
    inv.sumInWords = QStringLiteral("Šimtas dvidešimt vienas € 50 ct");
    inv.termDays = 30;
    inv.showDebt = true;
    inv.cutOffDate = QStringLiteral("2024.03.01");
    inv.debt = -12.3;
    // With this option on, the bar code is the first Note and the comment the second. The test of
    // difficult names reads the comment at index 1 for that reason.
    inv.barcodeOption = true;
    inv.barcodeRow = true;
    inv.barcodeService = QStringLiteral("05");
    inv.endNotes = {QStringLiteral("Ačiū"), QString(), QStringLiteral("E3"), QString(), QString()};
    // These values are matched to the fields by position, so a change in the order of the struct's
    // fields would shift them without a compile error.
    inv.company = {QStringLiteral("UAB \"Tarvelis\""), QStringLiteral("Vilnius, Gedimino 1"),
                   QStringLiteral("123456789"), QStringLiteral("LT123456789"), QStringLiteral("+370 5 1"),
                   QStringLiteral("+370 5 2"), QStringLiteral("Reg. Nr. 1 < 2"), QStringLiteral("70440"),
                   QStringLiteral("SEB bankas"), QStringLiteral("LT121000011101001000")};
    inv.buyer.found = true;
    inv.buyer.Adres = QStringLiteral("Kaunas");
    inv.buyer.Gatve = QStringLiteral("Laisvės al. 5");
    inv.buyer.Salis = QStringLiteral("Lietuva");
    inv.buyer.PVMmokKodas = QStringLiteral("LT999");
    // The leading # makes this text replace Tpav as the registered name; the # itself is not
    // written.
    inv.buyer.Rejestras = QStringLiteral("#UAB Pirkėjas & Co");
    inv.buyer.Tpav = QStringLiteral("Pirkėjas");
    inv.buyer.Kontakt = QStringLiteral("Jonas");
    inv.buyer.Ikodas = QStringLiteral("300000001");
    inv.department = {QStringLiteral("Sandėlio g. 2"), QStringLiteral("Alytus"), QStringLiteral("300000002"),
                      QStringLiteral("Filialas")};
    UblLine a = line(1, 21, 100, 21);
    a.Prkiekis = 2;
    a.Kaina = 50;
    a.Prkodas = QStringLiteral("1001");
    a.Sutartis = QStringLiteral("S-7");
    a.goodsText = QStringLiteral("Papildomas tekstas");
    a.name = QStringLiteral("Prekė <A>");
    a.unit = QStringLiteral("vnt.");
    a.article = QStringLiteral("ART-1");
    a.searchCode = QStringLiteral("P1");
    // 10.9 is 10 plus 9 % VAT, so the line is written with a net amount of 10.00.
    UblLine b = secondRateLine(2, 9, 10.9, 0.9, 10.9);
    b.Prkiekis = 1.5;
    b.name = QStringLiteral("Knyga");
    inv.lines = {a, b};
    return inv;
}

}  // namespace

TEST(UblInvoice, WholeDocumentReadsBackAsTheGoldenFile) {
    const QByteArray bytes = WriteUblInvoice(fullInvoice());
    testsupport::expectMatchesGolden(emailtest::dumpXml(bytes).join(u'\n') + u'\n', "sales/email/ubl_sales.txt");
}

TEST(UblInvoice, BytesAreTheDeclaredSetWithReferencesForTheRest) {
    const QByteArray bytes = WriteUblInvoice(fullInvoice());
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-13\" ?>\n<Invoice xmlns="));
    EXPECT_FALSE(bytes.contains('\r'));
    // "€" is not in the set; "ą" is the single byte 0xE0 there.
    EXPECT_TRUE(bytes.contains("currencyID=\"&#8364;\""));
    // These are "ąž" in ISO-8859-13, one byte for each letter.
    EXPECT_TRUE(bytes.contains("r\xe0\xfe" "ienos"));
    EXPECT_FALSE(bytes.contains("\xc4\x85"));  // no UTF-8
    // A parser resolves the reference, so the reader gets the sign itself back.
    EXPECT_EQ(emailtest::textsOf(bytes, "DocumentCurrencyCode"), QStringList{QStringLiteral("€")});
    // The delivery carries the aggregate namespace as its default one.
    EXPECT_TRUE(bytes.contains("<Delivery xmlns=\"" +
                               sales::email::UblSchemaNamespace("CommonAggregateComponents-2").toLatin1() + "\">"))
        << bytes.left(2000).toStdString();
    for (const char *prefix : {"cac", "cbc", "ccts", "ext", "qdt", "udt", "xsd", "xsi"})
        EXPECT_TRUE(bytes.contains(QByteArray("xmlns:") + prefix + "=")) << prefix;
    // order, signature, and per line its own and its standard item id
    EXPECT_EQ(bytes.count("<cbc:ID/>") + bytes.count("<cbc:ID />"), 6);
}

TEST(UblInvoice, SmallLineVatFallsBackToTheRate) {
    UblInvoice inv = baseInvoice();
    // A stored VAT of 0.005 is treated as none, and 21 % of 100 is used instead. At 0.01 the
    // stored value stands, even though it does not fit the rate.
    inv.lines = {line(1, 21, 100, 0.005)};
    EXPECT_DOUBLE_EQ(SumUblVat(inv).total, 21);
    inv.lines = {line(1, 21, 100, 0.01)};
    EXPECT_DOUBLE_EQ(SumUblVat(inv).total, 0.01);
}

TEST(UblInvoice, SixCodesGiveSixSubtotalsAndATotalOfAll) {
    UblInvoice inv = baseInvoice();
    for (int code = 1; code <= 6; ++code)
        inv.lines << line(code, 10, 100);
    inv.lines << line(3, 10, 50);  // a code again joins its subtotal
    // The net is 6 * 100 + 50 = 650, and 10 % of it is 65, together 715.
    inv.invoiceSum = 715;
    const QByteArray bytes = WriteUblInvoice(inv);
    QStringList subtotal = emailtest::textsOf(bytes, "TaxSubtotal");
    ASSERT_EQ(subtotal.size(), 6);
    const QStringList taxes = emailtest::textsOf(bytes, "TaxAmount");
    // The first amount is the document total, followed by the six subtotals in code order. Code 3
    // has 150 of net and therefore 15.00.
    EXPECT_EQ(taxes, (QStringList{"65.00", "10.00", "10.00", "15.00", "10.00", "10.00", "10.00"}));
    EXPECT_EQ(emailtest::textsOf(bytes, "TaxExclusiveAmount"), QStringList{"650.00"});
    // The same holds for an invoice in another currency.
    inv.currencyCode = 2;
    // In another currency the amounts come from VSuma, which line() does not set.
    for (UblLine &l : inv.lines)
        l.VSuma = l.PrSuma;
    EXPECT_EQ(SumUblVat(inv).subtotals.size(), 6);
    EXPECT_DOUBLE_EQ(SumUblVat(inv).total, 65);
}

// Each input field has a value that tells it apart in the results. A second-rate sales line has
// its VAT taken out, 110 - 10 = 100 and 110 / 1.1 = 100. A prepayment ignores the stored VAT and
// takes 10 % of 110 = 11, at the price PrKaina. Another currency uses VSuma and VKaina, with 10 %
// of 40 = 4. Outside base-currency sales, a second-rate line adds no VAT.
TEST(UblInvoice, LineAmountsAndPricesByKind) {
    struct Case {
        const char *what;
        EmailMode mode;
        int currency;
        bool second;
        double amount, price, vat;
    };
    // PrSuma 110, PVMsuma 10, VSuma 40, Kaina 110, PrKaina 100, VKaina 20, rate 10.
    const Case cases[] = {
        {"sales, first rate", EmailMode::Sales, 0, false, 110, 110, 10},
        {"sales, second rate", EmailMode::Sales, 0, true, 100, 100, 10},
        {"prepayment, first rate", EmailMode::Prepayment, 0, false, 110, 100, 11},
        {"prepayment, second rate", EmailMode::Prepayment, 0, true, 110, 100, 0},
        {"foreign, first rate", EmailMode::Sales, 2, false, 40, 20, 4},
        {"foreign, second rate", EmailMode::Sales, 2, true, 40, 20, 0},
    };
    for (const Case &c : cases) {
        UblInvoice inv = baseInvoice();
        inv.mode = c.mode;
        inv.currencyCode = c.currency;
        UblLine l = c.second ? secondRateLine(4, 10, 110, 10, 110) : line(4, 10, 110, 10);
        l.Kaina = 110;
        l.VSuma = 40;
        l.PrKaina = 100;
        l.VKaina = 20;
        inv.lines = {l};
        EXPECT_DOUBLE_EQ(UblLineAmount(inv, l), c.amount) << c.what;
        // The price of a second-rate line comes from a division, so an exact comparison could fail
        // on the last bits.
        EXPECT_NEAR(UblLinePrice(inv, l), c.price, 1e-9) << c.what;
        EXPECT_NEAR(SumUblVat(inv).total, c.vat, 1e-9) << c.what;
        const QByteArray bytes = WriteUblInvoice(inv);
        EXPECT_EQ(emailtest::textsOf(bytes, "LineExtensionAmount"), QStringList{QString::number(c.amount, 'f', 2)})
            << c.what;
    }
}

TEST(UblInvoice, AnUnknownVatCodeHasRateZero) {
    UblLine l = line(9, 21, 100);
    // A fresh rate record drops both the found mark and the 21 that line() had set.
    l.rate = UblVatRate();
    // Starts as true so that the check below proves the function writes the flag.
    bool second = true;
    EXPECT_EQ(UblLineRate(l, &second), 0);
    EXPECT_FALSE(second);
}

TEST(UblInvoice, MissingBuyerDropsTheCustomerParts) {
    UblInvoice inv = fullInvoice();
    inv.buyer = UblBuyer();
    // The contact is the only buyer field filled. It must not be enough to bring the customer
    // parts back, while the seller and the payment parts stay.
    inv.buyer.Kontakt = QStringLiteral("Jonas");
    const QString dump = emailtest::dumpXml(WriteUblInvoice(inv)).join(u'\n');
    EXPECT_FALSE(dump.contains("AccountingCustomerParty"));
    EXPECT_FALSE(dump.contains("BuyerCustomerParty"));
    EXPECT_TRUE(dump.contains("AccountingSupplierParty"));
    EXPECT_TRUE(dump.contains("PaymentMeans"));
}

TEST(UblInvoice, RegistrationNameAndDepartmentVariants) {
    struct Case {
        QString rejestras, departmentName;
        QStringList names;
    };
    // Of the 120 letters 99 are kept, which makes 100 characters together with the #.
    const QString long100 = QStringLiteral("#") + QString(120, u'x');
    const Case cases[] = {
        {"#UAB Kitas", "", {"UAB Kitas"}},
        {"UAB Kitas", "", {"Pirkėjas"}},
        {"", "Filialas", {"Pirkėjas", "Filialas"}},
        {long100, "", {QString(99, u'x')}},
    };
    for (const Case &c : cases) {
        UblInvoice inv = fullInvoice();
        inv.buyer.Rejestras = c.rejestras;
        inv.department = UblDepartment();
        inv.department.name = c.departmentName;
        // The first name is the seller's and is skipped. The buyer follows, and a department adds
        // its own name after it.
        EXPECT_EQ(emailtest::textsOf(WriteUblInvoice(inv), "RegistrationName").mid(1), c.names)
            << c.rejestras.toStdString();
    }
    UblInvoice inv = fullInvoice();
    inv.department = UblDepartment();
    const QString plain = emailtest::dumpXml(WriteUblInvoice(inv)).join(u'\n');
    // Without a department the buyer's Adres is the city. The entry before it belongs to the
    // seller.
    EXPECT_EQ(emailtest::textsOf(WriteUblInvoice(inv), "CityName").mid(1, 1), QStringList{"Kaunas"});
    EXPECT_EQ(plain.count("cbc:CompanyID"), 4);  // seller two, buyer two
}

TEST(UblInvoice, NotesAreAlwaysThereAndTheBarCodeOnlyWithItsOption) {
    UblInvoice inv = baseInvoice();
    inv.invoiceSum = 12.5;
    // comment, five end notes, words, sum to pay
    EXPECT_EQ(emailtest::textsOf(WriteUblInvoice(inv), "Note").size() - 2, 8);  // two more in the parties
    inv.barcodeOption = true;
    QStringList notes = emailtest::textsOf(WriteUblInvoice(inv), "Note");
    EXPECT_EQ(notes.size() - 2, 9);
    // With the option on but no bar code row, the note is still written, only empty. It takes the
    // first place and moves the comment to the second.
    EXPECT_EQ(notes.first(), QString());
    inv.barcodeRow = true;
    inv.barcodeService = QStringLiteral("05");
    notes = emailtest::textsOf(WriteUblInvoice(inv), "Note");
    EXPECT_EQ(notes.first(), QStringLiteral("P405   AB123001250A"));
    // The debt note is one more, and it is there only when asked for.
    inv.showDebt = true;
    EXPECT_EQ(emailtest::textsOf(WriteUblInvoice(inv), "Note").size() - 2, 10);
}

TEST(UblInvoice, PaymentBarcodeText) {
    struct Case {
        const char *service, *series, *number;
        double sum;
        const char *text;
    };
    // The text is P4, two characters of the service, eight of series and number, the sum in cents
    // and a closing A. Series and number are joined, filled with spaces on the left and cut to the
    // last eight: SERIJA and 1234567 leave A1234567. The sum is filled with zeros to six places,
    // so 12.5 gives 001250 and -1.5 gives 00-150. A longer sum is not cut: 12345678.9 gives
    // 1234567890.
    const Case cases[] = {
        {"05", "AB", "123", 12.5, "P405   AB123001250A"},
        {"051", "SERIJA", "1234567", 0, "P405A1234567000000A"},
        {"05", "", "1", 12345678.9, "P405       11234567890A"},
        {"", "X", "9", -1.5, "P4      X900-150A"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BuildPaymentBarcodeText(c.service, c.series, c.number, c.sum), QString::fromUtf8(c.text))
            << c.text;
}

TEST(UblInvoice, PrepaymentHasNoOrderLineOrGoodsText) {
    UblInvoice inv = fullInvoice();
    inv.mode = EmailMode::Prepayment;
    const QByteArray bytes = WriteUblInvoice(inv);
    // The element itself is absent here, whereas a sales line without a contract has it empty.
    EXPECT_TRUE(emailtest::textsOf(bytes, "SalesOrderLineID").isEmpty());
    // The first description is the payment term's.
    EXPECT_EQ(emailtest::textsOf(bytes, "Description").at(1), QString());
    EXPECT_EQ(UblFileName(12), QStringLiteral("INVOICE12.XML"));
}

// The receiving service reads the format's fixed namespace names byte for
// byte: their digests pin them, the written invoice declares them.
TEST(UblNamespaces, AreTheFormatsFixedNames) {
    // Comparing digests detects a change of a single byte, such as a different case or a trailing
    // slash.
    const auto digest = [](const QString &name) {
        return QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    };
    const QString invoice = sales::email::UblSchemaNamespace("Invoice-2");
    const QString basic = sales::email::UblSchemaNamespace("CommonBasicComponents-2");
    EXPECT_EQ(digest(invoice), "ea12843205383acfcbe4d1ae414553fbc243d77afec49aa4722026cb31805766");
    EXPECT_EQ(digest(basic), "667a28dee675b4e393e12823bc41442d7ea02568fd8fbafbb8ea29d9bd934456");

    const QByteArray bytes = WriteUblInvoice(fullInvoice());
    EXPECT_TRUE(bytes.contains("<Invoice xmlns=\"" + invoice.toUtf8() + "\""));
    EXPECT_TRUE(bytes.contains("xmlns:cbc=\"" + basic.toUtf8() + "\""));
    // 11 is the length of the searched text, so start is the first character of the name. If the
    // text is not found, indexOf gives -1 and start becomes 10, which the next check catches.
    const int start = bytes.indexOf("xmlns:udt=\"") + 11;
    ASSERT_GT(start, 10);
    const QString udt = QString::fromUtf8(bytes.mid(start, bytes.indexOf('"', start) - start));
    EXPECT_EQ(digest(udt), "a052b2089460dccb2818753f409453b959a630351eb6d7dc7f4fb259251740ce");
}

// Names holding line ends, control characters, NUL, U+FFFE, lone surrogate
// halves, emoji, markup and 10,000 characters: the invoice and the index
// parse, and each name keeps its allowed characters (the stream writer on
// its own writes such a value empty).
TEST(EmailXmlNames, EveryFileParsesAndKeepsTheNamesAllowedCharacters) {
    // An XML parser may turn line ends into a single \n, so both sides are brought to that form
    // before comparing. The pair \r\n goes first, otherwise it would end up as two line ends.
    const auto lineEnds = [](QString t) {
        return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    };
    for (const auto &[label, name] : testsupport::HostileTexts()) {
        SCOPED_TRACE(label);
        // This is the expected text: what Allowed() leaves of the name, with line ends made equal.
        QString kept = lineEnds(xmltext::Allowed(name));
        // A C1 control code has no place in ISO-8859-13 and is no character
        // to keep as a reference: '?'.
        for (QChar &c : kept)
            if (c.unicode() >= 0x80 && c.unicode() <= 0x9F) c = QLatin1Char('?');
        UblInvoice inv = fullInvoice();
        inv.comment = name;
        inv.buyer.Tpav = inv.buyer.Adres = inv.buyer.Gatve = name;
        inv.company.name = name;
        inv.lines[0].name = name;
        // The currency sign is written as an attribute value, so the name is tried there as well
        // as in element text.
        inv.currencySign = name;
        const QByteArray ubl = WriteUblInvoice(inv);
        ASSERT_EQ(testsupport::XmlError(ubl), QString());
        const QStringList notes = emailtest::textsOf(ubl, QStringLiteral("Note"));
        ASSERT_GE(notes.size(), 2);
        // A name with nothing but white space left is checked for parsing only, not for its text.
        if (!kept.trimmed().isEmpty()) {
            EXPECT_EQ(lineEnds(notes.at(1)), kept);
        }

        IndexClient client{name, name, name, {{12, QStringLiteral("2024.03.01"), name, name, 10, name}}};
        const QByteArray index = WriteIndex(name, EmailMode::Sales, {client}, {{12, 1.5}});
        ASSERT_EQ(testsupport::XmlError(index), QString());
        if (!kept.trimmed().isEmpty()) {
            // value(0) gives an empty string when the element is not there, so the check fails
            // instead of reading past the list.
            EXPECT_EQ(lineEnds(emailtest::textsOf(index, QStringLiteral("imones_pavadinimas")).value(0)), kept);
        }
    }
}
