// Windows-1257 (Baltic) code page: the text of old Lithuanian files.
#pragma once

#include <QByteArray>
#include <QString>

namespace text {

// Every byte decodes; the bytes the code page leaves undefined come back as
// the Unicode character of the same number, so decoding never loses data.
QString fromCp1257(const QByteArray &bytes);

// Characters outside the code page become '?'; *lossless tells whether any did.
QByteArray toCp1257(const QString &text, bool *lossless = nullptr);

// True when the bytes are valid UTF-8 (a leading byte-order mark allowed).
bool isValidUtf8(const QByteArray &bytes);

// UTF-8 when the bytes are valid UTF-8 (byte-order mark dropped), else Windows-1257.
QString decodeUtf8OrCp1257(const QByteArray &bytes);

}  // namespace text
