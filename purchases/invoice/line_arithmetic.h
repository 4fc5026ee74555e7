// The arithmetic of one goods line of a purchase invoice: its unit cost in
// the invoice currency (price less a contained VAT, the discount, the cost
// share), the unit cost and sum in the base currency, and the line sums the
// grids keep in step. Pure functions over a LineRow.
#pragma once

#include "purchases/invoice/invoice_rows.h"

namespace purchases {

struct VatCode;

// The invoice currency as a line reads it; code 0 is the base currency.
struct InvoiceCurrency {
    int code = 0;
    double rate = 1;
    int units = 1;
    bool base() const { return code == 0; }
};

// Savikaina: Kaina without a contained VAT (Pvmpr2 of vat above 0), plus the
// discount per cent (above 0.009 in size; rounded to the price decimals),
// plus Pisl / Kiekis when Kiekis is not 0; rounded to the price decimals.
double ComputeUnitCost(const LineRow &line, const VatCode *vat, int priceDecimals);

struct BaseValues {
    double KainLt = 0;  // unit cost, base currency
    double SumLt = 0;   // line sum, base currency
};
// KainLt and SumLt: in the base currency Savikaina and Suma; otherwise
// Savikaina x rate / units to the price decimals and Kiekis x KainLt in
// cents (for Kiekis 0: Suma x rate / units in cents).
BaseValues ComputeBaseValues(const LineRow &line, double unitCost, const InvoiceCurrency &currency,
                             int priceDecimals);

// Suma = Kiekis x Savikaina and PardSuma = Kiekis x PardKaina, both in cents.
void ComputeLineSums(LineRow &line, const VatCode *vat, int priceDecimals);

// Leaving the sum of a line: the sum less the cost share against Kiekis x
// Savikaina; more than 0.012 apart (with Kiekis above 0.00009 in size) the
// price follows the typed sum. Suma becomes the sum without the cost share
// as that gives it. True when the price changed.
bool LeaveLineSum(LineRow &line, const VatCode *vat, int priceDecimals);

}  // namespace purchases
