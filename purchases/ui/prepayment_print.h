// The printouts of the purchase prepayment invoice (Part 6.133): "Spausdinti"
// (the print dialog of kind 5, then the own layout, through the sales
// window layer's job) and "Faktūrą į EXCEL" (the sheet "IsankstinisPirkimas").
#pragma once

#include "sales/ui/prepayment_print.h"

namespace purchases {

class PurchasePrepaymentModel;

sales::PrepaymentPrintResult PrintPurchasePrepayment(PurchasePrepaymentModel &model, const QString &pdfPath = {});
QString WritePurchasePrepaymentWorkbook(PurchasePrepaymentModel &model);

}  // namespace purchases
