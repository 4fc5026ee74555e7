// ISO-8859-13 (Latin-7, Baltic Rim): the code page some partners declare in
// their XML files. The Lithuanian letters stand where Windows-1257 has them;
// the quotation marks „ “ ” ’ have places of their own at 0xA5, 0xB4, 0xA1
// and 0xFF, and 0x80..0x9F are control codes, never text.
#pragma once

#include <QByteArray>
#include <QString>

namespace text {

// The one rule of text written in the code page (as toCp1257): characters
// without a place, the C1 control codes among them, become '?'; *lossless
// tells whether any did.
QByteArray toIso8859_13(const QString &text, bool *lossless = nullptr);
// Every byte decodes (0x80..0x9F as the control characters of those numbers).
QString fromIso8859_13(const QByteArray &bytes);

}  // namespace text
