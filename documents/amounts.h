// The rounding every document shares: amounts to cents (halves away from
// zero, on the decimal form the user typed), VAT added to or contained in an
// amount, the base-currency value of an amount, and the amount texts of the
// edits and printouts. Each helper rounds once, as the documents' rules do,
// so the same figures come out wherever they are computed.
#pragma once

#include <QString>

namespace documents {

// Cents.
double round2(double value);
// VAT added on top of net at rate per cent: net * rate / 100, in cents.
double addedVat(double net, double rate);
// VAT contained in gross at rate per cent: gross * rate / (rate + 100), in cents.
double containedVat(double gross, double rate);
// A price or sum that holds VAT added at rate per cent, without that VAT:
// gross * 100 / (rate + 100), unrounded (a price goes to its decimals, a sum
// to cents). A prepayment invoice's lines taken into an invoice.
double withoutAddedVat(double gross, double rate);
// An amount of the document's currency in the base currency: amount * rate /
// units (rate for that many units), in cents.
double toBaseCurrency(double amount, double rate, double units);
// "0.00" with cents, never "-0.00".
QString amountText(double value);
// "0.00" as the totals' edits show it: two blanks on the left for every
// character it is short of width (a blank is half a digit wide).
QString paddedAmount(double value, int width);

}  // namespace documents
