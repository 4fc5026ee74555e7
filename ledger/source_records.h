// What the ledger's writers (deleting operations, confirming a revaluation)
// share over the source documents of other modules they change inside their
// transaction.
#pragma once

#include <QString>

#include <optional>

namespace db {
class DbError;
class Table;
}  // namespace db

namespace ledger {

// Waits for a source record another station holds; still held after the wait,
// it throws db::DbError(RecordLocked, "Įrašas užblokuotas"): skipping it
// would commit a half-written change.
void holdSourceRecord(db::Table &t);

// Clears a mark field of the source record the table stands on, after the wait.
void clearSourceMark(db::Table &t, const char *field);

// Removes every record of the table's current range, waiting for each.
void removeSourceRange(db::Table &t);

// Shows the engine error that ended such a write: a record still held as its
// own text, any other one translated.
void showSourceWriteError(const db::DbError &e);

// A document number a source record keeps as text; the fallback when the
// text reads as no number.
qint64 sourceNumber(const QString &text, qint64 fallback);

// The paid-amount fields of a paid document as its table spells them; the
// mark and the rate only where named.
struct PaidFields {
    const char *paid;
    const char *currencyPaid;
    const char *mark = nullptr;
    const char *rate = nullptr;
};

// Takes a payment off the source record the table stands on, after the wait
// for it: both paid amounts lowered (to cents), then with a revalued rate the
// rate field set to it (cleared when 0), then the paid mark cleared.
void takeOffPaid(db::Table &t, const PaidFields &f, double amount, double currencyAmount,
                 std::optional<double> revaluedRate = std::nullopt);

}  // namespace ledger
