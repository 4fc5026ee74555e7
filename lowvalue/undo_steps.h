// Undoing the low-value asset documents of a deleted ledger operation: a
// transfer (document type 17) and a write-off (18) are unconfirmed and the
// card lines they moved get their quantities and values back; the card lines
// a transfer received go, unless something was taken from them. The steps
// run inside the deletion's transaction.
#pragma once

#include "core/ledger/undo_steps.h"

namespace lowvalue {

// Registers the steps of types 17 and 18.
void registerAssetUndoSteps();

}  // namespace lowvalue
