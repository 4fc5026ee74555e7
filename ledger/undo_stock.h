// Undoing the stock documents of a deleted ledger operation: sales invoices
// (2), purchase invoices (4), stock write-offs (8), internal movements (9)
// and production (11). Each step unconfirms its document and gives its stock
// movements back: lots it received are removed, quantities it issued go back
// to their lots. The steps run inside the deletion's transaction.
#pragma once

#include "ledger/operation_deletion.h"

namespace ledger {

bool UndoSalesInvoice(UndoContext &ctx);
bool UndoPurchaseInvoice(UndoContext &ctx);
bool UndoStockWriteOff(UndoContext &ctx);
bool UndoStockMovement(UndoContext &ctx);
bool UndoProduction(UndoContext &ctx);

// Registers the steps above for their document types.
void registerStockUndoSteps();

}  // namespace ledger
