/*
 * Keeps one write transaction open over several document saves and holds their callbacks until its
 * outcome is known. begin() has to come before a document's save and written() after it; written()
 * ends the batch by count or age, while after() queues refusals in step. Whatever is still queued
 * at the end of a run needs a last commit().
 */
#include "exchange/imports/batched_saves.h"

#include "platform/db/memory_journals.h"
#include "platform/db/transaction.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace exchange {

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
}

void BatchedSaves::written(std::function<void()> committed, std::function<void(const QString &)> lost) {
    pending_.append({std::move(committed), std::move(lost)});
    if (++documents_ >= most_ || started_.elapsed() >= milliseconds_) commit();
}

void BatchedSaves::after(std::function<void()> then) {
    if (!tx_) {
        then();
        return;
    }
    pending_.append({std::move(then), {}});
}

void BatchedSaves::commit() {
    if (!tx_) return;
    // Emptied before any callback runs, so one that queues again does not change the list being
    // walked.
    const QList<Pending> pending = std::exchange(pending_, {});
    documents_ = 0;
    try {
        if (before_) before_();
        tx_->commit();
    } catch (const std::exception &e) {
        // Closed before the callbacks, so they find no batch open.
        tx_.reset();
        const QString why = QString::fromUtf8(e.what());
        for (const Pending &p : pending) p.lost ? p.lost(why) : p.committed();
        return;
    }
    tx_.reset();
    for (const Pending &p : pending) p.committed();
}

void BatchedSaves::abandon() {
    pending_.clear();
    documents_ = 0;
    tx_.reset();
}

}  // namespace exchange
