// Undoing a purchase invoice (document type 4) when its ledger operation is
// deleted: the paid check, its lots removed (or, for a return, given back to
// the purchase it returned), its advances and cost invoices, its own part of
// its book row's paid amounts, the purchase book's marks. Runs inside the
// deletion's transaction.
#pragma once

#include "core/ledger/undo_steps.h"

namespace purchases {

bool UndoPurchaseInvoice(core::UndoContext &ctx);

// Registers the step for document type 4.
void registerPurchaseUndoSteps();

}  // namespace purchases
