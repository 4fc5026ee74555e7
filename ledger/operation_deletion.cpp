/*
 * Keeps one undo step per operation type in a map that registerUndoStep fills and undoStepFor
 * reads, and turns a failed wait for a record lock into a RecordLocked error.
 */
#include "ledger/operation_deletion.h"

#include "core/ledger/ledger_posting.h"
#include "core/lock_wait.h"
#include "platform/db/db.h"

#include <map>

namespace ledger {

namespace {

std::map<int, UndoStep> &undoSteps() {
    // Created on first use, so registration works even during static initialisation.
    static std::map<int, UndoStep> steps;
    return steps;
}

}  // namespace

// A second registration for a type replaces the first.
void registerUndoStep(int dtip, UndoStep step) { undoSteps()[dtip] = std::move(step); }

const UndoStep *undoStepFor(int dtip) {
    const auto it = undoSteps().find(dtip);
    return it == undoSteps().end() ? nullptr : &it->second;
}

void holdSourceRecord(db::Table &t) {
    if (core::WaitForRecordUnlock(t))
        throw db::DbError(db::ErrorCode::RecordLocked, QString::fromUtf8(core::kRecordLockedMessage));
}

}  // namespace ledger
