// The documents of a long import run written in write transactions of up to
// a few hundred documents or about a second, each document in a savepoint of
// its own (its DocumentSave nested inside): a commit (and its disk flush) per
// document would dominate a run of thousands. A document that fails rolls
// back alone; a document counts only once its batch is committed, and a
// killed run loses only whole documents of the open batch.
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace db {
class Transaction;
}

namespace exchange {

class BatchedSaves {
public:
    explicit BatchedSaves(int mostDocuments = 500, int milliseconds = 1000);
    // Rolls back a batch not committed.
    ~BatchedSaves();
    BatchedSaves(const BatchedSaves &) = delete;
    BatchedSaves &operator=(const BatchedSaves &) = delete;

    // Before a document's own save: the batch's transaction begun when none is open.
    void begin();
    // After the document's save committed into the batch: `committed` runs
    // when the batch is committed, `lost` (with the reason) when it fails;
    // `lost` runs inside the commit's handler, so std::current_exception() is the failure.
    // The batch is committed when full or old.
    void written(std::function<void()> committed, std::function<void(const QString &)> lost);
    // Queued behind the open batch's documents: runs when the batch ends,
    // committed or lost, in order with their callbacks (a refusal reported in
    // its place among them); at once when no batch is open.
    void after(std::function<void()> then);
    // Commits the open batch now (the end of the run, a cancel).
    void commit();
    // Rolls the open batch back with nothing reported: its documents' and
    // refusals' callbacks are dropped (the caller forms them again).
    void abandon();
    bool isOpen() const { return bool(tx_); }
    // Runs inside each batch's transaction just before its commit (a counter
    // raised once per batch); an exception from it loses the batch.
    void setBeforeCommit(std::function<void()> before) { before_ = std::move(before); }

private:
    struct Pending {
        std::function<void()> committed;
        std::function<void(const QString &)> lost;  // empty: `committed` runs either way
    };
    int most_;
    int milliseconds_;
    std::unique_ptr<db::Transaction> tx_;
    QElapsedTimer started_;
    QList<Pending> pending_;
    int documents_ = 0;  // written into the open batch
    std::function<void()> before_;
};

}  // namespace exchange
