// The ledger's closing date (IMONE.DB Uzdata): no posting document is dated
// before it. Every save that posts asks the same check, which refuses with
// message 1 and the closing date.
#pragma once

#include "core/asks.h"

#include <QString>

#include <optional>

namespace core {

// The closing date; empty when the journal has none.
QString journalClosingDate();
// The closing date when a posting dated `date` falls before it; empty when
// the journal is open on that date (or has no closing date). For the places
// that tell it in words of their own.
QString journalClosedBefore(const QString &date);

// The refusal of a posting dated before the closing date; nullopt when the
// journal is open on that date (or has no closing date). `mark` is the
// save's own mark of the refusal.
std::optional<Ask> closedJournalRefusal(const QString &date, int mark = 0);

}  // namespace core
