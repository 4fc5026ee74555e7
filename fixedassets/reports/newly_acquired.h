// The assets bought in a period (months "yyyy.mm" first to last), one
// purchase reason or all, in purchase-date order, with their initial value.
// Rows as the status reports have them; seven grid columns.
#pragma once

#include "fixedassets/reports/fully_depreciated.h"

#include <QVariant>

namespace fixedassets {

// The seven grid texts of a row ("purchaseMonth" holds the whole date).
QStringList NewlyAcquiredCells(const FullyDepreciatedRow &row);

// reason: a purchase reason code, null for every reason.
FullyDepreciatedReport BuildNewlyAcquired(const QString &folder, const QString &firstMonth, const QString &lastMonth,
                                          const QVariant &reason, core::WorkProgress *progress = nullptr);

}  // namespace fixedassets
