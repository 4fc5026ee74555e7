// The bank files receipts are read from, on small files written by hand.
#include "bank/receipts/statement_layouts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A tab-separated line from its fields (field 1 first); a trailing tab after the last.
QByteArray tabbed(const QList<QByteArray> &fields, bool trailingTab = true) {
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        out += fields.at(i);
        // Without the trailing tab the last field is not closed, which layout A treats differently
        // for field 19.
        if (i + 1 < fields.size() || trailingTab) out += '\t';
    }
    return out;
}

// A layout A line: the fields named by number, the others empty, up to field 20.
QByteArray layoutA(const QMap<int, QByteArray> &set, int last = 20, bool trailingTab = true) {
    QList<QByteArray> f;
    // Field 1 is "010" unless the caller sets it; the header line in the test below starts with
    // "000" and gives no record. A smaller last cuts the line short instead of leaving empty
    // fields.
    for (int n = 1; n <= last; ++n) f << set.value(n, n == 1 ? QByteArray("010") : QByteArray());
    return tabbed(f, trailingTab);
}

// Five lines give three records: the header is no payment, and the debit line (field 7 "D") is
// left out by default. The three credit lines differ in where the payer's code can be found.
TEST(StatementLayoutA, RecordsAndTheirFields) {
    const QByteArray file = QByteArray("000\theader\r\n") +
                            layoutA({{3, "20250310"}, {5, "12345"}, {7, "C"}, {10, " 77 "}, {12, "S-12"},
                                     {14, "U\xFE s\xE0skait\xE0"}, {17, "LT01"}, {19, " 300111 "}, {20, "999"}}) + "\r\n" +
                            layoutA({{3, "20250311"}, {5, "500"}, {7, "D"}}) + "\r\n" +
                            layoutA({{3, "2025.03.12"}, {5, "100"}, {7, "C"}, {14, "kodas #4455# viduje"}}) + "\r\n" +
                            layoutA({{3, "20250313"}, {5, "100"}, {7, "C"}, {19, "777"}}, 19, false) + "\r\n";
    const bank::StatementFile f = bank::ReadStatementLayoutA(file);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    ASSERT_EQ(f.records.size(), 3);
    const bank::StatementRecord &r = f.records.at(0);
    EXPECT_EQ(r.lineNumber, 2);
    // Dates come out with dots whether the file has 20250310 or, as in the fourth line,
    // 2025.03.12.
    EXPECT_EQ(r.date, QStringLiteral("2025.03.10"));
    // Layout A gives the amount in cents: 12345 is 123.45. Layouts B and C below give whole units
    // with decimals.
    EXPECT_DOUBLE_EQ(r.amount, 123.45);
    EXPECT_TRUE(r.credit);
    // Field 10 is " 77 " in the file; the blanks around it are dropped, as they are for the code
    // in field 19.
    EXPECT_EQ(r.documentNumber, QStringLiteral("77"));
    EXPECT_EQ(r.reference, QStringLiteral("S-12"));
    EXPECT_EQ(r.purpose, QStringLiteral("Už sąskaitą"));  // Windows-1257 bytes below
    EXPECT_EQ(r.payerAccount, QStringLiteral("LT01"));
    // Field 19 wins over field 20, which holds 999 on this line.
    EXPECT_EQ(r.payerCode, QStringLiteral("300111"));
    // Fields 19 and 20 are empty here, so the code comes out of the purpose, "kodas #4455#
    // viduje".
    EXPECT_EQ(f.records.at(1).payerCode, QStringLiteral("4455"));  // between two '#'
    EXPECT_EQ(f.records.at(1).date, QStringLiteral("2025.03.12"));
    EXPECT_EQ(f.records.at(2).payerCode, QString());  // field 19 without a tab after it
    // Without the credit test the debit line is a payment too.
    EXPECT_EQ(bank::ReadStatementLayoutA(file, false).records.size(), 4);
}

