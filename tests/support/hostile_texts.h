// The hostile names every writer is tried with, and the checks of what it
// wrote: a strict XML parse, and a delimited file read back into records and
// fields by its layout.
#pragma once

#include "platform/text/delimited.h"
#include "platform/text/cp1257.h"
#include "platform/text/iso8859_13.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <optional>
#include <utility>

namespace testsupport {

struct HostileText {
    const char *label;
    QString text;
};

// The ten C1 control codes that stand at bytes Windows-1257 leaves
// undefined (text decoded from Windows-1252 as Latin-1 brings them).
inline QString UndefinedInWindows1257C1() {
    QString out;
    for (const char16_t c : {0x81, 0x83, 0x88, 0x8A, 0x8C, 0x90, 0x98, 0x9A, 0x9C, 0x9F}) out += QChar(c);
    return out;
}

// Line ends, tabs, separators, quotes, control characters, NUL, U+FFFE and
// U+FFFF, a lone surrogate half, the C1 control codes and the two Latin-1
// signs whose bytes Windows-1257 leaves undefined, an emoji, markup,
// Lithuanian letters and 10,000 characters.
inline QList<HostileText> HostileTexts() {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    return {
        {"C1", QStringLiteral("A") + UndefinedInWindows1257C1() + QChar(0x80) + QChar(0x85) + QStringLiteral("B")},
        {"inverted exclamation and yen", QStringLiteral("A") + QChar(0xA1) + QChar(0xA5) + QStringLiteral("B")},
        {"CR LF", QStringLiteral("Vardas\r\nPavardė")},
        {"LF", QStringLiteral("A\nB")},
        {"CR", QStringLiteral("A\rB")},
        {"tab", QStringLiteral("A\tB")},
        {"semicolon", QStringLiteral("UAB; kita")},
        {"comma", QStringLiteral("UAB, kita")},
        {"double quote", QStringLiteral("UAB \"Ąžuolas\"")},
        {"lone quote", QStringLiteral("\"A")},
        {"apostrophe", QStringLiteral("O'Brien")},
        {"markup", QStringLiteral("A&B <c> ]]>")},
        {"control", QStringLiteral("A") + QChar(0x01) + QStringLiteral("B") + QChar(0x1F) + QChar(0x7F)},
        {"NUL", QStringLiteral("A") + QChar(0) + QStringLiteral("B")},
        {"U+FFFE", QStringLiteral("A") + QChar(0xFFFE) + QChar(0xFFFF) + QStringLiteral("B")},
        {"lone surrogate", QStringLiteral("A") + QChar(0xD800) + QStringLiteral("B") + QChar(0xDC00)},
        {"emoji", QStringLiteral("Gėlės ") + emoji + QStringLiteral(" UAB")},
        {"Lithuanian", QStringLiteral("ĄČĘĖĮŠŲŪŽ ąčęėįšųūž „x“")},
        {"10,000 characters", QString(9999, QLatin1Char('x')) + QStringLiteral("ž")},
    };
}

// The bytes a strict decoder of the code page refuses: those Windows-1257
// leaves undefined, and in ISO-8859-13 the C1 control codes 0x80..0x9F,
// which are no text. Empty when there is none, else the first and where.
inline QString StrictEncodingError(const QByteArray &bytes, delimited::Encoding encoding) {
    if (encoding == delimited::Encoding::Utf8) return QString();
    static const QByteArray undefined1257("\x81\x83\x88\x8A\x8C\x90\x98\x9A\x9C\x9F\xA1\xA5");
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        const bool refused = encoding == delimited::Encoding::Windows1257 ? undefined1257.contains(char(b))
                                                                          : (b >= 0x80 && b <= 0x9F);
        if (refused)
            return QStringLiteral("byte 0x%1 at offset %2 is no character of the code page")
                .arg(uint(b), 2, 16, QLatin1Char('0'))
                .arg(i);
    }
    return QString();
}

// The code page an XML document declares, when it is one of the two Baltic ones.
inline std::optional<delimited::Encoding> DeclaredBalticEncoding(const QByteArray &bytes) {
    const QByteArray head = bytes.left(bytes.indexOf("?>") + 1).toLower();
    if (!head.startsWith("<?xml")) return std::nullopt;
    if (head.contains("windows-1257") || head.contains("cp1257")) return delimited::Encoding::Windows1257;
    if (head.contains("iso-8859-13")) return delimited::Encoding::Iso8859_13;
    return std::nullopt;
}

