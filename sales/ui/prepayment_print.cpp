/*
 * Prints the sales prepayment invoice or writes it as a workbook, giving the model and its
 * database path to the shared prepayment code; printing goes through the print dialog first.
 */
#include "sales/ui/prepayment_print.h"

#include "documents/prepayment_layout.h"
#include "documents/ui/prepayment_print.h"
#include "printforms/printing.h"
#include "sales/container/invoice_sources.h"
#include "sales/prepayment/prepayment_model.h"
#include "sales/prepayment/prepayment_print_source.h"
#include "sales/ui/print_dialog.h"

namespace sales {

core::OwnLayoutPrint PrintPrepayment(SalesPrepaymentModel &model, const QString &pdfPath) {
    const SalesPrepaymentModelSource source(model);
    const InvoicePrintRequest request(int(InvoiceSourceKind::Prepayment), &source);
    int layout = 0;
    // The dialog gets request by pointer, and request points to source, so both must outlive this
    // call.
    if (!printforms::ShowDocumentPrintDialog(PrintKindSalesPrepayment, 1, &request, &layout)) return {};
    return documents::PrintPrepaymentPages(model, model.pdbPath(), pdfPath);
}

QString WritePrepaymentWorkbook(SalesPrepaymentModel &model) {
    return documents::WritePrepaymentWorkbook(documents::CollectPrepaymentPrintData(model, model.pdbPath()));
}

}  // namespace sales
