/*
 * Keeps one undo step per document type in a shared map, built on first use, which registration
 * fills and look-ups read.
 */
#include "core/ledger/undo_steps.h"

#include <map>

namespace core {

namespace {

std::map<int, UndoStep> &undoSteps() {
    static std::map<int, UndoStep> steps;
    return steps;
}

}  // namespace

void registerUndoStep(int dtip, UndoStep step) { undoSteps()[dtip] = std::move(step); }

const UndoStep *undoStepFor(int dtip) {
    const auto it = undoSteps().find(dtip);
    return it == undoSteps().end() ? nullptr : &it->second;
}

}  // namespace core
