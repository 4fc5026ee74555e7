// Amounts as the reports of this subsystem keep them: texts formatted with a
// mask such as "0.00", read back as numbers.
#pragma once

#include <QString>

namespace tax {

// The text as a number ('.' or ',' as the decimal separator, blanks around
// it ignored); 0 and *ok false for an empty text or one that is none.
double numberOfText(const QString &text, bool *ok = nullptr);
// The number with the decimals of a mask "0", "0.0", "0.00", ... ('.' as
// the separator).
QString formatWithMask(double value, const QString &mask);

}  // namespace tax
