#include "stock/ui/stock_module.h"

#include "stock/ui/stock_pickers.h"
#include "stock/undo_steps.h"

namespace stock {

void StockModule::registerWindows(core::FormRegistry &registry) { registerStockPickers(registry); }

void StockModule::registerUndoSteps() { registerStockUndoSteps(); }

}  // namespace stock
