#include "platform/text/delimited.h"

#include "support/hostile_texts.h"
#include "support/qstring_text.h"

#include <gtest/gtest.h>

namespace {

using delimited::Encoding;
using delimited::Layout;
using delimited::Writer;
using testsupport::HostileTexts;
using testsupport::ReadDelimited;
using testsupport::S;
using testsupport::WrittenField;

Layout layout(const char *separator, bool closing, QChar quote = QChar(), Encoding encoding = Encoding::Windows1257) {
    Layout l;
    l.separator = QString::fromLatin1(separator);
    l.closingSeparator = closing;
    l.quote = quote;
    l.encoding = encoding;
    return l;
}

// The layouts the program writes: ';' closing every field, ';' between
// fields, ',' with quoted texts, a tab after every field, a separator of
// several characters, UTF-8, ISO-8859-13.
QList<std::pair<const char *, Layout>> layouts() {
    return {
        {"semicolon closing", layout(";", true)},
        {"semicolon between", layout(";", false)},
        {"comma quoted", layout(",", false, QLatin1Char('"'))},
        {"tab closing", layout("\t", true)},
        {"several characters", layout("<|>", false)},
        {"semicolon UTF-8 quoted", layout(";", true, QLatin1Char('"'), Encoding::Utf8)},
        {"semicolon ISO-8859-13", layout(";", true, QChar(), Encoding::Iso8859_13)},
    };
}

// A layout of short lines cuts a longer record, its closing separator
// included, at its width in bytes, never inside a UTF-8 character; the
// line end follows whole, and a record within the width is as it was.
TEST(Delimited, AShortLineLayoutCutsTheRecordAtItsWidth) {
    struct Case {
        const char *label;
        Encoding encoding;
        QStringList fields;
        QByteArray written;
    } cases[] = {
        {"within", Encoding::Windows1257, {QStringLiteral("ab"), QStringLiteral("c")}, "ab;c;"},
        {"the closing separator cut", Encoding::Windows1257, {QStringLiteral("abc"), QStringLiteral("d")}, "abc;d"},
        {"inside a field", Encoding::Windows1257, {QStringLiteral("ab"), QStringLiteral("cdefg")}, "ab;cd"},
        {"Windows-1257 letters", Encoding::Windows1257, {S("ŽŽ"), S("ŽŽŽŽ")}, "\xDE\xDE;\xDE\xDE"},
        {"UTF-8 letter not cut", Encoding::Utf8, {QStringLiteral("ab"), S("cŽ")}, "ab;c"},
    };
    for (const Case &c : cases) {
        Layout l = layout(";", true, QChar(), c.encoding);
        l.lineWidth = 5;
        Writer w(l);
        w.record(c.fields);
        w.record({QStringLiteral("x")});
        EXPECT_EQ(w.bytes(), c.written + "\r\nx;\r\n") << c.label;
    }
    EXPECT_EQ(delimited::ShortLineLayout().lineWidth, 255);
}

// Ordinary data comes out as the layouts always wrote it.
TEST(Delimited, OrdinaryDataAsTheLayoutWritesIt) {
    Writer semicolon;
    semicolon.record({QStringLiteral("2"), S("Ąžuolas"), QString(), QStringLiteral("12.50")});
    semicolon.line({S("UAB „Ąžuolas“")});
    semicolon.line({});
    EXPECT_EQ(semicolon.bytes(), QByteArray("2;\xC0\xFEuolas;;12.50;\r\n" "UAB \x84\xC0\xFEuolas\x93\r\n" "\r\n"));
    EXPECT_EQ(semicolon.records(), 3);

    Writer comma(layout(",", false, QLatin1Char('"')));
    comma.quoted(QStringLiteral("A-1")).field(QStringLiteral("12.5")).quoted(QString()).quoted(QString(), -1, false);
    comma.endRecord();
    EXPECT_EQ(comma.bytes(), QByteArray("\"A-1\",12.5,\"\",\r\n"));
}

TEST(Delimited, WidthsCountTheBytesWritten) {
    struct Case {
        const char *label;
        Encoding encoding;
        QString text;
        int width;
        QByteArray written;
    } cases[] = {
        {"Windows-1257 letters", Encoding::Windows1257, S("ŽŽŽŽ"), 3, "\xDE\xDE\xDE"},
        {"an emoji is one '?'", Encoding::Windows1257, S("a\xF0\x9F\x98\x80" "bc"), 3, "a?b"},
        {"UTF-8 letter not cut", Encoding::Utf8, S("abŽ"), 3, "ab"},
        {"UTF-8 letters", Encoding::Utf8, S("ŽŽŽ"), 4, "\xC5\xBD\xC5\xBD"},
        {"UTF-8 emoji not cut", Encoding::Utf8, S("a\xF0\x9F\x98\x80"), 4, "a"},
    };
    for (const Case &c : cases) {
        Writer w(layout("", false, QChar(), c.encoding));
        w.field(c.text, c.width).endLine();
        EXPECT_EQ(w.bytes(), c.written + "\r\n") << c.label;
        Writer p(layout("", false, QChar(), c.encoding));
        p.padded(c.text, c.width + 2, delimited::Align::Right, QLatin1Char('0')).endLine();
        EXPECT_EQ(p.bytes().size(), c.width + 2 + 2) << c.label;
    }
    // A quoted field keeps its quotes within the width and a doubled quote
    // whole: 58 characters quoted make 60; 59 would make 61, so the text is
    // cut; 57 and a quote need 61, so the quote goes.
    const QString x57(57, QLatin1Char('x')), x58(58, QLatin1Char('x'));
    struct Quoted {
        QString text;
        int width;
        QString written;
    } quoted[] = {
        {x58, 60, u'"' + x58 + u'"'},
        {x58 + u'y', 60, u'"' + x58 + u'"'},
        {x57 + u'"', 60, u'"' + x57 + u'"'},
        {QStringLiteral("ab\"cd"), 6, QStringLiteral("\"ab\"\"\"")},
        {QStringLiteral("x"), 1, QString()},
        {QString(), 60, QString()},
    };
    for (const Quoted &c : quoted) {
        Writer q(layout(",", false, QLatin1Char('"')));
        q.quoted(c.text, c.width, false).endLine();
        EXPECT_EQ(q.bytes(), (c.written + QStringLiteral("\r\n")).toLatin1()) << c.text.toStdString();
    }
}

// Every hostile name in every layout reads back as one field of one record,
// beside the fields around it.
TEST(Delimited, EveryHostileNameStaysOneFieldOfOneRecord) {
    for (const auto &[layoutLabel, l] : layouts()) {
        for (const auto &[label, name] : HostileTexts()) {
            SCOPED_TRACE(std::string(layoutLabel) + ", " + label);
            Writer w(l);
            w.field(QStringLiteral("1")).field(name).field(QStringLiteral("x")).endRecord();
            w.field(QStringLiteral("2")).quoted(name).padded(name, 12).endRecord();
            EXPECT_EQ(testsupport::StrictEncodingError(w.bytes(), l.encoding), QString());
            const QList<QStringList> records = ReadDelimited(w.bytes(), l);
            ASSERT_EQ(records.size(), 2);
            const QString back = WrittenField(name, l.quote.isNull() ? l : layout("", false, QChar(), l.encoding));
            EXPECT_EQ(records.at(0), QStringList({QStringLiteral("1"), back, QStringLiteral("x")}));
            ASSERT_EQ(records.at(1).size(), 3);
            EXPECT_EQ(records.at(1).at(1), back);
            EXPECT_EQ(delimited::Encoded(records.at(1).at(2), l.encoding).size(), 12);
        }
    }
}

// A file only the program reads back keeps its texts whole between quotes.
TEST(Delimited, LineBreaksKeptInQuotesWhereTheLayoutSaysSo) {
    Layout l = layout(";", true, QLatin1Char('"'), Encoding::Utf8);
    l.lineBreaksInQuotes = true;
    Writer w(l);
    const QString text = S("eilutė\r\nkita\t\"x\"");
    w.quoted(text).quoted(QString()).endRecord();
    EXPECT_EQ(w.bytes(), S("\"eilutė\r\nkita\t\"\"x\"\"\";\"\";\r\n").toUtf8());
    EXPECT_EQ(ReadDelimited(w.bytes(), l), QList<QStringList>({{text, QString()}}));
}

}  // namespace
