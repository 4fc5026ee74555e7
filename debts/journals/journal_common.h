// What the payment journals share: the grid's amounts, the numeric ranges
// of the account lines' filters, dictionary names, value lists bound by name.
#pragma once

#include "platform/forward.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

namespace debts::journals {

inline constexpr char kBusyCaption[] = "Prašom palaukti - skaičiuoju...";

inline QString bn(const char *s) { return QString::fromLatin1(s); }

// The amount "0.00" padded to 12 as the journals' grids hold it.
QString padded(double v);

// A numeric range of the account lines' filters: from 0, to 32760 when an
// end is missing or no number.
struct NumRange {
    bool set = false;
    int from = 0, to = 32760;
    bool contains(int v) const { return !set || (v >= from && v <= to); }
};
NumRange numRange(const QString &typed);

// The one code of a range of one code, else nothing.
std::optional<int> singleCode(const QString &typed);

// The name of a code of a dictionary keyed by Kodas; empty when none.
QString dictionaryName(const QString &folder, const char *table, const char *nameField, int code);

// " AND" and the value list's condition on the field ("" when the list is
// empty), its values appended to binds under names of their own.
QString valueListCondition(const QString &field, const QString &typed, bool text,
                           QList<std::pair<QString, QVariant>> *binds);

// A column of the current row as text, empty for NULL.
QString text(const db::Query &q, int i);

}  // namespace debts::journals
