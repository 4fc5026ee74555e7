/*
 * Converts text to and from ISO-8859-13 with a 96-entry table derived from the Windows-1257
 * decoder, four bytes replaced. The hash for encoding is inverted from that same table, so the two
 * directions agree; both are built on first use.
 */
#include "platform/text/iso8859_13.h"

#include "platform/text/cp1257.h"

#include <QHash>

#include <array>

namespace text {
namespace {

// Unicode of a byte 0xA0..0xFF: that of Windows-1257 but for the four
// quotation marks, which Windows-1257 keeps below 0xA0.
char16_t iso13Char(unsigned char b) {
    // These cases hide what Windows-1257 has at the same bytes: U+00B4 and U+02D9 therefore get no
    // entry in the reverse table and are written as '?'.
    switch (b) {
    case 0xA1: return 0x201D;
    case 0xA5: return 0x201E;
    case 0xB4: return 0x201C;
    case 0xFF: return 0x2019;
    default: return fromCp1257(QByteArray(1, char(b))).at(0).unicode();
    }
}

const std::array<char16_t, 96> &iso13High() {
    static const std::array<char16_t, 96> table = [] {
        std::array<char16_t, 96> t{};
        for (int i = 0; i < 96; ++i) t[i] = iso13Char(static_cast<unsigned char>(0xA0 + i));
        return t;
    }();
    return table;
}

const QHash<char16_t, char> &iso13Reverse() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        // The 96 characters are all different, so no insert replaces an earlier one and each byte
        // from 0xA0 up survives decoding and encoding.
        for (int i = 0; i < 96; ++i) t.insert(iso13High()[i], char(0xA0 + i));
        return t;
    }();
    return table;
}

}  // namespace

QByteArray toIso8859_13(const QString &text, bool *lossless) {
    QByteArray out;
    out.reserve(text.size());
    bool ok = true;
    const auto &rev = iso13Reverse();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        const auto it = rev.constFind(u);
        if (it != rev.constEnd()) {
            out.append(it.value());
            continue;
        }
        // The C1 control codes are no text of a file: they too have no place.
        ok = false;
        out.append('?');
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    }
    if (lossless) *lossless = ok;
    return out;
}

QString fromIso8859_13(const QByteArray &bytes) {
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes 0x80..0x9F do not survive a round trip: 0x85 becomes U+0085, which toIso8859_13
        // writes as '?'.
        out.append(b < 0xA0 ? QChar(char16_t(b)) : QChar(iso13High()[b - 0xA0]));
    }
    return out;
}

}  // namespace text
