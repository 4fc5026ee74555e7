// Undo steps of the document types whose confirmation only leaves marks (and,
// for settlement acts and low-value assets, amounts taken from other rows):
// cash orders, settlement acts, advance reports, low-value asset transfers and
// write-offs, sales price changes and payment requests.
#pragma once

namespace ledger {

// Registers the steps of types 7, 12, 16, 17, 18, 19 and 20.
void registerMarkUndoSteps();

}  // namespace ledger
