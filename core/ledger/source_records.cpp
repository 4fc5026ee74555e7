/*
 * Changes source document records as steps of a caller's write: each record is held through the
 * lock wait before it is edited or removed, and a record another station keeps ends the step with
 * an exception. Paid amounts take one path, where giveBackAdvanceUses finds the payments of an
 * invoice's advances and takeOffPaid lowers them, then leaves the mark to markPaid and paidInFull.
 * No function here begins or commits a transaction, so taking back records already changed before
 * a throw is up to the caller.
 */
#include "core/ledger/source_records.h"

#include "core/error_messages.h"
#include "core/ledger/ledger_posting.h"
#include "core/lock_wait.h"
#include "core/messages.h"
#include "core/rounding.h"
#include "core/row_lock_wait.h"
#include "ddf/names.h"
#include "platform/db/folder.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/db/transaction.h"

#include <QList>

#include <cmath>

namespace core {

void holdSourceRecord(db::Table &t) {
    // True means the wait ran out with the record still held elsewhere, so the caller never goes
    // on to edit it.
    if (WaitForRecordHold(t))
        throw db::DbError(db::ErrorCode::RecordLocked, QString::fromUtf8(kRecordLockedMessage));
}

void holdSourceRecord(db::RowIdWriter &rows, qint64 rid) {
    if (WaitForRecordHold(rows, rid))
        throw db::DbError(db::ErrorCode::RecordLocked, QString::fromUtf8(kRecordLockedMessage));
}

void clearSourceMark(db::Table &t, const char *field) {
    holdSourceRecord(t);
    db::EditGuard edit(t);
    t.field(field).clear();
    edit.post();
}

void removeSourceRange(db::Table &t) {
    t.first();
    // There is no next() here: after remove() the cursor already stands on the following record,
    // and a further step would skip it.
    while (!t.eof()) {
        holdSourceRecord(t);
        t.remove();
    }
}

void removeRangeAtOnce(db::Table &t, const std::function<void(db::Table &)> &hold) {
    // Without a transaction nothing keeps the locks of a whole walk until one common DELETE, so
    // each record is held and removed before the next is touched.
    if (!db::inTransaction()) {
        t.first();
        while (!t.eof()) {
            hold(t);
            t.remove();
        }
        return;
    }
    // The transaction keeps every record lock taken by the walk until it
    // ends, as a removal one by one would have.
    QList<qint64> rids;
    // The walk only holds records and collects their row ids. If hold throws halfway, nothing of
    // the range has been deleted yet.
    for (t.first(); !t.eof(); t.next()) {
        hold(t);
        rids << t.bookmark().rid;
    }
    if (rids.isEmpty())
        return;
    // Statements of one shape whatever the rows, so the engine keeps the
    // one prepared: a run of row ids at a time, the places left over null.
    constexpr int kRun = 64;
    QString places = QStringLiteral("?");
    for (int i = 1; i < kRun; ++i)
        places += QStringLiteral(",?");
    db::Query q(t.folder());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE _rid IN (%2)")
                  .arg(db::Folder::sqlName(t.folder(), t.tableName()), places));
    // For 130 rows the statement runs three times: 64 ids, 64 ids, then 2 ids with 62 nulls. A
    // null in the IN list equals no row id, so the unused places delete nothing.
    for (qsizetype at = 0; at < rids.size(); at += kRun) {
        for (int i = 0; i < kRun; ++i) {
            if (at + i < rids.size())
                q.bindInteger(i + 1, rids[at + i]);
            else
                q.bindNull(i + 1);
        }
        q.exec();
    }
}

void showSourceWriteError(const db::DbError &e) {
    // The text decides, not the error code: a RecordLocked error with another message goes the
    // translated way.
    if (e.message() == QString::fromUtf8(kRecordLockedMessage))
        ShowErrorByCode(0, e.message());
    else
        ShowTranslatedException(e);
}

namespace {

// A revalued document keeps the rate of its latest remaining revaluation.
void setRevaluedRate(db::Field f, double rate) {
    // A rate that would show as zero at four decimals clears the field. A text field gets exactly
    // four decimals, so 3.45 is stored as "3.4500".
    if (std::fabs(rate) < 0.0001)
        f.clear();
    else if (f.type() == db::FieldType::Alpha)
        f.setAsString(QString::number(rate, 'f', 4));
    else
        f.setAsFloat(RoundToDecimals(4, rate));
}

}  // namespace

