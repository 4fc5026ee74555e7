// Code pages, padding, replacing, work-table names and value-list conditions.
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include <cmath>

#include "core/clock.h"
#include "core/text_helpers.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/text/cp1257.h"

namespace {

TEST(CodePages, AllLithuanianLettersRoundTrip) {
    const QString letters = QStringLiteral("ĄąČčĘęĖėĮįŠšŲųŪūŽž");
    // One byte for each of the 18 letters, in the same order, so a letter added above needs its
    // byte at the same place here.
    const QByteArray dos = QByteArray::fromHex("DCDDDEDFF0F1F2F3F4F5F6F7F8F9FAFBFCFD");
    EXPECT_EQ(core::toDosLt(letters), dos);
    EXPECT_EQ(core::fromDosLt(dos), letters);
    // The round trip alone would pass if both conversions were wrong in the same way, so the next
    // line compares the result with the platform's own table.
    EXPECT_EQ(core::Win1257ToDos(core::DosToWin1257(dos)), dos);
    EXPECT_EQ(core::DosToWin1257(dos), text::toCp1257(letters));
    // Byte FB is ū in both tables; plain ASCII passes.
    EXPECT_EQ(core::DosToWin1257("\xFB"), QByteArray("\xFB"));
    EXPECT_EQ(core::Win1257ToDos("\xFB"), QByteArray("\xFB"));
    EXPECT_EQ(core::fromDosLt("Kaunas 12"), "Kaunas 12");
    EXPECT_EQ(core::UpperCaseLt(QStringLiteral("žąsų kelias é")), QStringLiteral("ŽĄSŲ KELIAS é"));
}

TEST(TextHelpers, PaddingAndCutting) {
    // The expected texts amount to two blanks for each missing digit, with the sign not counted:
    // 12 in width 5 lacks three digits and gets six blanks, and so does -12. A number longer than
    // the width is kept whole.
    EXPECT_EQ(core::PadNumberLeft("12", 5), "      12");
    EXPECT_EQ(core::PadNumberLeft("-12", 5), "      -12");
    EXPECT_EQ(core::PadNumberLeft("123456", 5), "123456");
    EXPECT_EQ(core::PadRight("abc", 5), "abc  ");
    // Unlike PadNumberLeft, PadRight and PadLeftWith also cut to the width and keep the beginning,
    // so 12345 in width 3 gives 123.
    EXPECT_EQ(core::PadRight("abcdef", 3), "abc");
    EXPECT_EQ(core::PadLeftWith("7", "0", 3), "007");
    EXPECT_EQ(core::PadLeftWith("12345", "0", 3), "123");
    // The third argument counts repeats of the filler, not characters. The fourth picks the side,
    // 0 in front and 1 behind; a count of 0 or a side of 5 leaves the text unchanged.
    EXPECT_EQ(core::PadWith("x", "ab", 2, 0), "ababx");
    EXPECT_EQ(core::PadWith("x", "ab", 2, 1), "xabab");
    EXPECT_EQ(core::PadWith("x", "ab", 0, 1), "x");
    EXPECT_EQ(core::PadWith("x", "ab", 2, 5), "x");

    const QString t = QStringLiteral("Prekės, paslaugos ir kita");
    // Ten characters end inside a word, so the cut goes back to the last blank and keeps it. Under
    // a limit of 40, longer than the text, the last word is dropped as well. Where the first ten
    // hold no separator, the one just after may stretch the result to 13.
    EXPECT_EQ(core::TruncateAtWord(t, 10), QStringLiteral("Prekės, "));
    EXPECT_EQ(core::TruncateAtWord(t, 40), QStringLiteral("Prekės, paslaugos ir "));
    EXPECT_EQ(core::TruncateAtWord("abcdefghijkl mn", 10), "abcdefghijkl ");  // separator just after
    EXPECT_EQ(core::TruncateAtWord("abcdefghijklmnopq", 10), "abcdefghij");
}

TEST(TextHelpers, ReplacingAndSplitting) {
    EXPECT_EQ(core::ReplaceText("aXbxc", "x", "-", 0), "aXb-c");
    EXPECT_EQ(core::ReplaceText("aXbxc", "x", "-", core::IgnoreCaseFlag), "a-bxc");
    EXPECT_EQ(core::ReplaceText("aXbxc", "x", "-", core::IgnoreCaseFlag | core::ReplaceAllFlag), "a-b-c");
    EXPECT_EQ(core::ReplaceFirstIgnoreCase("Pagal [Data] ir [data]", "[data]", "D"), "Pagal D ir [data]");
    // One sweep over five blanks would leave three, so a pair formed by the replacement has to be
    // replaced again until a single blank is left. In the next case the replacement contains the
    // searched text, and the a of bab is replaced just once.
    EXPECT_EQ(core::ReplaceAll("  ", " ", "a     b"), "a b");
    EXPECT_EQ(core::ReplaceAll("a", "aa", "bab"), "baab");  // no endless loop
    EXPECT_EQ(core::RemoveBlanks(" a b "), "ab");
    // Positions count from 1, which leaves 0 to mean not found. The earliest place in the text
    // wins, whatever the order of the set.
    EXPECT_EQ(core::FindFirstOfChars(",;", "ab;c,d"), 3);
    EXPECT_EQ(core::FindFirstOfChars(",;", "abc"), 0);

    // A lone value fills both ends. With several separators the last one parts the text, so A-B-C
    // gives A-B and C, and 1-2:3 gives 1-2 and 3.
    const struct { const char *in; const char *first, *second; } cases[] = {
        {"5", "5", "5"}, {"A-B-C", "A-B", "C"}, {" 3:9 ", "3", "9"}, {"1-2:3", "1-2", "3"}, {"", "old1", "old2"},
    };
    for (const auto &c : cases) {
        // Set afresh for each case, because an empty text must leave the caller's values as they
        // were.
        QString a = "old1", b = "old2";
        core::SplitRange(QString::fromUtf8(c.in), &a, 10, &b, 10);
        EXPECT_EQ(QStringList({a, b}), QStringList({c.first, c.second})) << c.in;
    }

    QChar next;
    EXPECT_TRUE(core::NextCodeCharacter('1', &next));
    EXPECT_EQ(next, QLatin1Char('2'));
    core::NextCodeCharacter('9', &next);
    EXPECT_EQ(next, QLatin1Char('A'));
    core::NextCodeCharacter('Z', &next);
    EXPECT_EQ(next, QLatin1Char('0'));

    EXPECT_EQ(core::CleanNameForTaxForm("''X''"), "\"X\"");
    EXPECT_EQ(core::CleanNameForTaxForm("A & B"), "A IR B");
    EXPECT_EQ(core::CleanNameForTaxForm("UAB ,,Rasa\"\" [1]!?"), "UAB \"Rasa\" 1");

    EXPECT_EQ(core::FillDocumentComment("2024.01.05", "S-7", "", false),
              QStringLiteral("Pagal 2024.01.05 sutartį Nr. S-7"));
    EXPECT_EQ(core::FillDocumentComment("2024.01.05", "U-1", "", true),
              QStringLiteral("Pagal 2024.01.05 užsakymą Nr. U-1"));
    // Without a number the comment does not end in "Nr.".
    EXPECT_EQ(core::FillDocumentComment("2025.04.01", "", "", false), QStringLiteral("Pagal 2025.04.01 sutartį"));
    EXPECT_EQ(core::FillDocumentComment("2025.04.01", " ", "", true), QStringLiteral("Pagal 2025.04.01 užsakymą"));
    EXPECT_EQ(core::PirkPardCondition(1), "PirkPard = null");
    EXPECT_EQ(core::PirkPardCondition(2), "PirkPard <> null");
    // Blanks are trimmed before the slash is added. An empty path stays empty, since a lone slash
    // would name the root folder.
    EXPECT_EQ(core::AddTrailingBackslash(" /tmp/x "), "/tmp/x/");
    EXPECT_EQ(core::AddTrailingBackslash(""), "");
}

// A refusal names at most 40 items, then " ir kt.".
TEST(TextHelpers, ListedItemsStopAtForty) {
    const auto items = [](int n) {
        QStringList l;
        for (int i = 1; i <= n; ++i) l << QString::number(i);
        return l;
    };
    EXPECT_EQ(core::ListedItems({}), "");
    EXPECT_EQ(core::ListedItems({"3"}), "3");
    EXPECT_EQ(core::ListedItems({"3", "4"}), "3, 4");
    EXPECT_EQ(core::ListedItems(items(40)), items(40).join(", "));
    EXPECT_EQ(core::ListedItems(items(41)), items(40).join(", ") + " ir kt.");
    EXPECT_EQ(core::ListedItems(items(90)), items(40).join(", ") + " ir kt.");
}

TEST(TextHelpers, Numbers) {
    EXPECT_EQ(core::StrToFloatDef("12.5", -1), 12.5);
    EXPECT_EQ(core::StrToFloatDef("12,5", -1), 12.5);
    EXPECT_EQ(core::StrToFloatDef("12a", -1), -1);
    // Halves go away from zero: 1234.005 becomes 1234.01, and 2.5 becomes 3, not the even 2.
    EXPECT_EQ(core::FormatNumberText("1234.005", "0.00"), "1234.01");
    EXPECT_EQ(core::FormatNumberText("1234567.5", "#,##0.00"), "1 234 567.50");
    EXPECT_EQ(core::FormatNumberText("2.5", "0"), "3");
    EXPECT_EQ(core::FormatNumberText("2.50", "0.##"), "2.5");
    EXPECT_EQ(core::FormatNumberText("", "0.00"), "");
    EXPECT_EQ(core::FormatNumberText("x", "0.00"), "");
}

// What an importer takes from a file: a finite number in range or nothing.
TEST(TextHelpers, FileNumbersAreFiniteAndInRangeOrRefused) {
    using core::FileNumberForm;
    struct Case {
        QString text;
        FileNumberForm form;
        bool ok;
        double value;
    };
    const QString huge = QStringLiteral("1") + QString(400, u'0');
    // Decimal takes a point or a comma, Point and Comma just their own sign, Whole neither, and
    // Cell a point and an exponent. Blanks around a number are trimmed, but one inside refuses it.
    // The range ends between 999999999999.99 and 1000000000000, and a refused text expects the
    // value 0.
    const Case cases[] = {
        {"12.50", FileNumberForm::Decimal, true, 12.5},
        {" -3,25 ", FileNumberForm::Decimal, true, -3.25},
        {"+7", FileNumberForm::Decimal, true, 7},
        {"-0", FileNumberForm::Decimal, true, 0},
        {"999999999999.99", FileNumberForm::Decimal, true, 999999999999.99},
        {"1000000000000", FileNumberForm::Decimal, false, 0},
        {"12345678901234567890", FileNumberForm::Decimal, false, 0},
        {huge, FileNumberForm::Decimal, false, 0},
        {"1e400", FileNumberForm::Decimal, false, 0},
        {"1e300", FileNumberForm::Decimal, false, 0},
        {"1e2", FileNumberForm::Decimal, false, 0},
        {"nan", FileNumberForm::Decimal, false, 0},
        {"inf", FileNumberForm::Decimal, false, 0},
        {"-inf", FileNumberForm::Decimal, false, 0},
        {"", FileNumberForm::Decimal, false, 0},
        {"-", FileNumberForm::Decimal, false, 0},
        {".", FileNumberForm::Decimal, false, 0},
        {"1.2.3", FileNumberForm::Decimal, false, 0},
        {"1 000", FileNumberForm::Decimal, false, 0},
        {"0x10", FileNumberForm::Decimal, false, 0},
        {"1,5", FileNumberForm::Point, false, 0},
        {"1.5", FileNumberForm::Point, true, 1.5},
        {"15", FileNumberForm::Whole, true, 15},
        {"1.5", FileNumberForm::Whole, false, 0},
        {"1,5", FileNumberForm::Comma, true, 1.5},
        {"1.5", FileNumberForm::Comma, false, 0},
        // A spreadsheet's general number keeps its exponent; the range still holds.
        {"1.5E-07", FileNumberForm::Cell, true, 1.5e-7},
        {"1e+11", FileNumberForm::Cell, true, 1e11},
        {"1e300", FileNumberForm::Cell, false, 0},
        {"1e", FileNumberForm::Cell, false, 0},
        {"e5", FileNumberForm::Cell, false, 0},
        {"1,5", FileNumberForm::Cell, false, 0},
        {"nan", FileNumberForm::Cell, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.left(40).toStdString());
        // Starting from -1 shows that a refusal writes 0 to the output instead of leaving it
        // untouched.
        double v = -1;
        EXPECT_EQ(core::ReadFileNumber(c.text, &v, c.form), c.ok);
        EXPECT_EQ(v, c.value);
        // Negative zero compares equal to 0, so the check above lets it pass; the sign bit tells
        // them apart.
        EXPECT_FALSE(std::signbit(v) && v == 0);
    }
    // A field in cents takes a range a hundred times larger.
    double cents = 0;
    EXPECT_TRUE(core::ReadFileNumber("99999999999999", &cents, FileNumberForm::Decimal, core::kLargestFileNumber * 100));
}

// A field by its rule: the workstation's separator with the comma fall-back
// of the old imports, an empty field 0 only where the rule says so, the
// field's decimals by the system's rounding, a negative one refused where
// none is allowed.
TEST(TextHelpers, FileFieldsReadByTheirRule) {
    using core::FileNumberRule;
    struct Case {
        const char *text;
        FileNumberRule rule;
        bool ok;
        double value;
    };
    // commaFallBack(3) cuts 12,3456 to 12.345, where rounding would give 12.346. keep(2) rounds,
    // and has to give 2.68 although the double nearest to 2.675 lies a little below it. Whole
    // numbers end at 2147483647, the largest signed 32-bit integer, so one more is refused.
    const Case cases[] = {
        {"", FileNumberRule(), false, 0},
        {"  ", FileNumberRule().zeroWhenEmpty(), true, 0},
        {"12,3456", FileNumberRule::separator(u'.'), false, 0},
        {"12,3456", FileNumberRule::separator(u'.').commaFallBack(3), true, 12.345},
        {"12,5x", FileNumberRule::separator(u'.').commaFallBack(2), false, 0},
        {"12.5", FileNumberRule::separator(u','), false, 0},
        {"2.675", FileNumberRule().keep(2), true, 2.68},
        {"-0.001", FileNumberRule().keep(2), true, 0},
        {"-5", FileNumberRule().notNegative(), false, 0},
        {"1500", FileNumberRule().upTo(1000), false, 0},
        {"2147483648", FileNumberRule::whole(), false, 0},
        {"2147483647", FileNumberRule::whole(), true, 2147483647},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        double v = -1;
        EXPECT_EQ(core::ReadFileField(QString::fromUtf8(c.text), c.rule, &v), c.ok);
        EXPECT_EQ(v, c.value);
        EXPECT_FALSE(std::signbit(v) && v == 0);
    }
}

// The first field refused names the line and the field through the
// catalogue; a long text is cut so that the message keeps its end.
TEST(TextHelpers, ALineKeepsItsFirstRefusal) {
    core::FileLineNumbers numbers(3);
    EXPECT_EQ(numbers.read(5, QStringLiteral("12.5")), 12.5);
    EXPECT_FALSE(numbers.refused());
    // A refused field reads as 0, so a caller can go through the whole line and ask once at its
    // end.
    EXPECT_EQ(numbers.read(6, QStringLiteral("nan")), 0);
    EXPECT_EQ(numbers.read(7, QStringLiteral("x")), 0);
    EXPECT_EQ(numbers.refusal(), QStringLiteral("Eilutė 3, laukas 6: „nan“ – ne skaičius"));
    core::FileLineNumbers cut(4);
    cut.needFields(8, 16);
    EXPECT_EQ(cut.refusal(), QStringLiteral("Eilutė 4: laukų 8, reikia 16 – eilutė nepilna"));
    const QString long309 = QStringLiteral("1") + QString(309, u'0');
    const QString refusal = core::FileNumberRefusal(12, QStringLiteral("K"), long309);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Eilutė 12, laukas K: „1000"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith(QStringLiteral("…“ – ne skaičius"))) << refusal.toStdString();
}

TEST(TextHelpers, TimeTagKeepsItsFormAndNeverRepeats) {
    // Hour, minute and second are joined without leading zeros, so 1:15:07 and 11:05:07 both give
    // 1157. The part after the underscore has to keep the tags apart, even for two calls at the
    // same set time.
    core::setClock(QDateTime(QDate(2024, 1, 1), QTime(1, 15, 7)));
    const QString a = core::TimeTag();
    core::setClock(QDateTime(QDate(2024, 1, 1), QTime(11, 5, 7)));
    const QString b = core::TimeTag();
    const QString c = core::TimeTag();
    core::setClock(QDateTime());
    EXPECT_TRUE(a.startsWith("1157_")) << a.toStdString();
    EXPECT_TRUE(b.startsWith("1157_")) << b.toStdString();
    QSet<QString> seen{a, b, c};
    for (int i = 0; i < 1000; ++i) seen.insert(core::TimeTag());
    EXPECT_EQ(seen.size(), 1003);
}

// ---------------------------------------------------------------- value lists

TEST(ValueListCondition, KeepsTheSyntaxAndBindsEveryValue) {
    // Commas and semicolons part the list, a dash or colon makes a range, and each value becomes
    // one question mark with its bind in the same order. With a quote the values are text and lose
    // their blanks, so A B binds AB. Without one, 5 binds as a whole number, 2.5 as a double, and
    // what is no number as text with its inner blanks. An empty item still gives a condition, and
    // the piece -- parts at its last dash into - and an empty upper end.
    const struct {
        const char *list;
        const char *quote;
        const char *sql;
        QVariantList binds;
    } cases[] = {
        {"1, 5-7", "", " (Kodas=? or  (Kodas>=? and Kodas<=?)) ", {1LL, 5LL, 7LL}},
        {"A B", "'", " (Kodas=?) ", {"AB"}},
        {"a;b:c ; d - e", "'", " (Kodas=? or  (Kodas>=? and Kodas<=?) or  (Kodas>=? and Kodas<=?)) ",
         {"a", "b", "c", "d", "e"}},
        {"1,,2", "", " (Kodas=? or Kodas=? or Kodas=?) ", {1LL, "", 2LL}},
        {"x' OR '1'='1", "'", " (Kodas=?) ", {"x'OR'1'='1"}},
        {"1 or 1=1", "", " (Kodas=?) ", {"1 or 1=1"}},
        {"1); DROP TABLE t; --", "", " (Kodas=? or Kodas=? or  (Kodas>=? and Kodas<=?)) ",
         {"1)", "DROP TABLE t", "-", ""}},
        {"2.5-3", "", " ( (Kodas>=? and Kodas<=?)) ", {2.5, 3LL}},
    };
    for (const auto &c : cases) {
        const core::SqlLines s = core::BuildValueListCondition("Kodas", QString::fromUtf8(c.list), c.quote);
        EXPECT_EQ(s.sql(), QString::fromUtf8(c.sql)) << c.list;
        EXPECT_EQ(s.binds, c.binds) << c.list;
        // Nothing the user typed reaches the statement text.
        QString rest = s.sql();
        // With the column name and the joining words taken out, a single letter or digit left over
        // would have to come from a typed value.
        for (const char *word : {"Kodas", "and", "or"}) rest.remove(QString::fromLatin1(word));
        for (QChar ch : rest)
            EXPECT_TRUE(QStringLiteral(" ()=<>?").contains(ch)) << c.list << " leaked " << ch.toLatin1();
    }
    EXPECT_TRUE(core::BuildValueListCondition("Kodas", "   ", "'").isEmpty());
    // A column name cannot be bound and goes into the statement as text, so it must look like a
    // name; a table prefix is allowed.
    EXPECT_THROW(core::BuildValueListCondition("Kodas=1 or x", "1", ""), std::invalid_argument);
    EXPECT_THROW(core::BuildValueListCondition("", "1", ""), std::invalid_argument);
    EXPECT_NO_THROW(core::BuildValueListCondition("p.Kodas", "1", ""));
}

TEST(ValueListCondition, AppendAddsAndOnlyForAList) {
    core::SqlLines sql;
    sql.lines << "SELECT * FROM t WHERE Suma>?";
    sql.binds << 0;
    core::AppendValueListCondition("Kodas", "", "'", &sql);
    EXPECT_EQ(sql.lines.size(), 1);
    core::AppendValueListCondition("Kodas", "A-C", "'", &sql);
    // The joining word is put in front of the condition, so the statement needs a WHERE before the
    // call. The 0 stays first because binds follow the order of the question marks.
    EXPECT_EQ(sql.sql(), "SELECT * FROM t WHERE Suma>? and  ( (Kodas>=? and Kodas<=?)) ");
    EXPECT_EQ(sql.binds, QVariantList({0, "A", "C"}));
}

// Runs the built conditions against a real table, which shows what the text comparisons above
// cannot: that the statement executes and picks the expected rows.
class ValueListQuery : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db::TableDef def;
        def.fields = {{"Kodas", db::FieldType::Alpha, 10, true}, {"Nr", db::FieldType::Integer, 0, false}};
        def.indexes = {{"Kodas", {"Kodas"}, true, true, false, false}};
        db::Folder::createTable(dir.path(), "t", def);
        db::Table t(dir.path(), "t");
        t.open();
        int nr = 1;
        for (const char *k : {"A", "B", "C", "D", "E", "X'Y", "Z;1"}) t.appendRecord({k, nr++});
    }
    // Codes selected by the condition, in code order.
    QStringList select(const QString &field, const QString &list, const QString &quote) {
        core::SqlLines sql;
        // Nr starts at 1, so this holds for each row; it is here to give the appended condition
        // something to follow.
        sql.lines << "SELECT Kodas FROM t WHERE Nr>?";
        sql.binds << 0;
        core::AppendValueListCondition(field, list, quote, &sql);
        sql.lines << " ORDER BY Kodas";
        db::Query q(dir.path());
        core::PrepareWithBinds(q, sql);
        QStringList out;
        for (q.exec(); !q.eof(); q.next()) out << q.asString("Kodas");
        return out;
    }
    QTemporaryDir dir;
};

TEST_F(ValueListQuery, SelectsTheRightRows) {
    // The first attempt to close the quote binds as one text that equals no code. The second holds
    // dashes, so it becomes a range with an empty upper end and finds nothing. An empty list adds
    // no condition and returns the seven rows.
    const struct { const char *field, *list, *quote; QStringList expected; } cases[] = {
        {"Kodas", "A, C-D", "'", {"A", "C", "D"}},
        {"Kodas", "B:C;E", "'", {"B", "C", "E"}},
        {"Kodas", "X'Y", "'", {"X'Y"}},
        {"Kodas", "A' OR 'x'='x", "'", {}},
        {"Kodas", "A') OR 1=1 --", "'", {}},
        {"Nr", "2, 4-5", "", {"B", "D", "E"}},
        {"Nr", "1 or 1=1", "", {}},
        {"Nr", "0; DELETE FROM t", "", {}},
        {"Kodas", "", "'", {"A", "B", "C", "D", "E", "X'Y", "Z;1"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(select(c.field, c.list, c.quote), c.expected) << c.list;
    EXPECT_EQ(select("Kodas", "", "'").size(), 7);  // nothing was deleted
}

}  // namespace
