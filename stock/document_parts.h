// What the internal movements and the write-offs share: the browse steps
// over their stored documents, the removal of a document's rows and the
// delete of a stored document.
#pragma once

#include "core/forward.h"

#include <QString>

#include <initializer_list>
#include <optional>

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

// The number a typed one becomes: one another document has is notice 4 and
// the first free number after it; else the typed one.
int typedNumberKept(const core::Answers &answers, const QString &folder, const QString &table,
                    const QString &numberField, int typed);

// A table of a document's lines and the index its lines are ranged by
// (none: its key).
struct DocumentLines {
    const char *table = nullptr;
    const char *index = nullptr;
};

// The delete of a stored document after question 3: its tables waited for
// (one another station holds ends it); in one transaction a confirmed header
// is refused, else the lines of each table and then the header go, each row
// waited for. A refusal or failure is shown; true when deleted.
bool deleteStoredDocument(const core::Answers &answers, const QString &folder, const char *header,
                          std::initializer_list<DocumentLines> lines, int number);

}  // namespace stock
