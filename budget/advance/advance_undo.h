// Deleting the ledger operation of an approved advance report (type 16)
// takes its approval away: the report can be edited and approved again.
#pragma once

namespace budget {

// Registers the undo step of operation type 16.
void registerAdvanceUndoSteps();

}  // namespace budget
