#include "purchases/ui/prepayment_print.h"

#include "documents/prepayment_layout.h"
#include "documents/ui/prepayment_print.h"
#include "printforms/printing.h"
#include "purchases/prepayment/prepayment_model.h"

namespace purchases {

namespace {

// The print dialog's kind of the purchase prepayment invoice.
constexpr int kPrepaymentDialogKind = 5;

}  // namespace

core::OwnLayoutPrint PrintPurchasePrepayment(PurchasePrepaymentModel &model, const QString &pdfPath) {
    // The stored forms of type 6 get no source of this window: its
    // container copies the company data only.
    int layout = 0;
    if (!printforms::ShowDocumentPrintDialog(kPrepaymentDialogKind, 1, nullptr, &layout)) return {};
    return documents::PrintPrepaymentPages(model, model.pdbPath(), pdfPath);
}

QString WritePurchasePrepaymentWorkbook(PurchasePrepaymentModel &model) {
    return documents::WritePrepaymentWorkbook(documents::CollectPrepaymentPrintData(model, model.pdbPath()));
}

}  // namespace purchases
