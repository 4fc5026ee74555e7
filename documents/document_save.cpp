/*
 * Keeps a document's database transaction open from construction, and applies the queued counter
 * raises only once it has committed.
 */
#include "documents/document_save.h"
#include "platform/db/transaction.h"

namespace documents {

DocumentSave::DocumentSave(const QString &pdbPath) : pdbPath_(pdbPath), tx_(std::make_unique<db::Transaction>()) {}

DocumentSave::~DocumentSave() = default;

void DocumentSave::commit(const std::function<void()> &beforeCommit) {
    if (beforeCommit)
        beforeCommit();
    tx_->commit();
    countersWritten_ = counters_.apply(pdbPath_);
}

void DocumentSave::rollback() {
    tx_->rollback();
    // Forgets the queued raises along with the rows they counted.
    counters_ = PdbCounters();
}

}  // namespace documents
