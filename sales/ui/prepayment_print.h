// The printouts of the sales prepayment invoice: "Spausdinti" (the print
// dialog of kind 4, then the own layout on the printer canvas) and
// "Faktūrą į EXCEL" (the sheet "IsankstPardavimas").
#pragma once

namespace sales {

class SalesPrepaymentModel;

void PrintPrepayment(SalesPrepaymentModel &model);
void WritePrepaymentWorkbook(SalesPrepaymentModel &model);

}  // namespace sales
