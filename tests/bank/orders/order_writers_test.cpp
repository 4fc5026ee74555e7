// The payment-order files, byte for byte: expected files written out by hand
// from the layouts (Windows-1257, CR LF), one order or a few per case.
#include "bank/orders/order_writers.h"

#include "support/hostile_texts.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using bank::BankDirectory;
using bank::BankRecord;
using bank::OrderCompany;
using bank::OrderRow;

// The cp1257 bytes of a text written by hand: ASCII as is, the Lithuanian
// letters used here by their code.
QByteArray win(const char *ascii) { return QByteArray(ascii); }

// order() appends "neriu" to this text, so the full name has 40 characters and runs five past the
// 35-character line of the tagged layout. A change of its length moves the split that
// DomesticBlockByteForByte spells out.
const char kName35[] = "Zemes ukio bendrove Azuolas ir part";  // 35 characters

// The account has 20 characters, which the fixed-width test depends on: the narrow layout keeps 16
// of them, the wide one pads them to 35.
OrderCompany company() {
    OrderCompany c;
    c.name = QStringLiteral("UAB Tarvelis");
    c.code = QStringLiteral("111222333");
    c.account = QStringLiteral("LT601010012345678901");
    c.bankCode = QStringLiteral("73000");
    return c;
}

// Baseline payment that the tests copy and then alter in the fields they are about, so a changed
// value here moves the expected bytes of several of them. Formuoti is left alone and the row is
// still written, so the tests rely on its default being on.
OrderRow order() {
    OrderRow r;
    r.MNum = 5;
    r.PNum = QStringLiteral("17");
    r.MData = QDate(2024, 3, 5);
    r.VZenklas = QStringLiteral("EUR");
    r.Suma = 1250.00;
    r.BankoKodas = QStringLiteral("70440");
    r.Bankas = QStringLiteral("SEB bankas");
    r.ASask = QStringLiteral("LT121000011101001000");
    r.Tpav = QString::fromLatin1(kName35) + QStringLiteral("neriu");
    r.Ikodas = QStringLiteral("123456789");
    r.Paskirtis = QStringLiteral("Sask.F1-150.00; ");
    return r;
}

// Splits at every separator with no regard to quotes, so it suits only lines whose quoted fields
// hold no separator. The line end is taken off first, or it would stick to the last field.
QList<QByteArray> fieldsOf(const QByteArray &line, char separator) {
    QByteArray l = line;
    if (l.endsWith("\r\n")) l.chop(2);
    return l.split(separator);
}

// Pins the order of the payee lines: the first 35 characters of the name, then the payee's code,
// and only then the rest of the name. With the 40-character name that rest is "neriu", below
// 123456789.
TEST(TaggedOrders, DomesticBlockByteForByte) {
    OrderRow r = order();
    // Guards the test's own data: the split into 35 and 5 characters below means something only
    // while the name has 40.
    ASSERT_EQ(r.Tpav.size(), 40);
    const QByteArray expected = win(":20:17\r\n"
                                    ":32A:240305EUR1250,\r\n"
                                    ":50:UAB Tarvelis\r\n"
                                    "111222333\r\n"
                                    ":52D:/LT601010012345678901\r\n"
                                    "73000\r\n"
                                    ":57D:70440\r\n"
                                    ":59:/LT121000011101001000\r\n"
                                    "Zemes ukio bendrove Azuolas ir part\r\n"
                                    "123456789\r\n"
                                    "neriu\r\n"
                                    ":70:Sask.F1-150.00; \r\n"
                                    "-\r\n");
    // A whole amount keeps its decimal comma with no digits after it, so 1250.00 is written as
    // "1250,", and the date 2024-03-05 is written as 240305 in front of the currency.
    EXPECT_EQ(bank::WriteTaggedDomestic({r}, company()), expected);

    // A purpose of 80 characters in three lines; a payment code; an unmarked row is not written.
    r.Paskirtis = QString(35, QLatin1Char('a')) + QString(35, QLatin1Char('b')) + QString(10, QLatin1Char('c'));
    // The payment code adds a :72: line with the /PCD/ prefix; the first block above, whose order
    // has no code, goes from :70: straight to the closing dash.
    r.MKodas = QStringLiteral("1234");
    // A name that fits in one line leaves nothing to follow the code, so 123456789 must be
    // followed directly by :70: and not by a blank line.
    r.Tpav = QStringLiteral("UAB Ąžuolas");
    OrderRow skipped = order();
    skipped.Formuoti = false;
    const QByteArray out = bank::WriteTaggedDomestic({skipped, r}, company());
    // 0xC0 and 0xFE are Ą and ž in Windows-1257. Checking the bytes shows that the letters were
    // converted, not replaced or written as UTF-8.
    EXPECT_TRUE(out.contains(QByteArray(":59:/LT121000011101001000\r\nUAB \xC0\xFEuolas\r\n123456789\r\n:70:")));
    // The 80 characters are cut as 35 + 35 + 10, and the continuation lines carry no tag of their
    // own.
    EXPECT_TRUE(out.endsWith(QByteArray(":70:") + QByteArray(35, 'a') + "\r\n" + QByteArray(35, 'b') + "\r\n" +
                             QByteArray(10, 'c') + "\r\n:72:/PCD/1234\r\n-\r\n"));
    // Each block opens with one :20: tag, so a count of one proves that the row with Formuoti off
    // left nothing behind.
    EXPECT_EQ(out.count(":20:"), 1);
    // With no row to write the result is an empty file, without even a closing dash.
    EXPECT_TRUE(bank::WriteTaggedDomestic({skipped}, company()).isEmpty());
}

