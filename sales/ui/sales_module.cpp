/*
 * Connects sales invoicing to the rest of the program: the command that opens a new invoice, the
 * windows, the shared print dialog and the undo steps. Each family of windows registers itself
 * through its own function, and the module calls these in turn. The menu entry and the command
 * find each other by the name "newSalesInvoice", whose text argument becomes the number that
 * decides where the cursor starts.
 */
#include "sales/stock_correction_steps.h"
#include "sales/ui/sales_module.h"

#include "printforms/printing.h"
#include "sales/ui/print_dialog.h"

#include "core/commands.h"
#include "core/ui/form_registry.h"
#include "core/ui/main_window.h"
#include "reports/ui/journal_windows.h"
#include "reports/ui/profit_windows.h"
#include "reports/ui/register_receipts_window.h"
#include "sales/container/fakt_container.h"
#include "sales/open_requests.h"
#include "sales/email/ui/batch_email.h"
#include "sales/ui/approval_window.h"
#include "sales/ui/invoice_batch_window.h"
#include "sales/ui/invoice_list.h"
#include "sales/ui/invoice_window.h"
#include "sales/ui/price_change_windows.h"
#include "sales/ui/register_export_windows.h"
#include "sales/ui/return_windows.h"
#include "sales/ui/takeover_windows.h"
#include "sales/ui/waybill_windows.h"
#include "sales/undo_steps.h"

#include <QTabWidget>

namespace sales {

namespace {

// A new sales invoice: from the cash-receipt menu (cashReceipt -1) or the
// buttons "Kasos čekis" (1) and "Faktūra" (0).
void newSalesInvoice(int cashReceipt) {
    // Goes through the main window when there is one and otherwise straight to the registry,
    // without a parent area. Either way the result may be null, which is checked before it is
    // used.
    core::OpenRequest request(QStringLiteral("TPardavimas"));
    request.NewRecordRequested = 1;
    request.ListIndexText = QStringLiteral("FaktNr");
    InvoiceRequest values;
    values.CashReceiptFlag = cashReceipt;
    request.carry(values);
    core::TPforma *main = core::TPforma::instance();
    QWidget *w = main ? main->OpenFormByClassName(request) : core::FormRegistry::instance().openSingle(request, nullptr);
    // The buttons' invoices stay on the page they opened with; only -1 goes on to the receipt
    // number.
    if (!w || cashReceipt >= 0) return;
    // From the menu the invoice starts on its page "Kita" at the receipt number.
    if (auto *edit = w->findChild<QWidget *>(QStringLiteral("EditKasosNr"))) {
        // Climbs from the edit to the window and brings forward every tab page on the way, so
        // nested tabs work too. QTabWidget keeps its pages in an inner stack, hence the tab widget
        // is the page's grandparent; indexOf passes over ancestors that are not pages.
        for (QWidget *page = edit; page && page != w; page = page->parentWidget()) {
            QWidget *stack = page->parentWidget();
            auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
            if (tabs && tabs->indexOf(page) >= 0) tabs->setCurrentWidget(page);
        }
        // Comes after the page switch, as an edit on a hidden page cannot hold the keyboard focus.
        edit->setFocus();
    }
}

}  // namespace

void SalesModule::registerCommands(core::CommandRegistry &commands) {
    // An empty or non-numeric argument leaves ok false and becomes -1. Without that test toInt
    // would give 0, and the menu would be taken for the button "Faktūra".
    commands.add(QStringLiteral("newSalesInvoice"), core::Command([](const QString &argument) {
                     bool ok = false;
                     const int flag = argument.toInt(&ok);
                     newSalesInvoice(ok ? flag : -1);
                 }));
}

void SalesModule::registerWindows(core::FormRegistry &registry) {
    // The sales invoice window.
    registerInvoiceWindow(registry);
    registerInvoicePrinting();
    registerInvoiceBatchWindow(registry);
    registerApprovalWindow(registry);
    registerPriceChangeWindows(registry);
    registerWaybillWindows(registry);
    registerTakeOverWindows(registry);
    registerInvoiceList(registry);
    registerReturnWindows(registry);
    registerRegisterExportWindows(registry);
    // The invoice journals of the sales reports menu (their windows serve purchases too).
    trade::registerJournalWindows(registry);
    trade::registerProfitWindows(registry);
    trade::registerReceiptListWindow(registry);
    email::InstallBatchEmailHooks();
    // The print dialog the other documents ask through printforms/printing.h.
    printforms::SetDocumentPrintDialog(
        [](int kind, int copies, const printforms::PrintSource *source, int *layout) {
            PrintDialogRequest r;
            r.kind = kind;
            r.copies = copies;
            r.source = source;
            // The dialog leaves its choice in the shared print dialog model, so the layout can be
            // read only after it returns. The layout is reported whatever the result, and a caller
            // that does not want it passes null.
            const bool own = ShowDocumentPrintDialog(r);
            if (layout) *layout = printDialogModel().ChosenLayoutIndex;
            return own;
        });
}

void SalesModule::registerUndoSteps() {
    registerSalesUndoSteps();
    registerStockCorrectionSteps();
}

}  // namespace sales
