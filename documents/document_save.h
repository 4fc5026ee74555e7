// The frame of a document's save: everything of it in one write
// transaction that commits or rolls back as a whole, then the .pdb counters
// in one locked update of the file. Nothing runs after a failed step: an
// exception from the save or from the last check before the commit leaves
// the frame, which rolls the transaction back and writes no counter.
#pragma once

#include "documents/numbering.h"
#include "platform/forward.h"

#include <functional>
#include <memory>

namespace documents {

class DocumentSave {
public:
    // Begins the write transaction. pdbPath: the database's .pdb file
    // (empty: no counters kept there).
    explicit DocumentSave(const QString &pdbPath);
    // Rolls back what was not committed.
    ~DocumentSave();
    DocumentSave(const DocumentSave &) = delete;
    DocumentSave &operator=(const DocumentSave &) = delete;

    // The .pdb counters the save keeps; written only after the commit.
    PdbCounters &pdbCounters() { return counters_; }

    // Runs the last check (a test injects a failure there), commits, then
    // writes the counters. A throw from the check or the commit rolls back
    // and goes on to the caller.
    void commit(const std::function<void()> &beforeCommit = {});
    // Rolls back now (a cancelled save); nothing is written.
    void rollback();

    // After commit: false when the counters could not be written (the file
    // missing, busy or unwritable); the rows stay committed.
    bool countersWritten() const { return countersWritten_; }

private:
    QString pdbPath_;
    PdbCounters counters_;
    std::unique_ptr<db::Transaction> tx_;
    bool countersWritten_ = false;
};

}  // namespace documents
