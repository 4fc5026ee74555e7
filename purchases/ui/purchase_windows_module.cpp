#include "purchases/ui/purchase_windows_module.h"

#include "purchases/container/purchase_container.h"
#include "purchases/ui/invoice_window.h"
#include "purchases/ui/purchase_dialogs.h"
#include "purchases/ui/purchase_lists.h"
#include "purchases/ui/return_windows.h"
#include "reports/ui/journal_windows.h"
#include "reports/ui/profit_windows.h"

namespace purchases {

void PurchaseWindowsModule::registerWindows(core::FormRegistry &registry) {
    registerPurchaseLists(registry);
    registerInvoiceWindow(registry);
    registerPurchaseDialogs(registry);
    registerReturnWindows(registry);
    registerPurchaseInvoicePrinting();
    // The invoice journals of the purchases reports menu (their windows serve sales too).
    trade::registerJournalWindows(registry);
    trade::registerProfitWindows(registry);
}

}  // namespace purchases
