// Undoing the stock documents of a deleted ledger operation: stock
// write-offs (8), internal movements (9) and production (11). Each step
// unconfirms its document and gives its stock back through the lot engine:
// lots it received are removed, quantities it issued go back to their lots.
// The steps run inside the deletion's transaction.
#pragma once

#include "core/ledger/undo_steps.h"
#include "platform/forward.h"

namespace stock {

bool UndoStockWriteOff(core::UndoContext &ctx);
bool UndoStockMovement(core::UndoContext &ctx);
bool UndoProduction(core::UndoContext &ctx);

// Un-confirming a stock document gives its issue back: an issue counts
// exactly while its header's Tpoz is "T". A confirmed write-off's lines give
// their quantities back to their lots and the marks of header and lines are
// cleared; nothing happens to one not confirmed.
void UnconfirmWriteOff(const QString &dataFolder, qint64 number);
// The same for a confirmed movement, whose receiver lots are removed first;
// false (message 25 shown, nothing changed) when one was issued from.
bool UnconfirmMovement(const QString &dataFolder, qint64 number);

// Registers the steps above for their document types.
void registerStockUndoSteps();

// Clears the marks of a receipt's lines (pirkim2.db), then its header's
// confirmation (the receipts cursor stands on it). Shared by the purchase
// invoice's undo and production's; a purchase return gives back what it
// took by its own rule first (purchases/returns).
void UnconfirmReceiptLines(const QString &dataFolder, db::Table &receipts, qint64 receipt);
// Clears the confirmation (TPoz, PKnyg) of the receipt header the cursor
// stands on, after the wait for it.
void UnconfirmReceipt(db::Table &receipts);

}  // namespace stock
