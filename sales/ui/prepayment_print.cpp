#include "sales/ui/prepayment_print.h"

#include "sales/prepayment/prepayment_model.h"

namespace sales {

void PrintPrepayment(SalesPrepaymentModel &) {}
void WritePrepaymentWorkbook(SalesPrepaymentModel &) {}

}  // namespace sales
