// Undoing a mutual settlement act (document type 12) when its ledger
// operation is deleted: the act unconfirmed and the amounts it covered given
// back to the purchase-book entries and sales invoices it settled. Runs
// inside the deletion's transaction.
#pragma once

#include "core/ledger/undo_steps.h"

namespace debts {

bool UndoSettlementAct(core::UndoContext &ctx);

// Registers the step for document type 12.
void registerDebtUndoSteps();

}  // namespace debts
