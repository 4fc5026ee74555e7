// The printouts of the purchase prepayment invoice: "Spausdinti"
// (the print dialog of kind 5, then the own layout of
// documents/prepayment_layout.h as one job "Rozarera") and "Faktūrą į
// EXCEL" (the sheet "IsankstinisPirkimas").
#pragma once

#include "core/ui/own_layout_print.h"

#include <QString>

namespace purchases {

class PurchasePrepaymentModel;

core::OwnLayoutPrint PrintPurchasePrepayment(PurchasePrepaymentModel &model, const QString &pdfPath = {});
QString WritePurchasePrepaymentWorkbook(PurchasePrepaymentModel &model);

}  // namespace purchases