// A file is read whole or not at all: two good lines stand before the bad one, and still no record
// is returned. An empty amount is an error and not zero, and 20251332 fails because there is no
// month 13, though it has eight digits.
TEST(StatementLayoutA, AnUnreadableFieldRefusesTheFile) {
    const QByteArray good = layoutA({{3, "20250310"}, {5, "100"}, {7, "C"}});
    const struct {
        QByteArray bad;
        const char *error;
    } cases[] = {
        {layoutA({{3, "20250310"}, {5, "12a4"}, {7, "C"}}), "Eilutė 3, laukas 5: „12a4“ – ne skaičius"},
        {layoutA({{3, "20250310"}, {5, ""}, {7, "C"}}), "Eilutė 3, laukas 5: „“ – ne skaičius"},
        {layoutA({{3, "20251332"}, {5, "100"}, {7, "C"}}), "Eilutė 3, laukas 3: „20251332“ – ne data"},
    };
    for (const auto &c : cases) {
        const bank::StatementFile f = bank::ReadStatementLayoutA(good + "\r\n" + good + "\r\n" + c.bad + "\r\n");
        EXPECT_TRUE(f.records.isEmpty());
        EXPECT_EQ(f.errorLine, 3);
        // The expected texts are UTF-8 bytes in the source, so they need fromUtf8 before the
        // comparison.
        EXPECT_EQ(f.error, QString::fromUtf8(c.error));
    }
    // Bytes that are not Windows-1257 text read without a crash.
    const QByteArray utf8 = layoutA({{3, "20250310"}, {5, "100"}, {7, "C"}, {14, "\xC5\xBE\xFF\xFE"}});
    // The stray bytes are in the purpose, which has no format to fail, so the line still counts as
    // a payment.
    EXPECT_EQ(bank::ReadStatementLayoutA(utf8).records.size(), 1);
}

// Builds a layout B line of 20 fields, quoted and empty unless set. The list counts from 0 and the
// messages from 1, so f[10] is field 11, the amount.
QByteArray layoutB(const QByteArray &amount, const QByteArray &purposeDos, const QByteArray &code = "\"\"") {
    QList<QByteArray> f;
    for (int n = 1; n <= 20; ++n) f << "\"\"";
    f[1] = "\"2025.03.10\"";
    f[3] = "\"0\"";
    f[6] = "\"70440\"";
    f[7] = "\"LT02\"";
    // Goes in as given, without quotes, so that a test can pass a quoted amount and see it
    // refused.
    f[10] = amount;
    // The quotes are added here for the purpose, while code has to bring its own, as its default
    // does.
    f[18] = '"' + purposeDos + '"';
    f[19] = code;
    return tabbed(f);
}

// The BALANSAS line gives no record and GALAS ends the reading. The line after GALAS has the
// amount "x", which would refuse the file if it were read, so the empty error shows that it is
// not.
TEST(StatementLayoutB, FieldsCodesAndTheEnd) {
    // "Už mokslą 301122334455": ž and ą in the DOS table (0xFD, 0xDD).
    const QByteArray file = layoutB("12.50", "U\xFD moksl\xDD 301122334455") + "\r\n" +
                            "BALANSAS\t\"1\"\r\n" +
                            layoutB("7,5", "Kita", "\"\xFD" "abc\"") + "\r\n" +
                            "GALAS\r\n" + layoutB("x", "po pabaigos") + "\r\n";
    const bank::StatementFile f = bank::ReadStatementLayoutB(file, QString());
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    ASSERT_EQ(f.records.size(), 2);
    EXPECT_EQ(f.records.at(0).date, QStringLiteral("2025.03.10"));
    EXPECT_DOUBLE_EQ(f.records.at(0).amount, 12.50);
    EXPECT_EQ(f.records.at(0).purpose, QStringLiteral("Už mokslą 301122334455"));
    EXPECT_EQ(f.records.at(0).payerCode, QStringLiteral("301122334455"));  // the purpose's last 12
    EXPECT_EQ(f.records.at(0).bankCode, QStringLiteral("70440"));
    EXPECT_EQ(f.records.at(0).payerAccount, QStringLiteral("LT02"));
    // A decimal comma reads like a point: "7,5" is 7.5.
    EXPECT_DOUBLE_EQ(f.records.at(1).amount, 7.5);
    EXPECT_EQ(f.records.at(1).payerCode, QStringLiteral("žabc"));  // field 20, from the DOS table
    EXPECT_EQ(f.records.at(1).lineNumber, 3);

    // The code sign: the code between two signs wins over fields 19 and 20.
    const bank::StatementFile signed_ = bank::ReadStatementLayoutB(layoutB("1", "Mokestis |A-77| a\xE8i\xFB", "\"x\""), QStringLiteral("|"));
    ASSERT_EQ(signed_.records.size(), 1);
    // The signs themselves are not part of the code: "|A-77|" gives A-77, although field 20 holds
    // "x".
    EXPECT_EQ(signed_.records.at(0).payerCode, QStringLiteral("A-77"));

    // An amount in quotes does not read: the file is refused.
    const bank::StatementFile quoted = bank::ReadStatementLayoutB(layoutB("1", "a") + "\r\n" + layoutB("\"12.50\"", "b"), QString());
    EXPECT_TRUE(quoted.records.isEmpty());
    // The message repeats the field as it stands in the file, quotes included. The good first line
    // is dropped along with the bad one.
    EXPECT_EQ(quoted.error, QStringLiteral("Eilutė 2, laukas 11: „\"12.50\"“ – ne skaičius"));
}