// The cents are dropped when they are zero and written with two digits otherwise: 1250.5 gives
// "1250,50" and 0.07 gives "0,07". Rounding comes before that choice, which is why 99.999 ends as
// "100," and not as "99,100" or "100,00".
TEST(TaggedOrders, AmountsAndValueDate) {
    const struct {
        double amount;
        const char *text;
    } cases[] = {{1250.00, "1250,"}, {1250.5, "1250,50"}, {0.07, "0,07"}, {100, "100,"}, {99.999, "100,"}};
    for (const auto &c : cases) EXPECT_EQ(bank::TaggedAmount(c.amount), QString::fromLatin1(c.text)) << c.amount;
    OrderRow r = order();
    r.Suma = 1250.5;
    // Repeats one amount through the whole writer, to tie the helper's format to the :32A: line it
    // is used in.
    EXPECT_TRUE(bank::WriteTaggedDomestic({r}, company()).contains(":32A:240305EUR1250,50\r\n"));
}

// The international block finds both banks in the directory by their codes: the company's 73000
// gives the SWIFT code under :52A:, the payee's DEUT the lines under :57D:. Unlike the domestic
// block it leaves the company's code out of :50:.
TEST(TaggedOrders, InternationalBlock) {
    BankDirectory banks;
    banks.insert(QStringLiteral("73000"), BankRecord{QStringLiteral("HABALT22"), {}, {}, {}});
    // Bank name, street and town are joined by blanks and cut at 35 characters wherever that
    // falls: "Deutsche Bank Taunusanlage 12 Frank" is exactly 35 long, so "furt" opens the next
    // line. The country is not written in this layout.
    banks.insert(QStringLiteral("DEUT"), BankRecord{QStringLiteral("DEUTDEFF"), QStringLiteral("Taunusanlage 12"),
                                                    QStringLiteral("Frankfurt"), QStringLiteral("DE")});
    OrderRow r = order();
    r.BankoKodas = QStringLiteral("DEUT");
    r.Bankas = QStringLiteral("Deutsche Bank");
    r.Tpav = QStringLiteral("Muller GmbH");
    r.Adresas = QStringLiteral("Hauptstr. 1, Berlin");
    // The word for the payee's charges turns into BEN in :71A:; the sender's word, tried further
    // down, turns into OUR.
    r.Mokesciai = QStringLiteral("gavėjo");
    const QByteArray expected = win(":20:17\r\n"
                                    ":32A:240305EUR1250,\r\n"
                                    ":50:UAB Tarvelis\r\n"
                                    ":52A:/LT601010012345678901\r\n"
                                    "HABALT22\r\n"
                                    ":57D:/no\r\n"
                                    "DEUTDEFF\r\n"
                                    "Deutsche Bank Taunusanlage 12 Frank\r\n"
                                    "furt\r\n"
                                    ":59:/LT121000011101001000\r\n"
                                    "Muller GmbH\r\n"
                                    "Hauptstr. 1, Berlin\r\n"
                                    "123456789\r\n"
                                    ":70:Sask.F1-150.00; \r\n"
                                    ":71A:BEN\r\n"
                                    ":72:/ACC/LT99\r\n"
                                    "-\r\n");
    // The charges account goes into the file as /ACC/LT99 under :72:.
    EXPECT_EQ(bank::WriteTaggedInternational({r}, company(), banks, QStringLiteral("LT99")), expected);

    // Both banks missing, no bank name, sender's charges, no charges account.
    r.BankoKodas = QStringLiteral("NONE");
    // The name has to be cleared as well as the bank code changed, because a bank name alone would
    // still give a line under :57D:.
    r.Bankas.clear();
    r.Mokesciai = QStringLiteral("siuntėjo");
    // The bank code X is not a key of the directory, so the company's own bank is unknown too.
    const QByteArray bare = bank::WriteTaggedInternational({r}, OrderCompany{company().name, {}, company().account, QStringLiteral("X")},
                                                           banks, QString());
    // The two missing banks are treated differently: the company's leaves an empty line where its
    // SWIFT code would stand, the payee's leaves no line at all between :57D:/no and :59:.
    EXPECT_TRUE(bare.contains(":52A:/LT601010012345678901\r\n\r\n:57D:/no\r\n:59:/")) << bare.constData();
    EXPECT_TRUE(bare.contains(":71A:OUR\r\n-\r\n"));
    // A null charges account drops the :72: line altogether, where an empty /ACC/ could be misread
    // as an account.
    EXPECT_FALSE(bare.contains(":72:"));
}

