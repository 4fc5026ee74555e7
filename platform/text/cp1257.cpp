/*
 * Converts text between Unicode and Windows-1257, and picks the decoding for bytes of unknown
 * encoding. One table of the upper 128 bytes serves both directions: decoding indexes it, encoding
 * looks characters up in a hash inverted from it. UTF-8 is tried first where the encoding is
 * unknown, because the code page accepts any byte and so could not serve as a test.
 */
#include "platform/text/cp1257.h"

#include <QHash>
#include <QStringDecoder>

namespace text {
namespace {

// Unicode of the bytes 0x80..0xFF.
const char16_t kHigh[128] = {
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0088, 0x2030, 0x008A, 0x2039, 0x008C, 0x00A8, 0x02C7, 0x00B8,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x009A, 0x203A, 0x009C, 0x00AF, 0x02DB, 0x009F,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00D8, 0x00A9, 0x0156, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00C6,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00F8, 0x00B9, 0x0157, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00E6,
    0x0104, 0x012E, 0x0100, 0x0106, 0x00C4, 0x00C5, 0x0118, 0x0112,
    0x010C, 0x00C9, 0x0179, 0x0116, 0x0122, 0x0136, 0x012A, 0x013B,
    0x0160, 0x0143, 0x0145, 0x00D3, 0x014C, 0x00D5, 0x00D6, 0x00D7,
    0x0172, 0x0141, 0x015A, 0x016A, 0x00DC, 0x017B, 0x017D, 0x00DF,
    0x0105, 0x012F, 0x0101, 0x0107, 0x00E4, 0x00E5, 0x0119, 0x0113,
    0x010D, 0x00E9, 0x017A, 0x0117, 0x0123, 0x0137, 0x012B, 0x013C,
    0x0161, 0x0144, 0x0146, 0x00F3, 0x014D, 0x00F5, 0x00F6, 0x00F7,
    0x0173, 0x0142, 0x015B, 0x016B, 0x00FC, 0x017C, 0x017E, 0x02D9,
};

// The bytes the code page leaves undefined: they decode as the character of
// the same number, but no strict reader takes them, so nothing is written as
// one of them.
bool undefinedByte(int b) {
    switch (b) {
    case 0x81: case 0x83: case 0x88: case 0x8A: case 0x8C: case 0x90:
    case 0x98: case 0x9A: case 0x9C: case 0x9F: case 0xA1: case 0xA5:
        return true;
    default:
        return false;
    }
}

const QHash<char16_t, char> &reverseTable() {
    static const QHash<char16_t, char> table = [] {
        QHash<char16_t, char> t;
        // A byte left out here has no entry to be found, which is what sends its character to the
        // '?' branch of toCp1257.
        for (int i = 0; i < 128; ++i)
            if (!undefinedByte(0x80 + i)) t.insert(kHigh[i], char(0x80 + i));
        return t;
    }();
    return table;
}

}  // namespace

QString fromCp1257(const QByteArray &bytes) {
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // Where char is signed, 0xE0 would be negative and pass the test below 0x80; cast, it
        // reads kHigh[0x60], U+0105.
        const auto b = static_cast<unsigned char>(c);
        out.append(b < 0x80 ? QChar(char16_t(b)) : QChar(kHigh[b - 0x80]));
    }
    return out;
}

QByteArray toCp1257(const QString &text, bool *lossless) {
    QByteArray out;
    out.reserve(text.size());
    bool ok = true;
    const auto &rev = reverseTable();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // The hash holds only upper bytes, so ASCII is copied here. A '?' of the text itself also
        // passes this way and leaves ok true.
        if (u < 0x80) {
            out.append(char(u));
            continue;
        }
        auto it = rev.constFind(u);
        if (it != rev.constEnd()) {
            out.append(it.value());
        } else {
            ok = false;
            out.append('?');
            // A surrogate pair is one character: one '?'.
            if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
                text.at(i + 1).isLowSurrogate())
                ++i;
        }
    }
    if (lossless) *lossless = ok;
    return out;
}

bool isValidUtf8(const QByteArray &bytes) {
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode() does its work when the result becomes a QString, so s is needed before hasError()
    // is asked. Stateless makes a sequence cut off at the end an error too.
    QString s = dec.decode(bytes);
    return !dec.hasError();
}

QString decodeUtf8OrCp1257(const QByteArray &bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF")) b.remove(0, 3);
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = dec.decode(b);
    if (!dec.hasError()) return s;
    // The original bytes go in, mark included: EF BB BF then decode as U+013C, U+00BB and U+00E6.
    return fromCp1257(bytes);
}

}  // namespace text
