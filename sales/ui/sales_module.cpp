#include "sales/ui/sales_module.h"

#include "sales/container/fakt_container.h"
#include "sales/email/ui/batch_email.h"
#include "sales/ui/invoice_batch_window.h"
#include "sales/ui/invoice_window.h"
#include "sales/undo_steps.h"

namespace sales {

void SalesModule::registerWindows(core::FormRegistry &registry) {
    // The sales invoice window.
    registerInvoiceWindow(registry);
    registerInvoicePrinting();
    registerInvoiceBatchWindow(registry);
    email::InstallBatchEmailHooks();
    // Pickers the invoice opens whose windows come with later parts: known
    // names, so they say "not ready" rather than "unknown".
    registry.addKnownName(QStringLiteral("TfSutartysPasir"));
    registry.addKnownName(QStringLiteral("TfTiekPadalPasir"));
}

void SalesModule::registerUndoSteps() { registerSalesUndoSteps(); }

}  // namespace sales
