// Undoing the sales documents of a deleted ledger operation: the sales
// invoice (document type 2: a return's receipt and lots removed, the paid
// check, its own part of its paid amounts taken off, the lots its links
// name given back, its advances) and the sales
// price change (19: unconfirmed). The steps run inside the deletion's
// transaction.
#pragma once

#include "core/ledger/undo_steps.h"

namespace sales {

bool UndoSalesInvoice(core::UndoContext &ctx);

// Registers the steps of document types 2 and 19.
void registerSalesUndoSteps();

}  // namespace sales
