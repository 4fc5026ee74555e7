#include "purchases/ui/prepayment_print.h"

#include "purchases/prepayment/prepayment_model.h"
#include "sales/ui/print_dialog.h"

namespace purchases {

sales::PrepaymentPrintResult PrintPurchasePrepayment(PurchasePrepaymentModel &model, const QString &pdfPath) {
    // The stored forms of type 6 get no source of this window: its
    // container copies the company data only.
    return sales::PrintPrepaymentJob(sales::PrintKindPurchasePrepayment, nullptr,
                                     documents::CollectPrepaymentPrintData(model, model.pdbPath()), pdfPath);
}

QString WritePurchasePrepaymentWorkbook(PurchasePrepaymentModel &model) {
    return sales::WritePrepaymentWorkbook(documents::CollectPrepaymentPrintData(model, model.pdbPath()));
}

}  // namespace purchases
