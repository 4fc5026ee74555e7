/*
 * Passes the form registry on to the stock pickers, which register themselves there.
 */
#include "stock/ui/stock_windows_module.h"

#include "stock/ui/stock_pickers.h"

namespace stock {

void StockWindowsModule::registerWindows(core::FormRegistry &registry) {
    registerStockPickers(registry);
}

}  // namespace stock