// Empty when the bytes are a well-formed XML document, else the parser's
// words and where. Strict: a document declared in Windows-1257 or
// ISO-8859-13 holding a byte the code page leaves undefined is refused
// before it is parsed.
inline QString XmlError(const QByteArray &bytes) {
    if (const auto encoding = DeclaredBalticEncoding(bytes)) {
        const QString undefined = StrictEncodingError(bytes, *encoding);
        if (!undefined.isEmpty()) return undefined;
    }
    QXmlStreamReader r(bytes);
    while (!r.atEnd()) r.readNext();
    if (!r.hasError()) return QString();
    return QStringLiteral("%1 (line %2, column %3)").arg(r.errorString()).arg(r.lineNumber()).arg(r.columnNumber());
}

// Every element text (the pieces between two tags joined) and attribute
// value of a well-formed document, in order; blank texts left out.
inline QStringList XmlValues(const QByteArray &bytes) {
    QStringList out;
    QString pending;
    const auto flush = [&] {
        if (!pending.trimmed().isEmpty()) out << pending;
        pending.clear();
    };
    QXmlStreamReader r(bytes);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isCharacters()) {
            pending += r.text();
            continue;
        }
        flush();
        if (r.isStartElement())
            for (const QXmlStreamAttribute &a : r.attributes()) out << a.value().toString();
    }
    return out;
}

inline QString DecodedText(const QByteArray &bytes, delimited::Encoding encoding) {
    switch (encoding) {
    case delimited::Encoding::Windows1257: return text::fromCp1257(bytes);
    case delimited::Encoding::Iso8859_13: return text::fromIso8859_13(bytes);
    case delimited::Encoding::Utf8: break;
    }
    return QString::fromUtf8(bytes);
}

// The records of a delimited file as its layout's reader splits them: a
// quote opens a quoted field only where the layout quotes (a doubled quote
// inside is one quote, and a quoted field may hold line ends); the empty
// field after a closing separator is not one of the record's fields.
inline QList<QStringList> ReadDelimited(const QByteArray &bytes, const delimited::Layout &layout) {
    const QString text = DecodedText(bytes, layout.encoding);
    const QChar q = layout.quote;
    const QString &sep = layout.separator;
    QList<QStringList> records;
    QStringList fields;
    QString field;
    qsizetype i = 0;
    bool any = false;
    while (i < text.size()) {
        if (!q.isNull() && field.isEmpty() && text.at(i) == q) {
            ++i;
            while (i < text.size()) {
                if (text.at(i) == q) {
                    if (i + 1 < text.size() && text.at(i + 1) == q) {
                        field += q;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text.at(i++);
            }
            any = true;
            continue;
        }
        if (QStringView(text).mid(i).startsWith(layout.lineEnd)) {
            if (any || !field.isEmpty()) fields << field;
            if (layout.closingSeparator && !fields.isEmpty() && fields.last().isEmpty() && !sep.isEmpty()) fields.removeLast();
            records << fields;
            fields.clear();
            field.clear();
            any = false;
            i += layout.lineEnd.size();
            continue;
        }
        if (!sep.isEmpty() && QStringView(text).mid(i).startsWith(sep)) {
            fields << field;
            field.clear();
            any = true;
            i += sep.size();
            continue;
        }
        field += text.at(i++);
    }
    if (any || !field.isEmpty()) records << (fields << field);
    return records;
}

// What a reader gets back of a text written as one unquoted or quoted field
// of the layout: line ends, tabs and control characters as blanks, the
// separator blanked where the layout cannot quote, and the characters the
// encoding lacks as '?' (a character whose byte a strict decoder refuses
// counts as lacking).
inline QString WrittenField(const QString &text, const delimited::Layout &layout) {
    QString t = delimited::LineText(text);
    if (layout.quote.isNull())
        for (const QChar s : layout.separator)
            if (s != QLatin1Char(' ')) t.replace(s, QLatin1Char(' '));
    if (layout.encoding == delimited::Encoding::Utf8) return QString::fromUtf8(t.toUtf8());
    QString out;
    for (qsizetype i = 0; i < t.size();) {
        const qsizetype units = t.at(i).isHighSurrogate() && i + 1 < t.size() && t.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString ch = t.mid(i, units);
        const QByteArray byte = delimited::Encoded(ch, layout.encoding);
        const bool kept = StrictEncodingError(byte, layout.encoding).isEmpty() && DecodedText(byte, layout.encoding) == ch;
        out += kept ? ch : QStringLiteral("?");
        i += units;
    }
    return out;
}

}  // namespace testsupport
