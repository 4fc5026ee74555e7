#include "purchases/ui/prepayment_print.h"

#include "purchases/prepayment/prepayment_model.h"

namespace purchases {

void PrintPurchasePrepayment(PurchasePrepaymentModel &) {}
void WritePurchasePrepaymentWorkbook(PurchasePrepaymentModel &) {}

}  // namespace purchases
