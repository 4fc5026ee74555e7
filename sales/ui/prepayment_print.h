// The printouts of the sales prepayment invoice: "Spausdinti"
// (the print dialog of kind 4 with the invoice container's source of kind 1,
// then the own layout of documents/prepayment_layout.h as one job
// "Rozarera") and "Faktūrą į EXCEL" (the sheet "IsankstPardavimas").
#pragma once

#include "core/ui/own_layout_print.h"

#include <QString>

namespace sales {

class SalesPrepaymentModel;

// On the default printer, or into pdfPath (a PDF in the work folder when
// there is no printer). Nothing drawn when the dialog printed a stored form
// or was cancelled.
core::OwnLayoutPrint PrintPrepayment(SalesPrepaymentModel &model, const QString &pdfPath = {});
// The workbook written (the file's path; empty when none was).
QString WritePrepaymentWorkbook(SalesPrepaymentModel &model);

}  // namespace sales