// Covers the whole line in both code tables. Names and purposes are wrapped in quotes with inner
// quotes doubled, codes and accounts stand bare, and the five-character payment code 12345 is cut
// to 1234.
TEST(CommaSeparatedOrders, SebDomesticLineAndKbl) {
    OrderRow r = order();
    r.Tpav = QStringLiteral("UAB \"Ėglė\"");
    r.Paskirtis = QStringLiteral("Už prekes");
    r.MKodas = QStringLiteral("12345");
    const QByteArray expected = win("17,2024.03.05,,,73000,LT601010012345678901,1250.00,EUR,123456789,"
                                    "\"UAB \"\"\xCB" "gl\xEB\"\"\",70440,LT121000011101001000,,1234,"
                                    "\"U\xFE prekes\"\r\n");
    // In Windows-1257 the letters are Ė 0xCB, ė 0xEB and ž 0xFE. The last argument picks the code
    // table, and nothing else in the line changes with it.
    EXPECT_EQ(bank::WriteSebDomestic({r}, company(), false), expected);
    // The DOS table: Ė 0xF2, ė 0xF3, ž 0xFD.
    const QByteArray dos = win("17,2024.03.05,,,73000,LT601010012345678901,1250.00,EUR,123456789,"
                               "\"UAB \"\"\xF2" "gl\xF3\"\"\",70440,LT121000011101001000,,1234,"
                               "\"U\xFD prekes\"\r\n");
    EXPECT_EQ(bank::WriteSebDomestic({r}, company(), true), dos);
    // An empty purpose is an empty last field.
    r.Paskirtis.clear();
    // An empty text gets no pair of quotes, so the line ends right after the comma that follows
    // the payment code.
    EXPECT_TRUE(bank::WriteSebDomestic({r}, company(), false).endsWith(",,1234,\r\n"));
}

// The width of a quoted field covers the outer quotes and the doubled inner ones. The cut must not
// leave half of a doubled quote or lose the closing one, since a reader would then run on into the
// next field.
TEST(CommaSeparatedOrders, QuotedFieldsStayWellFormed) {
    OrderRow r = order();
    r.Tpav = QStringLiteral("UAB \"") + QString(60, QLatin1Char('z')) + QLatin1Char('"');
    // Splitting at plain commas works here because none of the texts in this order or company
    // contains one.
    const QList<QByteArray> f = fieldsOf(bank::WriteOtherBanks({r}, company()), ',');
    ASSERT_EQ(f.size(), 15);
    EXPECT_EQ(f.at(3), QByteArray("\"UAB Tarvelis\""));
    // Counted out: the opening quote, "UAB " with four characters, the doubled quote with two, 52
    // letters z and the closing quote make 60. Of the 60 letters given eight are cut, and the
    // quote at the end of the name goes with them.
    EXPECT_EQ(f.at(9), QByteArray("\"UAB \"\"") + QByteArray(52, 'z') + '"');
    EXPECT_EQ(f.at(9).size(), 60);
    EXPECT_EQ(f.at(12), QByteArray());  // no payment code
    EXPECT_EQ(f.at(14), QByteArray("\"Sask.F1-150.00; \""));
}

