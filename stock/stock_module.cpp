/*
 * Passes the module's request for undo steps on to the stock documents' own registration.
 */
#include "stock/stock_module.h"

#include "stock/undo_steps.h"

namespace stock {

void StockModule::registerUndoSteps() { registerStockUndoSteps(); }

}  // namespace stock
