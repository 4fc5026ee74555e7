// The open sales invoice written into an Excel sheet "Pardavimas" by the two
// "Faktūrą į EXCEL" buttons: the goods listed by code or by article, the
// head of documents/document_sheet.h, the invoice as the model and the
// window's edits hold it (saved or not).
#pragma once

#include "platform/forward.h"

#include <QString>

namespace sales {

class InvoiceModel;
struct InvoicePrintWindowValues;

enum class InvoiceSheetGoods { ByCode, ByArticle };

// The due line (and with it the titles one row lower) only when a payment
// term is typed and the due date differs from the invoice date. Names and
// units in the print language when one is chosen. Returns the row of the
// first total.
int FillSalesInvoiceSheet(excel::Sheet &sheet, const InvoiceModel &model, const InvoicePrintWindowValues &w,
                          InvoiceSheetGoods goods);
// StartExcel "Pardavimas", the sheet, FinishExcel "PARDFAKT"; the file
// written (empty when none was).
QString ExportSalesInvoice(const InvoiceModel &model, const InvoicePrintWindowValues &w, InvoiceSheetGoods goods);

}  // namespace sales
