// Deleting the operation of a receipt from a buyer or of a payment to a
// supplier unconfirms the settlement document and takes what it paid off the
// documents it paid; a settlement document made by a currency revaluation is
// deleted with the revaluation rows naming it.
#pragma once

namespace ledger {

struct UndoContext;

// The undo step of receipts (type 3) and payments (type 5).
bool UndoPaymentDocument(UndoContext &ctx);

// Registers that step for both types.
void registerPaymentUndoSteps();

}  // namespace ledger
