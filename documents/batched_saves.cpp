/*
 * Groups the writes of many documents into one transaction and holds back their outcomes until
 * that transaction ends. save() opens a batch when needed, forms the document in it and queues it
 * in pending_ with any refusals; commit() ends the batch and runs the queued callbacks in order. A
 * lost batch is formed again from the stored form functions, so these must stay callable after
 * save() returns.
 */
#include "documents/batched_saves.h"

#include "core/error_messages.h"
#include "platform/db/memory_journals.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <utility>

namespace documents {

// A limit of zero or less becomes 1, so each save then commits its own batch.
BatchedSaves::BatchedSaves(int mostDocuments, int milliseconds)
    : most_(std::max(1, mostDocuments)), milliseconds_(milliseconds) {}

BatchedSaves::~BatchedSaves() = default;

void BatchedSaves::begin() {
    if (tx_) return;
    // Each document's savepoint journal in memory: written to a temporary
    // file it cost dozens of writes per document.
    db::memoryJournalsForNextTransaction();
    tx_ = std::make_unique<db::Transaction>();
    started_.start();
    // Copied once per batch, so setSavepoints() called while a batch is open takes effect with the
    // next one.
    savepointsNow_ = savepoints_;
}

QString BatchedSaves::reason(const std::exception &e) const {
    return reasonText_ ? reasonText_(e) : core::exceptionOwnText(e);
}

bool BatchedSaves::formInBatch(Pending &p) {
    try {
        if (savepointsNow_) {
            db::Transaction savepoint;
            p.form();
            savepoint.commit();
        } else {
            p.form();
        }
    } catch (const DocumentRefused &r) {
        // Non-empty refusals are what mark a document as refused, so a refusal without reasons is
        // stored as one empty string; otherwise it would be reported as kept.
        p.refusals = r.reasons.isEmpty() ? QStringList{QString()} : r.reasons;
    } catch (const std::exception &e) {
        if (!savepointsNow_) return false;
        p.refusals = {reason(e)};
        p.failed = true;
    }
    return true;
}

void BatchedSaves::save(std::function<void()> form, std::function<void()> kept, Refused refused, Again again) {
    begin();
    Pending p;
    p.form = std::move(form);
    p.kept = std::move(kept);
    p.refused = std::move(refused);
    p.again = again == Again::Yes;
    const bool whole = formInBatch(p);
    // Queued before the batch is formed again, so that the failing document is in the list too.
    pending_.append(std::move(p));
    ++documents_;
    if (!whole) formBatchAgain();
    // Age is checked only here, after a document; an idle batch stays open until the next save()
    // or commit(). Refused documents count towards the limit, reports from after() do not.
    if (documents_ >= most_ || started_.elapsed() >= milliseconds_) commit();
}

void BatchedSaves::formBatchAgain() {
    // The failing document may have left half of itself in the batch: the
    // batch goes whole and is formed again, a savepoint for each document.
    tx_.reset();
    if (rolledBack_) rolledBack_();
    QList<Pending> again = std::exchange(pending_, {});
    documents_ = 0;
    const bool lean = savepoints_;
    // Raised only while begin() copies it, so this batch gets savepoints and the next one follows
    // the caller's setting again.
    savepoints_ = true;
    begin();
    savepoints_ = lean;
    for (Pending &p : again) {
        // Reports and documents already refused keep their place and are not formed again.
        if (!p.report && p.refusals.isEmpty()) {
            if (p.again) {
                formInBatch(p);
            } else {
                p.refusals = {QStringLiteral("Dokumentų paketas atšauktas; dokumentas nesuformuotas.")};
                p.failed = true;
            }
            ++documents_;
        }
        pending_.append(std::move(p));
    }
}

void BatchedSaves::formAlone(Pending &p) {
    const bool before = savepointsNow_;
    // Lets savepointEach() answer true while the document is formed here, whatever the lost batch
    // used.
    savepointsNow_ = true;
    try {
        db::Transaction tx;
        {
            db::Transaction savepoint;
            p.form();
            savepoint.commit();
        }
        if (before_) before_();
        tx.commit();
    } catch (const DocumentRefused &r) {
        p.refusals = r.reasons.isEmpty() ? QStringList{QString()} : r.reasons;
    } catch (const std::exception &e) {
        p.refusals = {reason(e)};
        p.failed = true;
    }
    savepointsNow_ = before;
}

void BatchedSaves::after(std::function<void()> report) {
    if (!tx_) {
        report();
        return;
    }
    Pending p;
    p.kept = std::move(report);
    p.report = true;
    pending_.append(std::move(p));
}

void BatchedSaves::reportAll(const QList<Pending> &done) {
    for (const Pending &p : done) {
        if (p.report || p.refusals.isEmpty()) {
            if (p.kept) p.kept();
        } else if (p.refused) {
            for (const QString &why : p.refusals) p.refused(why, p.failed);
        }
    }
}

void BatchedSaves::commit() {
    if (!tx_) return;
    QList<Pending> done = std::exchange(pending_, {});
    documents_ = 0;
    try {
        if (before_) before_();
        tx_->commit();
    } catch (const std::exception &e) {
        // The batch goes whole; each of its documents is formed again alone.
        const QString why = reason(e);
        // The lost transaction has to be gone before formAlone() opens its own, which would
        // otherwise nest inside it as a savepoint.
        tx_.reset();
        if (rolledBack_) rolledBack_();
        for (Pending &p : done) {
            if (!p.report && p.refusals.isEmpty()) {
                if (p.again) {
                    formAlone(p);
                } else {
                    p.refusals = {why};
                    p.failed = true;
                }
            }
            reportAll({p});
        }
        return;
    }
    // Closed before the callbacks run, so one that calls save() starts a new batch. They also run
    // outside the try, so an exception from a callback is not taken for a failed commit.
    tx_.reset();
    reportAll(done);
}

}  // namespace documents
