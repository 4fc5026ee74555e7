// Rounding of amounts. Amounts are typed in decimal but kept in binary
// floating point, so rounding works on the shortest decimal form of the value:
// 1.005 is rounded as the 1.005 the user typed, not as 1.00499999... .
#pragma once

namespace core {

// Rounds x to n decimals, halves away from zero (2.5 -> 3, -2.5 -> -3,
// 1.005 -> 1.01). A negative n counts as 0. NaN and infinities pass unchanged.
double RoundToDecimals(int n, double x);

// Rounding of depreciation and valuation amounts: a value whose digit after
// the last kept one is 5 rounds up; decimals above 7 give 0.
double RoundReal(int decimals, double value);

}  // namespace core
