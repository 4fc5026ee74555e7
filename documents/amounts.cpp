#include "documents/amounts.h"

#include "core/rounding.h"
#include "core/text_helpers.h"

namespace documents {

double round2(double value) { return core::RoundToDecimals(2, value); }

// The products keep the order the rules write them in: floating point gives
// other last digits in another order, and a cent can turn on those.
double addedVat(double net, double rate) { return round2(rate * net * 0.01); }

double containedVat(double gross, double rate) { return round2(gross * rate / (rate + 100)); }

double withoutAddedVat(double gross, double rate) { return gross * 100 / (rate + 100); }

double toBaseCurrency(double amount, double rate, double units) { return round2(amount * rate / units); }

QString amountText(double value) {
    const double r = round2(value);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

QString paddedAmount(double value, int width) { return core::PadNumberLeft(QString::number(value, 'f', 2), width); }

}  // namespace documents
