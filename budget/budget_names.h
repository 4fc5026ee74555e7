// Small things the budget sources share.
#pragma once

#include <QString>

namespace budget {

// A table or field name of the structure file (ASCII).
inline QString l1(const char *s) { return QString::fromLatin1(s); }

// The caption of the progress window of the budget's computations.
inline QString progressCaption() { return QStringLiteral("Prašom palaukti - skaičiuoju..."); }

}  // namespace budget
