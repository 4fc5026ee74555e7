// Windows-1257 (Baltic) code page: the text of old Lithuanian files.
#pragma once

#include <QByteArray>
#include <QString>

namespace text {

// Every byte decodes; the bytes the code page leaves undefined come back as
// the Unicode character of the same number, so decoding never loses data.
QString fromCp1257(const QByteArray &bytes);

// The one rule of text written in the code page: a character outside it
// becomes '?' (a surrogate pair one '?'), and so do the characters that
// decode from its undefined bytes (U+0081, U+0083, U+0088, U+008A, U+008C,
// U+0090, U+0098, U+009A, U+009C, U+009F, U+00A1, U+00A5): a strict reader
// refuses those bytes. *lossless tells whether any character became '?'.
QByteArray toCp1257(const QString &text, bool *lossless = nullptr);

// True when the bytes are valid UTF-8 (a leading byte-order mark allowed).
bool isValidUtf8(const QByteArray &bytes);

// UTF-8 when the bytes are valid UTF-8 (byte-order mark dropped), else Windows-1257.
QString decodeUtf8OrCp1257(const QByteArray &bytes);

}  // namespace text
