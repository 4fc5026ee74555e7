// The purchase invoice written into an Excel sheet "Pirkimas":
// the cost export of sbXLS ("Faktūrą į EXCEL (savikaina)") and the
// sale-price export of SpeedButton11 ("Faktūrą į EXCEL (pardavimo kaina)"),
// both with the head of documents/document_sheet.h, the invoice as the model
// holds it (saved or not).
#pragma once

#include "platform/forward.h"

#include <QString>

namespace purchases {

class PurchaseInvoiceModel;

enum class PurchaseSheetKind { Cost, SalePrice };

void FillPurchaseInvoiceSheet(excel::Sheet &sheet, PurchaseInvoiceModel &model, PurchaseSheetKind kind);
// StartExcel "Pirkimas", the sheet, FinishExcel "PIRKFAKT"; the file written.
QString ExportPurchaseInvoice(PurchaseInvoiceModel &model, PurchaseSheetKind kind);

}  // namespace purchases