// Each oversized value is just past its width, so the asserts show where the cut falls: an order
// number of 12 characters becomes 10, a SWIFT code of 12 becomes 11, an account of 25 becomes 20
// and a currency of four becomes three.
TEST(CommaSeparatedOrders, SebInternationalLine) {
    BankDirectory banks;
    banks.insert(QStringLiteral("DEUT"), BankRecord{QStringLiteral("DEUTDEFFXXXX"), QStringLiteral("Taunusanlage 12"),
                                                    QStringLiteral("Frankfurt"), QStringLiteral("DE")});
    OrderRow r = order();
    r.BankoKodas = QStringLiteral("DEUT");
    // Fifty characters, with the letter changing at 33, show that the bank name is spread over two
    // fields and that the first takes 33 characters inside its quotes.
    r.Bankas = QString(33, QLatin1Char('b')) + QString(17, QLatin1Char('c'));
    // The urgency word is matched without regard to the blanks around it: " labai skubus " still
    // gives 3. Further down "Skubus" gives 2 despite its capital letter.
    r.Tipas = QStringLiteral(" labai skubus ");
    r.Mokesciai = QStringLiteral("gavėjo");
    r.PNum = QStringLiteral("123456789012");
    const QList<QByteArray> f = fieldsOf(bank::WriteSebInternational(
                                             {r}, company(), banks,
                                             {QStringLiteral("LT12345678901234567890123"), QStringLiteral("EURO")}),
                                         ',');
    // The count is asserted first, because the asserts below address fields by position and at()
    // must not be asked for an index outside the list.
    ASSERT_EQ(f.size(), 34);
    EXPECT_EQ(f.at(0), QByteArray("1234567890"));
    EXPECT_EQ(f.at(2), QByteArray("3"));
    EXPECT_EQ(f.at(13), QByteArray("DEUTDEFFXXX"));
    EXPECT_EQ(f.at(15), '"' + QByteArray(33, 'b') + '"');
    EXPECT_EQ(f.at(16), '"' + QByteArray(17, 'c') + '"');
    // Street, town and country are joined into one quoted field; here the country is included,
    // unlike in the tagged block.
    EXPECT_EQ(f.at(17), QByteArray("\"Taunusanlage 12 Frankfurt DE\""));
    EXPECT_EQ(f.at(18), QByteArray());
    EXPECT_EQ(f.at(28), QByteArray("1"));
    EXPECT_EQ(f.at(32), QByteArray("LT123456789012345678"));
    EXPECT_EQ(f.at(33), QByteArray("EUR"));
    // A bank missing: no SWIFT and no place, the name still there.
    r.BankoKodas = QStringLiteral("NONE");
    r.Tipas = QStringLiteral("Skubus");
    // Charges values left empty must still hold their places, so the count stays at 34.
    const QList<QByteArray> g = fieldsOf(bank::WriteSebInternational({r}, company(), banks, {}), ',');
    ASSERT_EQ(g.size(), 34);
    EXPECT_EQ(g.at(2), QByteArray("2"));
    EXPECT_EQ(g.at(13), QByteArray());
    EXPECT_EQ(g.at(17), QByteArray());
    EXPECT_EQ(g.at(15), '"' + QByteArray(33, 'b') + '"');
}

