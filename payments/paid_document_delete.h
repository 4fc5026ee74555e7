// The delete of a stored receipt or payment, the same on both sides but for
// the tables and the side of the paid amounts.
#pragma once

#include "payments/paid_amounts.h"
#include "core/forward.h"

#include <QString>

#include <functional>
#include <optional>

namespace payments::detail {

// A side's tables: the header, the lines and the operation lines.
struct PaidDocumentTables {
    const char *header = nullptr;
    const char *lines = nullptr;
    const char *operation = nullptr;
};

// In one write transaction: what the document paid is given back to the
// documents it paid, then its rows go.
void deletePaidDocument(const QString &folder, PaidSide side, const PaidDocumentTables &tables, qint64 number,
                        const std::function<void()> &beforeCommit);
// The delete a window asks for: question 3, then the delete (a failure
// shown); the document to show after it (0: none is left), none when
// nothing was deleted.
std::optional<qint64> deleteAsked(const core::Answers &answers, const QString &folder, PaidSide side,
                                  const PaidDocumentTables &tables, qint64 number,
                                  const std::function<void()> &beforeCommit);
// The document a window shows after a delete: the nearest stored from the
// deleted number, else the last (headers keyed by Mnum); 0 when none is left.
qint64 documentShownAfterDelete(const QString &folder, const char *header, qint64 number);

}  // namespace payments::detail
