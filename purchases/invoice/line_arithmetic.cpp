/*
 * Computes the costs and sums of one goods line, and the base amount of one cost row, from the
 * arguments alone. ComputeUnitCost is the root: the line sums multiply its result by the quantity,
 * and ComputeBaseValues is handed a unit cost to convert. A change to its rounding therefore moves
 * the line sums too.
 */
#include "purchases/invoice/line_arithmetic.h"

#include "core/rounding.h"
#include "documents/amounts.h"
#include "purchases/invoice/purchase_lookups.h"

#include <cmath>

namespace purchases {

double CostBaseAmount(const CostRow &c) {
    if (c.Vkodas == 0) return documents::round2(c.Suma);
    // Vkiekis 0 counts as one unit: 50 at rate 120 for 100 units gives 60.00.
    return documents::round2(c.Vkiekis == 0 ? c.Suma * c.Vkursas : c.Suma * c.Vkursas / c.Vkiekis);
}

double ComputeUnitCost(const LineRow &l, const VatCode *vat, int priceDecimals) {
    double p = l.Kaina;
    if (vat && vat->Pvmpr2 > 0) p = p / (1 + vat->Pvmpr2 / 100);
    if (std::fabs(l.Nuolaida) > 0.009) p = core::RoundToDecimals(priceDecimals, p + l.Nuolaida * p / 100);
    if (l.Kiekis != 0) p += l.Pisl / l.Kiekis;
    return core::RoundToDecimals(priceDecimals, p);
}

BaseValues ComputeBaseValues(const LineRow &l, double unitCost, const InvoiceCurrency &c, int priceDecimals) {
    if (c.base()) return {unitCost, l.Suma};
    const double units = c.units == 0 ? 1 : c.units;
    BaseValues v;
    v.KainLt = core::RoundToDecimals(priceDecimals, unitCost * c.rate / units);
    v.SumLt = l.Kiekis != 0 ? documents::round2(l.Kiekis * v.KainLt) : documents::round2(l.Suma * c.rate / units);
    return v;
}

void ComputeLineSums(LineRow &l, const VatCode *vat, int priceDecimals) {
    l.Suma = documents::round2(l.Kiekis * ComputeUnitCost(l, vat, priceDecimals));
    l.PardSuma = documents::round2(l.Kiekis * l.PardKaina);
}

bool LeaveLineSum(LineRow &l, const VatCode *vat, int priceDecimals) {
    double a = documents::round2(l.Suma - l.Pisl);
    const double b = documents::round2(l.Kiekis * ComputeUnitCost(l, vat, priceDecimals));
    bool priced = false;
    // A cent of rounding must not move the price: 3 x 3.33 is 9.99, so a typed 10.00 stays with
    // price 3.33.
    if (std::fabs(l.Kiekis) > 0.00009 && std::fabs(a - b) > 0.012) {
        l.Kaina = core::RoundToDecimals(priceDecimals, a / l.Kiekis);
        a = documents::round2(l.Kiekis * ComputeUnitCost(l, vat, priceDecimals));
        priced = true;
    }
    l.Suma = a;
    return priced;
}

}  // namespace purchases