// Checks the columns from the left: seven for the record mark, 9 for the bank code, 16 for the
// account, the same two for the payee, then 11, 60, 12, 6, 10 and 6, which puts the purpose at
// offset 162.
TEST(FixedWidthOrders, DomesticLines) {
    OrderRow r = order();
    // Fixed-width amounts are in cents without a decimal point, so 7.50 must appear as "750"
    // followed by nine blanks.
    r.Suma = 7.50;
    r.PNum = QStringLiteral("123456789012");
    r.Tpav = QStringLiteral("UAB Šilas");
    r.MKodas = QStringLiteral("2101");
    const QByteArray line = bank::WriteSwedbankDomestic({r}, company(), false);
    ASSERT_TRUE(line.endsWith("\r\n"));
    // The record is 383 bytes and the two of the line end come on top; the widths are asserted
    // before any offset is looked at.
    ASSERT_EQ(line.size(), 383 + 2);
    const QByteArray expectedHead = QByteArray("MKU 1  73000    LT60101001234567") + "70440    LT12100001110100" +
                                    "123456789  " + "UAB \xD0ilas" + QByteArray(51, ' ') + "750" + QByteArray(9, ' ') +
                                    QByteArray(6, ' ') + "1234567890" + "240305" + "Sask.F1-150.00; ";
    EXPECT_EQ(line.left(expectedHead.size()), expectedHead);
    // The purpose starts at 162 and is 140 wide, so the currency stands at 302.
    EXPECT_EQ(line.mid(302, 3), QByteArray("EUR"));
    EXPECT_EQ(line.mid(305, 50), QByteArray(50, ' '));
    EXPECT_EQ(line.mid(355, 28), QByteArray("2101") + QByteArray(24, ' '));

    const QByteArray wide = bank::WriteSwedbankDomestic({r}, company(), true);
    // The last argument widens both account fields from 16 to 35. That adds 19 bytes twice, and
    // 383 + 38 gives 421.
    ASSERT_EQ(wide.size(), 421 + 2);
    EXPECT_EQ(wide.mid(16, 35), QByteArray("LT601010012345678901") + QByteArray(15, ' '));
    // The payee's account starts at 60 here: 16 bytes of head, 35 of account and 9 of bank code
    // lie before it. In the narrow record it starts at 41.
    EXPECT_EQ(wide.mid(60, 35), QByteArray("LT121000011101001000") + QByteArray(15, ' '));
}

// Looks at single columns of the 840-byte record by offset. A field that changes its width moves
// every offset after it, so the asserts fail together when that happens.
TEST(FixedWidthOrders, InternationalLine) {
    BankDirectory banks;
    banks.insert(QStringLiteral("DEUT"), BankRecord{QStringLiteral("DEUTDEFF"), {}, {}, {}});
    OrderRow r = order();
    r.BankoKodas = QStringLiteral("DEUT");
    r.PNum = QStringLiteral("123456789012");
    r.Tipas = QStringLiteral("Labai skubus");
    // Written in capitals, Ė included, to show that the charges word is matched without regard to
    // case beyond ASCII as well.
    r.Mokesciai = QStringLiteral("GAVĖJO");
    const QByteArray line = bank::WriteSwedbankInternational({r}, company(), banks);
    ASSERT_EQ(line.size(), 840 + 2);
    EXPECT_EQ(line.left(7), QByteArray("MKU 2  "));
    EXPECT_EQ(line.mid(366, 11), QByteArray("DEUTDEFF   "));
    EXPECT_EQ(line.mid(377, 12), QByteArray("125000      "));
    EXPECT_EQ(line.mid(389, 6), QByteArray("EUREUR"));
    // This layout keeps eight characters of the order number, where the domestic record keeps ten.
    EXPECT_EQ(line.mid(401, 8), QByteArray("12345678"));
    EXPECT_EQ(line.mid(409, 6), QByteArray("240305"));
    EXPECT_EQ(line.mid(555, 3), QByteArray("BEN"));
    // The blanks from 558 on fill the record to its full width: 558 + 282 = 840.
    EXPECT_EQ(line.mid(558, 282), QByteArray(282, ' '));
    // A bank without a SWIFT code: its own code in the field; an ordinary order.
    r.BankoKodas = QStringLiteral("70440");
    r.Tipas = QStringLiteral("Paprastas");
    const QByteArray plain = bank::WriteSwedbankInternational({r}, company(), banks);
    EXPECT_EQ(plain.left(7), QByteArray("MKU 1  "));
    // When the directory has no entry for the bank, its own code takes the 11 columns of the SWIFT
    // code, so the field is not left blank.
    EXPECT_EQ(plain.mid(366, 11), QByteArray("70440      "));
}

