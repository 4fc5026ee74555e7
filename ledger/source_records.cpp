/*
 * Edits and removes source records for the ledger's writers, inside a transaction the caller
 * holds. Before a record is changed its lock is waited for, and one still held raises an error
 * that ends the whole write. The caller must first place the table on the record or set its range;
 * nothing here searches for one.
 */
#include "ledger/source_records.h"

#include "core/error_messages.h"
#include "core/ledger/ledger_posting.h"
#include "core/lock_wait.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "platform/db/db.h"

#include <cmath>

namespace ledger {

void holdSourceRecord(db::Table &t) {
    if (core::WaitForRecordUnlock(t))
        throw db::DbError(db::ErrorCode::RecordLocked, QString::fromUtf8(core::kRecordLockedMessage));
}

void clearSourceMark(db::Table &t, const char *field) {
    holdSourceRecord(t);
    db::EditGuard edit(t);
    t.field(field).clear();
    edit.post();
}

void removeSourceRange(db::Table &t) {
    t.first();
    // remove() leaves the table on the following record, so a next() here would skip every second
    // one.
    while (!t.eof()) {
        holdSourceRecord(t);
        t.remove();
    }
}

void showSourceWriteError(const db::DbError &e) {
    if (e.message() == QString::fromUtf8(core::kRecordLockedMessage))
        core::ShowErrorByCode(0, e.message());
    else
        core::ShowTranslatedException(e);
}

namespace {

// A revalued document keeps the rate of its latest remaining revaluation.
void setRevaluedRate(db::Field f, double rate) {
    // The sign is ignored: 0.00004 and -0.00004 both blank the field, while 0.0001 is stored.
    if (std::fabs(rate) < 0.0001)
        f.clear();
    else if (f.type() == db::FieldType::Alpha)
        f.setAsString(QString::number(rate, 'f', 4));
    else
        f.setAsFloat(core::RoundToDecimals(4, rate));
}

}  // namespace

void takeOffPaid(db::Table &t, const PaidFields &f, double amount, double currencyAmount,
                 std::optional<double> revaluedRate) {
    holdSourceRecord(t);
    db::EditGuard edit(t);
    t.field(f.paid).setAsFloat(core::RoundToDecimals(2, t.field(f.paid).asFloat() - amount));
    t.field(f.currencyPaid).setAsFloat(core::RoundToDecimals(2, t.field(f.currencyPaid).asFloat() - currencyAmount));
    // A missing rate leaves the field as it was; a passed 0 clears it.
    if (f.rate && revaluedRate)
        setRevaluedRate(t.field(f.rate), *revaluedRate);
    if (f.mark)
        t.field(f.mark).clear();
    edit.post();
}

qint64 sourceNumber(const QString &text, qint64 fallback) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : fallback;
}

}  // namespace ledger
