// Undoing the payment-side documents of a deleted ledger operation. A
// receipt from a buyer (3) or a payment to a supplier (5) is unconfirmed and
// what it paid is taken off the documents it paid; a settlement document
// made by a currency revaluation is deleted with the revaluation rows naming
// it. A cash order (7) and a payment request (20) only lose their
// confirmation (the advance report's step, type 16, is the budget's).
#pragma once

#include "core/ledger/undo_steps.h"

namespace payments {

// The undo step of receipts (type 3) and payments (type 5).
bool UndoPaymentDocument(core::UndoContext &ctx);

// Registers the steps of types 3, 5, 7 and 20.
void registerPaymentUndoSteps();

}  // namespace payments
