/*
 * Checks that texts with characters XML forbids still end up in well-formed documents. The strict
 * reader is tested first, because the later checks rely on its refusals. Then the escaping is
 * compared with fixed results, and finally each hostile name goes through both writers, Lines and
 * Stream, and is read back.
 */
#include "platform/text/xml_text.h"

#include "support/hostile_texts.h"
#include "support/qstring_text.h"

#include <gtest/gtest.h>

namespace {

using testsupport::HostileTexts;
using testsupport::XmlError;
using testsupport::XmlValues;

// The reader the checks rely on refuses what XML 1.0 forbids.
TEST(XmlText, TheStrictReaderRefusesWhatXmlForbids) {
    for (const QString &bad : {QStringLiteral("a") + QChar(0x01), QStringLiteral("a") + QChar(0xFFFE),
                               QStringLiteral("a&b"), QStringLiteral("a<b")}) {
        // The document around the bad text is well-formed, so an error can only come from the text
        // itself.
        QString doc = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>") + bad + QStringLiteral("</a>\n");
        EXPECT_FALSE(XmlError(doc.toUtf8()).isEmpty()) << bad.toStdString();
    }
    QByteArray nul("<?xml version=\"1.0\"?>\n<a>x");
    // Appended as a single byte, since a C string literal passed to QByteArray would end at the
    // NUL.
    nul += '\0';
    nul += "</a>\n";
    EXPECT_FALSE(XmlError(nul).isEmpty());
}

// Lone surrogates go, while the emoji, a proper pair of them, stays whole. Quotes are escaped too,
// so the result can stand in an attribute.
TEST(XmlText, ForbiddenCharactersAreDroppedThenMarkupEscaped) {
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("a") + QChar(0x01) + QStringLiteral("b") + QChar(0xFFFE) + QStringLiteral("<c>"),
         QStringLiteral("ab&lt;c&gt;")},
        {QStringLiteral("A") + QChar(0) + QStringLiteral("B") + QChar(0xFFFF), QStringLiteral("AB")},
        {QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") + QChar(0xDC00), QStringLiteral("xy")},
        {QStringLiteral("&\"'"), QStringLiteral("&amp;&quot;&apos;")},
        {QStringLiteral("tab\tCR\rLF\n"), QStringLiteral("tab\tCR\rLF\n")},
        {QString::fromUtf8("\xF0\x9F\x98\x80 Ąž"), QString::fromUtf8("\xF0\x9F\x98\x80 Ąž")},
    };
    for (const Case &c : cases) EXPECT_EQ(xmltext::Escaped(c.in), c.out);
    const QString plain = QString::fromLatin1("nothing to drop");
    // When nothing has to be dropped, the result shares its data with the input instead of being a
    // copy.
    EXPECT_TRUE(xmltext::Allowed(plain).isSharedWith(plain));
}

// Every hostile name, written by both writers as an element and an
// attribute, gives a document the strict reader takes, with the name's
// allowed characters read back.
TEST(XmlText, EveryHostileNameGivesAWellFormedDocument) {
    for (const auto &[label, name] : HostileTexts()) {
        SCOPED_TRACE(label);
        xmltext::Lines lines;
        lines.raw(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        lines.open(QStringLiteral("Doc"), {{"No", name}});
        lines.element(QStringLiteral("Name"), name);
        lines.empty(QStringLiteral("Packing"), {{"Type", name}});
        lines.close(QStringLiteral("Doc"));
        const QByteArray lineBytes = lines.text().toUtf8();
        ASSERT_EQ(XmlError(lineBytes), QString());
        // The element's text as a reader gives it: line ends read as LF.
        QString kept = xmltext::Allowed(name);
        // CR LF has to be replaced before the lone CR; the other way round, each CR LF would turn
        // into two line feeds.
        kept.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        // A name with nothing but white space left is checked for well-formedness only.
        if (!kept.trimmed().isEmpty()) {
            EXPECT_TRUE(XmlValues(lineBytes).contains(kept));
        }
        // The declaration is put into the string by hand, and the writer adds the elements after
        // it.
        QString streamText = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        {
            // The inner block ends the writer's life before streamText is read.
            xmltext::Stream w(&streamText);
            w.writeStartElement(QStringLiteral("Doc"));
            w.writeAttribute(QStringLiteral("No"), name);
            w.writeTextElement(QStringLiteral("Name"), name);
            w.writeStartElement(QStringLiteral("Note"));
            w.writeCharacters(name);
            w.writeEndElement();
            w.writeEndElement();
        }
        ASSERT_EQ(XmlError(streamText.toUtf8()), QString());
        if (!kept.trimmed().isEmpty()) {
            EXPECT_TRUE(XmlValues(streamText.toUtf8()).contains(kept));
        }
    }
}

}  // namespace
