// What the internal movements and the write-offs share: the browse steps
// over their stored documents and the removal of a document's rows.
#pragma once

#include <QString>

#include <optional>

namespace db {
class Table;
}

namespace stock {

enum class DocumentMove { First, Prior, Next, Last };

// The number of the document a step reaches from `number` in a header table
// keyed by its number field; none when the table is empty. From a number that
// is not stored, Next reaches the nearest higher one (the last at the end) and
// Prior the same, or with priorBelowUnstored the one before it.
std::optional<int> numberAfterMove(const QString &folder, const QString &table, const QString &numberField, int number,
                                   DocumentMove m, bool priorBelowUnstored);

// Removes every row of the table's current range, each waited for; a row
// another station holds ends it (ENeraLikucio).
void removeRangeWaiting(db::Table &t);

}  // namespace stock
