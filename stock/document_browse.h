// The browse steps of the stock document windows (movements, write-offs):
// first, prior, next and last stored document by number.
#pragma once

#include <QString>

#include <optional>

namespace stock {

enum class DocumentMove { First, Prior, Next, Last };

// The number of the document a step reaches from `number` in a header table
// keyed by its number field; none when the table is empty. From a number that
// is not stored, Next reaches the nearest higher one (the last at the end) and
// Prior the same, or with priorBelowUnstored the one before it.
std::optional<int> numberAfterMove(const QString &folder, const QString &table, const QString &numberField, int number,
                                   DocumentMove m, bool priorBelowUnstored);

}  // namespace stock
