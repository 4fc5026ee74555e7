// The documents of a long run (an import, the forming of invoices from
// contracts or orders) written in write transactions of up to a few hundred
// documents or about a second, each document in a savepoint of its own: a
// durable commit per document would cost more than the document. A document
// counts only once its batch is committed; a killed run loses only whole
// documents of the open batch.
//
// A document that fails rolls back alone and is refused with its reason. A
// batch whose commit fails (a catalog another station holds, a full disk)
// is rolled back whole, and its documents are formed again one at a time,
// each in a transaction of its own with its savepoint: each is then kept or
// refused with its reason, none half-written.
#pragma once

#include "platform/forward.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

namespace documents {

// Thrown by a document's forming to refuse it with these reasons. In a
// batch without savepoints (setSavepoints(false)) only before the document
// wrote anything: the batch goes on untouched.
struct DocumentRefused {
    QStringList reasons;
};

class BatchedSaves {
public:
    // Whether a document's forming can be run again when its batch is lost:
    // `Once` for a forming that reads what is gone by then (a cursor moved
    // on); such a document is refused with the batch's failure.
    enum class Again { Yes, Once };

    explicit BatchedSaves(int mostDocuments = 500, int milliseconds = 1000);
    // Rolls back a batch not committed; nothing is reported.
    ~BatchedSaves();
    BatchedSaves(const BatchedSaves &) = delete;
    BatchedSaves &operator=(const BatchedSaves &) = delete;

    // `why` a DocumentRefused reason as thrown (failed false), or the text of
    // a failure (failed true).
    using Refused = std::function<void(const QString &why, bool failed)>;

    // Forms one document into the open batch (a batch begun when none is
    // open): `form` writes it; an exception from it rolls its savepoint back
    // and refuses it (`refused` once per reason). `kept` runs once its batch
    // is committed. The reports run when the batch ends, in the order of the
    // documents. The batch is committed when full or old.
    void save(std::function<void()> form, std::function<void()> kept, Refused refused, Again again = Again::Yes);
    // A report in its place among the open batch's documents (a document
    // refused before its forming); at once when no batch is open.
    void after(std::function<void()> report);
    // Commits the open batch now (the end of the run, a cancel).
    void commit();
    bool isOpen() const { return bool(tx_); }
    // The document being formed has a savepoint of its own.
    bool savepointEach() const { return savepointsNow_; }

    // Runs inside each transaction just before its commit (a counter raised
    // once per batch); an exception from it loses the batch.
    void setBeforeCommit(std::function<void()> before) { before_ = std::move(before); }
    // Runs when a batch of several documents was rolled back, before its
    // documents are formed again: what they made (numbers, caches) is
    // forgotten.
    void setRolledBack(std::function<void()> rolledBack) { rolledBack_ = std::move(rolledBack); }
    // Documents written straight into the batch, no savepoint each (each
    // costs its statements and a copy of every page it changes): a document
    // that fails rolls the batch back whole, which is then formed again with
    // a savepoint per document, so the failing one is refused alone.
    void setSavepoints(bool each) { savepoints_ = each; }
    // The reason shown for a failure; by default the exception's text.
    void setReasonText(std::function<QString(const std::exception &)> text) { reasonText_ = std::move(text); }

private:
    struct Pending {
        std::function<void()> form, kept;
        Refused refused;
        bool again = true;
        bool report = false;   // `kept` is a report of its own
        QStringList refusals;  // refused when formed
        bool failed = false;   // refusals are a failure's text
    };
    void begin();
    // Runs the document's forming in the open batch; false when it failed
    // after writing in a batch without savepoints.
    bool formInBatch(Pending &p);
    void formBatchAgain();
    void formAlone(Pending &p);
    void reportAll(const QList<Pending> &done);
    QString reason(const std::exception &e) const;

    int most_;
    int milliseconds_;
    bool savepoints_ = true;
    bool savepointsNow_ = true;  // of the open batch
    std::unique_ptr<db::Transaction> tx_;
    QElapsedTimer started_;
    QList<Pending> pending_;
    int documents_ = 0;  // formed into the open batch
    std::function<void()> before_, rolledBack_;
    std::function<QString(const std::exception &)> reasonText_;
};

}  // namespace documents