// Layout C separates its fields with '#' and ends at GALAS. Of the three vouchers, the one whose
// payer code is blank gives neither a record nor an error, which leaves two.
TEST(StatementLayoutC, VouchersWithTheSeparator) {
    // The literal is split after \xFE because the next letter, e, is a hex digit and would
    // otherwise be taken into the escape.
    const QByteArray file = "x#20250310#y#300111#101000050123#25#Mokestis # su \xFE" "enklu\r\n"
                            "x#20250310#y#  #101000050123#25#be mok\xEBtojo\r\n"
                            "x#20250311#y#300222#101000050123#2,5#\r\n"
                            "GALAS\r\n";
    const bank::StatementFile f = bank::ReadStatementLayoutC(file);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    ASSERT_EQ(f.records.size(), 2);
    const bank::StatementRecord &r = f.records.at(0);
    EXPECT_EQ(r.date, QStringLiteral("2025.03.10"));
    EXPECT_EQ(r.payerCode, QStringLiteral("300111"));
    // The 12 digits are kept as one string; 101000050123 falls into 1010, 0005 and 0123.
    EXPECT_EQ(r.paymentCode.left(4), QStringLiteral("1010"));
    EXPECT_EQ(r.paymentCode.mid(4, 4), QStringLiteral("0005"));
    EXPECT_EQ(r.paymentCode.mid(8, 4), QStringLiteral("0123"));
    EXPECT_DOUBLE_EQ(r.amount, 25.00);
    // The purpose is the seventh field and runs to the end of the line, so a '#' inside it is text
    // and does not cut it.
    EXPECT_EQ(r.purpose, QStringLiteral("Mokestis # su ženklu"));
    // The purpose after the last '#' is empty on this line, and that is accepted.
    EXPECT_DOUBLE_EQ(f.records.at(1).amount, 2.5);
    const bank::StatementFile bad = bank::ReadStatementLayoutC("x#2025031#y#300111#1#25#a\r\n");
    EXPECT_EQ(bad.error, QStringLiteral("Eilutė 1, laukas 2: „2025031“ – ne data"));
}

// Returns the line without its line end, so callers add "\r\n" where they need it. A short value
// stays padded with blanks on the right, and the reader has to drop them: "12345" fills 5 of the
// 12 places for cents.
QByteArray fixedLine(const QByteArray &account, const QByteArray &document, const QByteArray &purpose,
                     const QByteArray &cents) {
    QByteArray l(377, ' ');
    l.replace(97, account.size(), account);
    l.replace(143, document.size(), document);
    l.replace(223, purpose.size(), purpose);
    l.replace(365, cents.size(), cents);
    return l;
}

TEST(FixedColumnFile, HeaderDatesAndPayments) {
    QByteArray header(40, ' ');
    header.replace(4, 3, "000");
    // The date for all payments in the file, as yyMMdd.
    header.replace(32, 6, "250310");
    const QByteArray file = header + "\r\n" + fixedLine("LT0100", "D-1", "Nuoma", "12345") + "\r\n" +
                            fixedLine("70440/LT0200", "D-2", "Kita", "5") + "\r\n";
    const bank::StatementFile f = bank::ReadFixedColumnFile(file);
    ASSERT_TRUE(f.error.isEmpty()) << f.error.toStdString();
    ASSERT_EQ(f.records.size(), 2);
    EXPECT_EQ(f.records.at(0).date, QStringLiteral("2025.03.10"));
    EXPECT_DOUBLE_EQ(f.records.at(0).amount, 123.45);
    EXPECT_EQ(f.records.at(0).payerAccount, QStringLiteral("LT0100"));
    EXPECT_EQ(f.records.at(0).documentNumber, QStringLiteral("D-1"));
    EXPECT_EQ(f.records.at(0).purpose, QStringLiteral("Nuoma"));
    // An account field with a slash is divided there: 70440/LT0200 gives the bank code and the
    // account. Without a slash, as in the first payment, the whole field is the account.
    EXPECT_EQ(f.records.at(1).bankCode, QStringLiteral("70440"));
    EXPECT_EQ(f.records.at(1).payerAccount, QStringLiteral("LT0200"));
    // The field is in cents, so a lone 5 is 0.05.
    EXPECT_DOUBLE_EQ(f.records.at(1).amount, 0.05);
    const bank::StatementFile bad = bank::ReadFixedColumnFile(header + "\r\n" + fixedLine("LT01", "D", "P", "12a4"));
    // The message counts characters from 1, so offsets 365 to 376 appear as 366–377. The bad line
    // has no line end and is read all the same.
    EXPECT_EQ(bad.error, QStringLiteral("Eilutė 2, simboliai 366–377: „12a4“ – ne skaičius"));
}