TEST(LitasEsisOrders, DomesticLine) {
    OrderRow r = order();
    // Amounts are in cents with at least three digits, so 0.05 is written as "005" and not as "5".
    r.Suma = 0.05;
    // Quotes inside the name are doubled although the field itself has none around it in this
    // layout.
    r.Tpav = QStringLiteral("UAB \"Ąžuolas\"");
    r.MKodas = QStringLiteral("2101");
    r.Tipas = QStringLiteral("skubus");
    const QByteArray expected = win("17\t20240305\t20240305\t2\tLT601010012345678901\tUAB Tarvelis\t111222333\t"
                                    "\t\t\t\t\t"
                                    "LT121000011101001000\tUAB \"\"\xC0\xFEuolas\"\"\t123456789\t"
                                    "\t\t\t\t\t"
                                    "005\tEUR\t2101\tSask.F1-150.00; \t\t\r\n");
    EXPECT_EQ(bank::WriteLitasEsis({r}, company(), false), expected);
    QByteArray nordea = expected;
    // The pattern begins with the end of the purpose, so the replacement touches only the tabs at
    // the end of the line. The flagged variant has one tab fewer there.
    nordea.replace("; \t\t\r\n", "; \t\r\n");
    EXPECT_EQ(bank::WriteLitasEsis({r}, company(), true), nordea);
}

// In this layout a tab closes the last field too, and bank names, addresses and purposes stand in
// quotes while codes and accounts do not.
TEST(LitasEsisOrders, InternationalLine) {
    BankDirectory banks;
    banks.insert(QStringLiteral("DEUT"), BankRecord{QStringLiteral("DEUTDEFF"), QStringLiteral("Str. 1"),
                                                    QStringLiteral("Bonn"), QStringLiteral("DE")});
    OrderRow r = order();
    r.BankoKodas = QStringLiteral("NONE");
    r.Bankas = QStringLiteral("Some Bank");
    // 132 letters and eight digits make 140 characters, so a digit turning up in a field would
    // show that the cut had moved.
    r.Paskirtis = QString(132, QLatin1Char('p')) + QStringLiteral("12345678");
    const QByteArray line = bank::WriteLitasEsisInternational({r}, company(), banks,
                                                              {QStringLiteral("LT99"), QStringLiteral("EUR")});
    ASSERT_TRUE(line.endsWith("\t\r\n"));
    QList<QByteArray> f = fieldsOf(line, '\t');
    // Splitting yields an empty piece behind the closing tab; it has to go before the count of 40
    // is compared.
    f.removeLast();  // after the last tab
    ASSERT_EQ(f.size(), 40);
    EXPECT_EQ(f.at(1), QByteArray("20240305"));
    EXPECT_EQ(f.at(6), QByteArray("125000"));
    // An unknown bank leaves the SWIFT field and the address empty, while its own code and its
    // name are still written in 16 and 17.
    EXPECT_EQ(f.at(15), QByteArray());
    EXPECT_EQ(f.at(16), QByteArray("NONE"));
    EXPECT_EQ(f.at(17), QByteArray("\"Some Bank\""));
    EXPECT_EQ(f.at(19), QByteArray());
    EXPECT_EQ(f.at(20), QByteArray());
    EXPECT_EQ(f.at(29), '"' + QByteArray(33, 'p') + '"');  // characters 100-132; 133-140 are lost
    EXPECT_EQ(f.at(34), QByteArray("LT99"));
    EXPECT_EQ(f.at(35), QByteArray("EUR"));
    r.BankoKodas = QStringLiteral("DEUT");
    // The empty piece after the last tab stays in this list, which does no harm as the asserts
    // read by index from the front.
    QList<QByteArray> g = fieldsOf(bank::WriteLitasEsisInternational({r}, company(), banks, {}), '\t');
    EXPECT_EQ(g.at(15), QByteArray("DEUTDEFF"));
    EXPECT_EQ(g.at(19), QByteArray("\"Str. 1 Bonn DE\""));
}

// Fields of a comma-separated line as a bank reads it: a quoted field is one
// field whatever it holds, its doubled quotes one quote.
int csvFieldCount(const QByteArray &line) {
    // A line without commas is one field, hence the start at one; an empty line counts as one too.
    int fields = 1;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        // A doubled quote flips the state twice and so changes nothing, which spares a look at the
        // next character. For example, 1,"a,""b",2 counts as three fields.
        if (c == '"') quoted = !quoted;
        else if (c == ',' && !quoted) ++fields;
    }
    return fields;
}

