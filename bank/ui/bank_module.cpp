/*
 * Registers the bank windows with the form registry, each through its own function, so they can be
 * opened by class name. A new bank window needs its call added here.
 */
#include "bank/ui/bank_module.h"

#include "bank/orders/order_lists.h"
#include "bank/ui/aiva_window.h"
#include "bank/ui/batch_print_window.h"
#include "bank/ui/communal_window.h"
#include "bank/ui/client_accounts_window.h"
#include "bank/ui/debit_orders_window.h"
#include "bank/ui/el_pav_window.h"
#include "bank/ui/import_window.h"
#include "bank/ui/itella_window.h"
#include "bank/ui/statement_window.h"
#include "bank/ui/supplier_payment_windows.h"

namespace bank {

void BankModule::registerWindows(core::FormRegistry &registry) {
    registerElPavWindow(registry);
    registerStatementWindow(registry);
    registerImportWindow(registry);
    registerBatchPrintWindow(registry);
    registerSupplierPaymentWindows(registry);
    registerDebitOrdersWindow(registry);
    registerItellaWindow(registry);
    registerClientAccountsWindow(registry);
    registerCommunalWindow(registry);
    registerAivaWindow(registry);
    // Takes no registry, unlike the calls above, because it sets up printing for order lists and
    // not a window.
    registerOrderListPrinting();
}

}  // namespace bank
