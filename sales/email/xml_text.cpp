#include "sales/email/xml_text.h"

#include "platform/text/iso8859_13.h"

namespace sales::email {

QString XmlDeclaration() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-13\" ?>");
}

QByteArray EncodeLatin7(const QString &xml) {
    // The code page's one rule; where it would write '?' for a character,
    // the character is kept as a reference (a currency sign such as "€"
    // stays in the file).
    bool lossless = true;
    QByteArray whole = text::toIso8859_13(xml, &lossless);
    if (lossless) return whole;
    QByteArray out;
    out.reserve(whole.size() + 64);
    for (qsizetype i = 0; i < xml.size();) {
        const qsizetype units =
            xml.at(i).isHighSurrogate() && i + 1 < xml.size() && xml.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString ch = xml.mid(i, units);
        bool kept = true;
        const QByteArray byte = text::toIso8859_13(ch, &kept);
        const char32_t code = units == 2 ? QChar::surrogateToUcs4(ch.at(0), ch.at(1)) : ch.at(0).unicode();
        // A control code or a lone surrogate half is no character to keep.
        if (kept || (code >= 0x80 && code <= 0x9F) || QChar::isSurrogate(code)) out += byte;
        else out += "&#" + QByteArray::number(uint(code)) + ';';
        i += units;
    }
    return out;
}

}  // namespace sales::email