// What a writer's file is made of, counted as a bank's reader counts it.
struct FileShape {
    // Records are closing dashes in the tagged layout and lines in the others.
    int records = 0;
    // For the tagged layout this holds the number of lines opening with a colon in each block. The
    // fixed-width layout leaves it empty and fills lengths instead.
    QList<int> fields;    // per record
    QList<int> lengths;   // per record, in bytes (fixed-width layouts)
    bool operator==(const FileShape &o) const { return records == o.records && fields == o.fields && lengths == o.lengths; }
};

enum class Layout { Tagged, Comma, Fixed, Tabbed };

// Counts from the bytes alone, without help from the writers, so that a text which forges a line
// end, a tag or a separator shows up as a different shape.
FileShape shapeOf(const QByteArray &file, Layout layout) {
    FileShape s;
    QList<QByteArray> lines = file.split('\n');
    // The line end of the last record leaves an empty piece after the split, which would otherwise
    // count as one more record.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (layout == Layout::Tagged) {
        int tags = 0;
        for (QByteArray l : lines) {
            if (l.endsWith('\r')) l.chop(1);
            // Only a line that is nothing but a dash closes a block, so a text of "-" written on a
            // line of its own would show up as an extra record.
            if (l == "-") {
                ++s.records;
                s.fields << tags;
                tags = 0;
            } else if (l.startsWith(':')) {
                ++tags;
            }
        }
        return s;
    }
    for (QByteArray l : lines) {
        // A line feed from within a text leaves a piece with no carriage return before it, and
        // that is reported here even if the counts happened to agree.
        EXPECT_TRUE(l.endsWith('\r')) << "a record split by a line end";
        l.chop(1);
        ++s.records;
        if (layout == Layout::Comma) s.fields << csvFieldCount(l);
        if (layout == Layout::Tabbed) s.fields << int(l.count('\t')) + 1;
        if (layout == Layout::Fixed) s.lengths << int(l.size());
    }
    return s;
}

