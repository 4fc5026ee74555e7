// What the writers beside the posting path share over the source documents
// they change inside their transaction: the undo steps of deleted operations
// (each subsystem's own) and the ledger's revaluation confirmation.
#pragma once

#include "platform/forward.h"

#include <QString>

#include <functional>
#include <optional>

namespace db {
class DbError;
}  // namespace db

namespace core {

// Waits for a source record another station holds; still held after the wait,
// it throws db::DbError(RecordLocked, "Įrašas užblokuotas"): skipping it
// would commit a half-written change.
void holdSourceRecord(db::Table &t);

// Clears a mark field of the source record the table stands on, after the wait.
void clearSourceMark(db::Table &t, const char *field);

// Removes every record of the table's current range, waiting for each.
void removeSourceRange(db::Table &t);

// Removes every record of the table's current range, each held for the write
// by `hold` first (it throws when the record stays held by another station).
// Inside a write transaction the held records then go by one statement (no
// cursor re-read after each one); outside one, record by record. The cursor
// is not to be read afterwards.
void removeRangeAtOnce(db::Table &t, const std::function<void(db::Table &)> &hold);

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

// Clears the mark (and sets the posted flag false, when named) of the header
// of `table` whose `key` is the number, after the wait for it; a header that
// no longer exists is left alone. Returns whether it was found.
bool clearHeaderMark(const QString &dataFolder, qint64 number, const char *table, const char *key, const char *mark,
                     const char *posted = nullptr);

// A text mark ("T", "G") of the source record, compared as the documents
// write it: trimmed, in any case.
bool sourceMarkIs(db::Table &t, const char *field, const char *mark);

// Every advance an invoice used (rows of pard5.db or pirkim5.db by the
// invoice, which spell their fields alike; usesIndex empty: the primary
// order) gets back on its receipt or payment (ipl1.db or mok1.db, by MokNr)
// what the invoice took of it: its Suma plus KursoPasikeit, and SumMokVal in
// the advance's currency. The uses stay.
void giveBackAdvanceUses(const QString &dataFolder, const char *usesTable, const QString &usesIndex,
                         qint64 invoice, const char *paymentsTable);

// The paid mark "A" of a document: something paid and the paid amount equal
// to its total within half a cent (an overpaid document is open by a
// negative amount, not paid). paidAtStart: a document paid by its own terms
// (cash, charity, an accountable person), whose mark holds also at 0.00.
// Every writer of the mark asks this after each change of the paid amount:
// the save, the undo and the debt recalculation.
bool paidInFull(double total, double paid, bool paidAtStart = false);

// Sets or clears the paid mark of the record the table stands on (in edit)
// by its Suma and the paid amount of f, as paidInFull decides.
void markPaid(db::Table &t, const PaidFields &f);

// Takes a payment off the source record the table stands on, after the wait
// for it: both paid amounts lowered (to cents), then with a revalued rate the
// rate field set to it (cleared when 0), then the paid mark set by what is
// left paid (markPaid).
void takeOffPaid(db::Table &t, const PaidFields &f, double amount, double currencyAmount,
                 std::optional<double> revaluedRate = std::nullopt);

}  // namespace core
