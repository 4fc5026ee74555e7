// The sales invoice's part in the stock correction: its un-confirm (the undo
// of its ledger operation, the lot links dropped, the operation removed) and
// its full re-save, handed to the stock module's correction.
#pragma once

#include <QString>

namespace sales {

// Un-confirms one invoice inside the caller's transaction: a confirmed one
// gives back its stock, paid part and advances by the undo rules, one left
// unconfirmed only loses its links. Throws SaveAbort when the undo refuses.
void UnconfirmInvoiceForCorrection(const QString &dataFolder, int invoice);

// Sets stock::setInvoiceCorrectionSteps.
void registerStockCorrectionSteps();

}  // namespace sales
