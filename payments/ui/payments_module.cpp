/*
 * Connects the payments subsystem to the program by passing the form registry to the register
 * function of each window group, and by installing the printing hooks and the undo steps.
 */
#include "payments/ui/payments_module.h"

#include "payments/container/payment_containers.h"
#include "payments/ui/cash_order_window.h"
#include "payments/ui/cash_print_windows.h"
#include "payments/ui/client_account_picker.h"
#include "payments/ui/payment_order_window.h"
#include "payments/ui/receipt_batch_window.h"
#include "payments/ui/document_chooser_window.h"
#include "payments/ui/payment_lists.h"
#include "payments/ui/payment_window.h"
#include "payments/ui/receipt_window.h"
#include "payments/ui/revaluation_list_window.h"
#include "payments/ui/settlement_windows.h"
#include "payments/undo_steps.h"

namespace payments {

void PaymentsModule::registerWindows(core::FormRegistry &registry) {
    registerRevaluationListWindow(registry);
    registerPaymentLists(registry);
    registerClientAccountPicker(registry);
    registerReceiptWindow(registry);
    registerPaymentWindow(registry);
    registerDocumentChooserWindow(registry);
    // Hands over the function itself, not a result: PrintPaymentOrders runs when the holder of the
    // pointer calls it. Like registerPaymentPrinting below, this step needs no registry, as it
    // opens no window by name.
    SetPaymentOrdersPrinter(&PrintPaymentOrders);
    registerCashOrderWindows(registry);
    registerCashPrintWindows(registry);
    registerPaymentOrderWindow(registry);
    registerReceiptBatchWindow(registry);
    registerSettlementWindows(registry);
    registerPaymentPrinting();
}

void PaymentsModule::registerUndoSteps() { registerPaymentUndoSteps(); }

}  // namespace payments
