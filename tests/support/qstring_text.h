// QString helpers the test folders share: a Lithuanian literal as a QString,
// and a QString shown as its text in failure messages.
#pragma once

#include <QString>

#include <ostream>

namespace testsupport {

// Lithuanian text of a UTF-8 literal.
inline QString S(const char *s) { return QString::fromUtf8(s); }

}  // namespace testsupport

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }
