#include "stock/ui/stock_module.h"

#include "stock/ui/chooser_windows.h"
#include "stock/ui/movement_window.h"
#include "stock/ui/stock_lists.h"
#include "stock/ui/stock_pickers.h"
#include "stock/ui/write_off_window.h"
#include "stock/undo_steps.h"

namespace stock {

void StockModule::registerWindows(core::FormRegistry &registry) {
    registerStockPickers(registry);
    registerChooserWindows(registry);
    registerWriteOffWindow(registry);
    registerMovementWindow(registry);
    registerStockLists(registry);
}

void StockModule::registerUndoSteps() { registerStockUndoSteps(); }

}  // namespace stock
