// What the settlement tools share: the numbers they take inside their write
// and the payment method of the documents they make.
#pragma once

#include <QString>

namespace payments::detail {

// The highest number of a table keyed by its number first (0 when empty).
qint64 highestNumber(const QString &folder, const char *table);

// The code of the first payment method of mokejim.db (0 when none).
int firstPaymentMethod(const QString &folder);

}  // namespace payments::detail
