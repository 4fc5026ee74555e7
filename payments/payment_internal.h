// Small helpers the payments sources share (one definition for the unity
// batches): table names, cents, numbers kept as text, whole numbers typed.
#pragma once

#include "core/rounding.h"

#include <QString>
#include <QVariant>

#include <optional>

namespace payments::detail {

inline QString tableName(const char *name) { return QString::fromLatin1(name); }

inline double money(double v) { return core::RoundToDecimals(2, v); }

// A number a table keeps as text (a revalued rate); 0 when it reads as none.
inline double numberOf(const QVariant &v) {
    if (v.isNull()) return 0;
    bool ok = false;
    const double d = v.toString().trimmed().replace(u',', u'.').toDouble(&ok);
    return ok ? d : 0;
}

inline std::optional<int> wholeNumber(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace payments::detail
