// The line Enter leaves at the end of a lines grid (and a line typed over
// with nothing): no code and no amount (under a cent). Every
// document's save passes such a line over before its checks: it never
// blocks a save and is never stored.
#pragma once

#include <QtGlobal>

#include <cmath>

namespace documents {

inline bool IsEmptyLine(qint64 code, double amount) { return code == 0 && std::fabs(amount) < 0.01; }

}  // namespace documents