// Hostile texts in every written field of every layout: the file has the
// records and fields that plain texts give it, line ends and tabs become
// blanks and widths count bytes.
TEST(OrderFiles, HostileTextsNeverChangeTheRecordsOrFields) {
    // Used for the plain reference files. Their rows carry the plain text as bank code, which this
    // directory does not hold, so the reference has the shape of a payment to an unknown bank.
    const BankDirectory banks{{QStringLiteral("70440"), BankRecord{QStringLiteral("CBVILT2X"), QStringLiteral("Gedimino 12"),
                                                                   QStringLiteral("Vilnius"), QStringLiteral("LT")}}};
    bank::ChargesValues charges{QStringLiteral("LT601010012345678901"), QStringLiteral("EUR")};
    // Gives the writers one common signature, so that a single loop can run them; each lambda
    // passes on just the arguments its writer takes.
    struct Writer {
        const char *name;
        Layout layout;
        std::function<QByteArray(const QList<OrderRow> &, const OrderCompany &, const BankDirectory &,
                                 const bank::ChargesValues &)>
            write;
    };
    // Writers with a flag are listed once for each of its values. A new writer belongs here with
    // the layout by which shapeOf must count it.
    const Writer writers[] = {
        {"tagged domestic", Layout::Tagged, [](auto &r, auto &c, auto &, auto &) { return bank::WriteTaggedDomestic(r, c); }},
        {"tagged international", Layout::Tagged,
         [](auto &r, auto &c, auto &b, auto &ch) { return bank::WriteTaggedInternational(r, c, b, ch.account); }},
        {"SEB domestic", Layout::Comma, [](auto &r, auto &c, auto &, auto &) { return bank::WriteSebDomestic(r, c, false); }},
        {"SEB domestic KBL", Layout::Comma, [](auto &r, auto &c, auto &, auto &) { return bank::WriteSebDomestic(r, c, true); }},
        {"other banks", Layout::Comma, [](auto &r, auto &c, auto &, auto &) { return bank::WriteOtherBanks(r, c); }},
        {"SEB international", Layout::Comma,
         [](auto &r, auto &c, auto &b, auto &ch) { return bank::WriteSebInternational(r, c, b, ch); }},
        {"Swedbank domestic", Layout::Fixed,
         [](auto &r, auto &c, auto &, auto &) { return bank::WriteSwedbankDomestic(r, c, false); }},
        {"Swedbank domestic 20", Layout::Fixed,
         [](auto &r, auto &c, auto &, auto &) { return bank::WriteSwedbankDomestic(r, c, true); }},
        {"Swedbank international", Layout::Fixed,
         [](auto &r, auto &c, auto &b, auto &) { return bank::WriteSwedbankInternational(r, c, b); }},
        {"LITAS-ESIS", Layout::Tabbed, [](auto &r, auto &c, auto &, auto &) { return bank::WriteLitasEsis(r, c, false); }},
        {"LITAS-ESIS NordeaBank", Layout::Tabbed,
         [](auto &r, auto &c, auto &, auto &) { return bank::WriteLitasEsis(r, c, true); }},
        {"LITAS-ESIS international", Layout::Tabbed,
         [](auto &r, auto &c, auto &b, auto &ch) { return bank::WriteLitasEsisInternational(r, c, b, ch); }},
    };
    // Each text goes for something a layout relies on: a forged block end and amount line, a lone
    // dash, a tag, tabs, commas with quotes, control characters, sheer length, and characters that
    // Windows-1257 lacks, down to a lone surrogate.
    const QString hostile[] = {
        QStringLiteral("a\r\n:32A:240305EUR99,\r\n-\r\nb"),
        QStringLiteral("-"),
        QStringLiteral(":70:x"),
        QStringLiteral("x\ty\tz"),
        QStringLiteral("a,\"b\",,c\"\""),
        QStringLiteral("\"\""),
        QStringLiteral("vienas\x01du\x7f\x1btrys"),
        QString(10000, QLatin1Char('w')),
        QStringLiteral("ąčęėįšųūž ĄČĘĖĮŠŲŪŽ — “” € ℗"),
        QStringLiteral("emoji 😀😀 ir ženklai 🇱🇹"),
        QStringLiteral("ab") + QChar(0xFFFE) + QChar(0xD800) + QStringLiteral("cd"),
        QStringLiteral("C1 ") + testsupport::UndefinedInWindows1257C1() + QChar(0xA1) + QChar(0xA5),
    };
    // Three payments, every text field filled alike.
    auto rowsOf = [](const QString &text) {
        QList<OrderRow> rows;
        // Three rows and not one, so that a record swallowed by its neighbour or split in two
        // changes the count.
        for (int i = 0; i < 3; ++i) {
            OrderRow r = order();
            // One set of rows serves the domestic and the international writers alike.
            r.Tarptaut = true;
            // Sum and date keep the values of order(); a text field added to the written layouts
            // must be added to this list, or the test will not reach it.
            for (QString *f : {&r.ASask, &r.BankoKodas, &r.Bankas, &r.Paskirtis, &r.MKodas, &r.PNum, &r.Tpav, &r.Ikodas,
                               &r.Adresas, &r.Tipas, &r.Mokesciai, &r.VZenklas})
                *f = text;
            rows << r;
        }
        return rows;
    };
    auto companyOf = [](const QString &text) { return OrderCompany{text, text, text, text}; };
    const QString plain = QStringLiteral("tekstas");
    for (const Writer &w : writers) {
        SCOPED_TRACE(w.name);
        const FileShape want = shapeOf(w.write(rowsOf(plain), companyOf(plain), banks, charges), w.layout);
        // Without this check a writer that gave an empty file for both inputs would pass the
        // comparison.
        ASSERT_EQ(want.records, 3);
        for (const QString &text : hostile) {
            // Shortened because one of the texts is 10000 characters long.
            SCOPED_TRACE(text.left(30).toStdString());
            bank::ChargesValues hostileCharges{text, text};
            // The hostile text is also the content of the directory record, so that texts from the
            // bank list are tried along with those of the order.
            BankDirectory hostileBanks{{text.trimmed(), BankRecord{text, text, text, text}}};
            const QByteArray file = w.write(rowsOf(text), companyOf(text), hostileBanks, hostileCharges);
            // Compares with the plain file of the same writer, so no field count or width needs to
            // be written down here.
            EXPECT_EQ(shapeOf(file, w.layout), want);
            EXPECT_FALSE(file.contains('\t') && w.layout != Layout::Tabbed);
            // Equal counts mean that no line feed stands without its carriage return; this also
            // covers the tagged layout, for which shapeOf does not check it.
            EXPECT_EQ(file.count('\n'), file.count("\r\n"));
            // Windows-1257 as a strict reader takes it.
            EXPECT_EQ(testsupport::StrictEncodingError(file, delimited::Encoding::Windows1257), QString());
        }
    }
}

}  // namespace