// An amount that is no finite number within an amount field's range refuses
// the file at its line in every layout: nothing of it could be staged.
TEST(StatementLayouts, AnAmountThatIsNoFiniteNumberRefusesTheFileInEveryLayout) {
    QByteArray header(40, ' ');
    header.replace(4, 3, "000");
    header.replace(32, 6, "250310");
    // 401 plain digits, well past the largest double (about 1.8e308), so the value overflows
    // without any exponent in the text.
    const QByteArray hundredZeros = "1" + QByteArray(400, '0');
    // Each text fails for its own reason: too large for a double, finite but over the range (20
    // digits), a word that number parsers often accept, or an exponent. "1e2" would be a harmless
    // 100, yet this notation is refused too.
    const QList<QByteArray> amounts{hundredZeros, "1e400", "12345678901234567890", "nan", "inf", "-inf", "1e2"};
    for (const QByteArray &amount : amounts) {
        SCOPED_TRACE(amount.left(30).toStdString());
        // A long text is shown by its first 40 characters (the message keeps its end).
        const QString shown = amount.size() > 40 ? QString::fromLatin1(amount.left(40)) + QStringLiteral("…")
                                                 : QString::fromLatin1(amount);
        struct Reader {
            const char *name;
            bank::StatementFile file;
            QString where;
        };
        const Reader readers[] = {
            {"A",
             bank::ReadStatementLayoutA(layoutA({{3, "20250310"}, {5, "100"}, {7, "C"}}) + "\r\n" +
                                        layoutA({{3, "20250310"}, {5, amount}, {7, "C"}}) + "\r\n"),
             QStringLiteral("laukas 5")},
            {"B", bank::ReadStatementLayoutB(layoutB("1", "a") + "\r\n" + layoutB(amount, "b") + "\r\n", QString()),
             QStringLiteral("laukas 11")},
            {"C", bank::ReadStatementLayoutC("x#20250310#y#300111#1#25#a\r\nx#20250310#y#300111#1#" + amount + "#b\r\n"),
             QStringLiteral("laukas 6")},
        };
        for (const Reader &r : readers) {
            SCOPED_TRACE(r.name);
            EXPECT_TRUE(r.file.records.isEmpty());
            EXPECT_EQ(r.file.errorLine, 2);
            EXPECT_EQ(r.file.error, QStringLiteral("Eilutė 2, %1: „%2“ – ne skaičius").arg(r.where, shown));
        }
        // The fixed columns hold 12 characters of the amount.
        if (amount.size() <= 12) {
            const bank::StatementFile fixed =
                bank::ReadFixedColumnFile(header + "\r\n" + fixedLine("LT01", "D", "P", amount) + "\r\n");
            EXPECT_TRUE(fixed.records.isEmpty());
            EXPECT_EQ(fixed.error, QStringLiteral("Eilutė 2, simboliai 366–377: „%1“ – ne skaičius").arg(shown));
        }
    }
    // The largest amount still reads, "-0" as 0.
    const bank::StatementFile large = bank::ReadStatementLayoutC("x#20250310#y#300111#1#999999999999.99#a\r\n"
                                                                 "x#20250310#y#300111#1#-0#b\r\n");
    ASSERT_EQ(large.records.size(), 2) << large.error.toStdString();
    EXPECT_DOUBLE_EQ(large.records.at(0).amount, 999999999999.99);
    // Tests the sign bit because -0.0 equals 0.0 in a comparison; an equality check would pass
    // even if the minus were kept.
    EXPECT_FALSE(std::signbit(large.records.at(1).amount));
}

}  // namespace
