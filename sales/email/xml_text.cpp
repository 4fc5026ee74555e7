#include "sales/email/xml_text.h"

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <stdexcept>

namespace sales::email {

namespace {

// The 256 characters of the set, each with its byte.
const QHash<char32_t, char> &latin7Table() {
    static const QHash<char32_t, char> table = [] {
        QHash<char32_t, char> t;
        QStringDecoder decoder("ISO-8859-13", QStringConverter::Flag::Stateless);
        if (!decoder.isValid())
            throw std::runtime_error("ISO-8859-13 is not available");
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString ch = decoder.decode(QByteArrayView(&byte, 1));
            if (ch.size() == 1 && !decoder.hasError() && ch.at(0) != QChar::ReplacementCharacter)
                t.insert(ch.at(0).unicode(), byte);
        }
        return t;
    }();
    return table;
}

}  // namespace

QString XmlDeclaration() {
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-13\" ?>");
}

QByteArray EncodeLatin7(const QString &xml) {
    const auto &table = latin7Table();
    // The encoder does the bulk; characters outside the set are found first
    // so that none is silently turned into "?".
    QString safe;
    safe.reserve(xml.size());
    for (const char32_t cp : xml.toUcs4()) {
        if (table.contains(cp)) {
            safe.append(QChar(char16_t(cp)));
        } else {
            safe.append(QStringLiteral("&#%1;").arg(uint(cp)));
        }
    }
    QStringEncoder encoder("ISO-8859-13", QStringConverter::Flag::Stateless);
    QByteArray out = encoder.encode(safe);
    if (encoder.hasError())
        throw std::runtime_error("ISO-8859-13 encoding failed");
    return out;
}

}  // namespace sales::email
