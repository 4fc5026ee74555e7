#include "purchases/ui/prepayment_print.h"

#include "documents/prepayment_layout.h"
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
    const documents::PrepaymentPrintData data = documents::CollectPrepaymentPrintData(model, model.pdbPath());
    return core::PrintOwnLayout(
        QStringLiteral("Rozarera"),
        [&](QPainter *painter, int width, int dpi, const std::function<void()> &newPage) {
            return documents::DrawPrepaymentPages(data, painter, width, dpi, newPage);
        },
        pdfPath);
}

QString WritePurchasePrepaymentWorkbook(PurchasePrepaymentModel &model) {
    return documents::WritePrepaymentWorkbook(documents::CollectPrepaymentPrintData(model, model.pdbPath()));
}

}  // namespace purchases