bool paidInFull(double total, double paid, bool paidAtStart) {
    // With a total of 100.00, 99.996 paid counts as full, while 99.99 and 100.01 do not. A total
    // of 0.00 with nothing paid is full only with paidAtStart.
    return (paidAtStart || std::fabs(paid) > 0.001) && std::fabs(total - paid) < 0.005;
}

void markPaid(db::Table &t, const PaidFields &f) {
    if (!f.mark)
        return;
    if (paidInFull(t.field(ddf::pard1::Suma).asFloat(), t.field(f.paid).asFloat()))
        t.field(f.mark).setAsString(QStringLiteral("A"));
    else
        t.field(f.mark).clear();
}

void takeOffPaid(db::Table &t, const PaidFields &f, double amount, double currencyAmount,
                 std::optional<double> revaluedRate) {
    holdSourceRecord(t);
    db::EditGuard edit(t);
    // Rounding after each subtraction keeps binary remainders from piling up over many payments.
    // Taking 50.00 off 120.00 leaves 70.00, which clears the mark of a 120.00 document.
    t.field(f.paid).setAsFloat(RoundToDecimals(2, t.field(f.paid).asFloat() - amount));
    t.field(f.currencyPaid).setAsFloat(RoundToDecimals(2, t.field(f.currencyPaid).asFloat() - currencyAmount));
    // No revalued rate leaves the stored one as it is; a given rate of 0 clears it.
    if (f.rate && revaluedRate)
        setRevaluedRate(t.field(f.rate), *revaluedRate);
    // Must follow the change of the paid amount, because markPaid reads that field back from the
    // record in edit.
    markPaid(t, f);
    edit.post();
}

bool clearHeaderMark(const QString &dataFolder, qint64 number, const char *table, const char *key, const char *mark,
                     const char *posted) {
    db::Table t(dataFolder, QString::fromLatin1(table));
    t.open();
    t.setIndexFields(QString::fromLatin1(key));
    if (!t.findKey({number}))
        return false;
    holdSourceRecord(t);
    db::EditGuard e(t);
    t.field(QString::fromLatin1(mark)).clear();
    if (posted)
        t.field(QString::fromLatin1(posted)).setAsBoolean(false);
    e.post();
    return true;
}

bool sourceMarkIs(db::Table &t, const char *field, const char *mark) {
    return t.field(field).asString().trimmed().compare(QLatin1String(mark), Qt::CaseInsensitive) == 0;
}

void giveBackAdvanceUses(const QString &dataFolder, const char *usesTable, const QString &usesIndex,
                         qint64 invoice, const char *paymentsTable) {
    db::Table used(dataFolder, QString::fromLatin1(usesTable));
    used.open();
    if (!usesIndex.isEmpty())
        used.setIndexFields(usesIndex);
    used.setRange({invoice}, {invoice});
    used.first();
    if (used.eof())
        return;
    db::Table payments(dataFolder, QString::fromLatin1(paymentsTable));
    // Neither mark nor rate is named, so takeOffPaid changes only the two amounts here.
    payments.open();
    // Advance receipts and payments spell their paid fields alike.
    const PaidFields paid{ddf::mok1::ASuma, ddf::mok1::AVsuma};
    for (; !used.eof(); used.next()) {
        // A use of 100.00 with a KursoPasikeit of -0.50 takes 99.50 off the payment. A payment
        // that is not found is passed over, and several uses of one payment are taken off in turn.
        if (payments.findKey({used.field(ddf::pard5::MokNr).asInteger()}))
            takeOffPaid(payments, paid, used.field(ddf::pard5::Suma).asFloat() + used.field(ddf::pard5::KursoPasikeit).asFloat(),
                        used.field(ddf::pard5::SumMokVal).asFloat());
    }
}

qint64 sourceNumber(const QString &text, qint64 fallback) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // Empty text or "12a" gives the fallback, but a readable "0" is returned as 0.
    return ok ? n : fallback;
}

}  // namespace core
