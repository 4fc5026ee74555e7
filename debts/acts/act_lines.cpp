/*
 * Decides whether a row's covered amount is large enough to count, ignoring its sign, and supplies
 * the comparison that puts act rows in order.
 */
#include "debts/acts/act_lines.h"

#include <cmath>

namespace debts {

bool ActLine::hasCovered(double limit) const {
    const std::optional<double> c = covered();
    return c && std::fabs(*c) >= limit;
}

bool actLineBefore(const ActLine &a, const ActLine &b) {
    if (a.Tipas != b.Tipas) return a.Tipas < b.Tipas;
    const int d = QString::compare(a.Data, b.Data, Qt::CaseInsensitive);
    if (d != 0) return d < 0;
    return a.SaskNr < b.SaskNr;
}

}  // namespace debts
