// The frame of a document's save: everything of it in one write
// transaction that commits or rolls back as a whole, then the .pdb counters
// in one locked update of the file. Nothing runs after a failed step: an
// exception from the body or the last check before the commit rolls the
// transaction back, leaves the counters unwritten and goes on to the caller.
#pragma once

#include "documents/numbering.h"

#include <functional>

namespace documents {

class DocumentSave {
public:
    // pdbPath: the database's .pdb file (empty: no counters kept there).
    explicit DocumentSave(const QString &pdbPath) : pdbPath_(pdbPath) {}

    // The .pdb counters the body keeps; written only after the commit.
    PdbCounters &pdbCounters() { return counters_; }

    // Runs body inside one write transaction, then beforeCommit (the last
    // check: a test injects a failure there), commits, then writes the
    // counters. Rethrows what the body or the check threw, after the roll-back.
    void run(const std::function<void()> &body, const std::function<void()> &beforeCommit = {});

    // After run: false when the counters could not be written (the file
    // missing, busy or unwritable); the rows stay committed.
    bool countersWritten() const { return countersWritten_; }

private:
    QString pdbPath_;
    PdbCounters counters_;
    bool countersWritten_ = false;
};

}  // namespace documents
