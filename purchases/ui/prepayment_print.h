// The printouts of the purchase prepayment invoice: "Spausdinti" (the print
// dialog of kind 5, then the own layout) and "Faktūrą į EXCEL" (the sheet
// "IsankstinisPirkimas").
#pragma once

namespace purchases {

class PurchasePrepaymentModel;

void PrintPurchasePrepayment(PurchasePrepaymentModel &model);
void WritePurchasePrepaymentWorkbook(PurchasePrepaymentModel &model);

}  // namespace purchases
