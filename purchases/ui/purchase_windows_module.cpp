#include "purchases/ui/purchase_windows_module.h"

#include "purchases/ui/purchase_lists.h"

namespace purchases {

void PurchaseWindowsModule::registerWindows(core::FormRegistry &registry) {
    registerPurchaseLists(registry);
}

}  // namespace purchases
