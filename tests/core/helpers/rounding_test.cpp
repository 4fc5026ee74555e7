// Rounding of typed amounts: halves away from zero, decided on the decimal
// value the user typed rather than on its binary neighbour.
#include <gtest/gtest.h>

#include "core/rounding.h"

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace {

struct RoundCase {
    int n;
    double x;
    double expected;
};

TEST(RoundToDecimals, HalvesGoAwayFromZeroOnTheTypedValue) {
    const RoundCase cases[] = {
        {2, 1.005, 1.01},   {2, -1.005, -1.01}, {2, 2.675, 2.68},    {2, -2.675, -2.68},
        {2, 2.345, 2.35},   {2, 1.015, 1.02},   {2, 0.125, 0.13},    {2, -0.125, -0.13},
        {2, 1.004999, 1.0}, {2, 1.0049, 1.0},   {2, 0.285, 0.29},    {2, 8.345, 8.35},
        {0, 2.5, 3},        {0, -2.5, -3},      {0, 2.4999, 2},      {0, 0.5, 1},
        {1, 0.25, 0.3},     {1, -0.25, -0.3},   {3, 1.0005, 1.001},  {-1, 2.5, 3},
        {2, 0, 0},          {2, 1e-9, 0},       {2, 12.3, 12.3},     {2, 9.995, 10.0},
        {2, -9.995, -10.0}, {2, 123456789.125, 123456789.13},       {2, 99999999999.995, 100000000000.0},
        {2, 1234567890123.455, 1234567890123.46},                    {4, 0.00005, 0.0001},
    };
    for (const auto &c : cases)
        EXPECT_EQ(core::RoundToDecimals(c.n, c.x), c.expected) << c.n << " " << c.x;
}

TEST(RoundToDecimals, ComputedSumsRoundOnTheirShortestForm) {
    // 0.1 + 0.2 is 0.30000000000000004: no half anywhere near.
    EXPECT_EQ(core::RoundToDecimals(2, 0.1 + 0.2), 0.3);
    // 1.115 * 3 = 3.345 typed, but the product is 3.3449999999999998.
    EXPECT_EQ(core::RoundToDecimals(2, 1.115 * 3), 3.34);
    // Comparing with 0 would accept -0.0 too, so the sign bit is checked by itself.
    EXPECT_FALSE(std::signbit(core::RoundToDecimals(2, -0.001)));
}

// The rounding as plain text work: the shortest fixed form, cut, carried,
// read back. The program's version must give the very same double.
double roundOnText(int n, double x) {
    if (!std::isfinite(x)) return x;
    if (n < 0) n = 0;
    // Fixed notation writes out each zero: the largest double has 309 digits before the point and
    // 1e-300 has 300 decimals, so 400 characters hold either.
    char buf[400];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    std::string s(buf, res.ptr);
    const bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    std::string whole = s, frac;
    if (const auto dot = s.find('.'); dot != std::string::npos) {
        whole = s.substr(0, dot);
        frac = s.substr(dot + 1);
    }
    // With no digits to cut, the number itself is returned and no conversion can change it.
    if (int(frac.size()) <= n) return x;
    // Whole part and kept decimals are joined so that a carry can run across the point. For 9.995
    // with two places the digits are "999"; the dropped 5 turns them into "000" and a 1 is put in
    // front, giving "1000", or 10.00.
    std::string digits = whole + frac.substr(0, size_t(n));
    if (frac[size_t(n)] >= '5') {
        int i = int(digits.size()) - 1;
        while (i >= 0 && digits[size_t(i)] == '9') digits[size_t(i--)] = '0';
        if (i < 0) digits.insert(digits.begin(), '1');
        else ++digits[size_t(i)];
    }
    // Taken after the carry, so a digit added in front falls to the whole part.
    const size_t wholeLen = digits.size() - size_t(n);
    std::string text = (negative ? "-" : "") + digits.substr(0, wholeLen);
    if (n > 0) text += "." + digits.substr(wholeLen);
    double r = 0;
    std::from_chars(text.data(), text.data() + text.size(), r);
    // A small negative number leaves "-0.00", which reads back as -0.0; this returns a plain zero.
    return r == 0 ? 0.0 : r;
}

TEST(RoundToDecimals, GivesTheSameDoubleAsTheTextRoundingOnManyAmounts) {
    // The fixed seed repeats the same sequence, so a failing amount can be met again.
    std::mt19937_64 gen(20261216);
    std::uniform_int_distribution<long long> cents(-99999999999LL, 99999999999LL);
    std::uniform_int_distribution<int> places(0, 6), scale(0, 8), small(1, 999);
    long long compared = 0;
    for (int i = 0; i < 50000; ++i) {
        const int n = places(gen);
        // Typed amounts, products of a price and a quantity, and halves.
        const double typed = double(cents(gen)) / std::pow(10.0, scale(gen));
        const double product = typed * (small(gen) / 1000.0);
        // Puts a 5 right behind the cents: 12.347 becomes 1234, then 1234.5, then 12.345.
        const double half = (std::trunc(typed * 100) + 0.5) / 100;
        for (const double x : {typed, product, half, -product, 9.9999999 * small(gen)}) {
            ASSERT_EQ(core::RoundToDecimals(n, x), roundOnText(n, x)) << n << " " << x;
            ++compared;
        }
    }
    for (const double x : {0.0, -0.0, 1e-300, -1e-300, 5e-7, 999999.9999995, 1e20, -123.0, 0.5, 99.5, -99.5})
        for (int n = -1; n <= 8; ++n) EXPECT_EQ(core::RoundToDecimals(n, x), roundOnText(n, x)) << n << " " << x;
    // Five values in each of 50000 rounds; changing the list or the loop means changing this
    // total.
    EXPECT_EQ(compared, 250000);
    // NaN is unequal even to itself, so it needs isnan instead of a comparison.
    EXPECT_TRUE(std::isnan(core::RoundToDecimals(2, std::nan(""))));
    EXPECT_EQ(core::RoundToDecimals(2, INFINITY), INFINITY);
}

// These comparisons allow a few units in the last place, unlike the exact ones for
// RoundToDecimals. Asking for eight places gives 0, not the number unchanged.
TEST(RoundReal, NextDigitFiveRoundsUp) {
    EXPECT_DOUBLE_EQ(core::RoundReal(2, 2.345), 2.35);
    EXPECT_DOUBLE_EQ(core::RoundReal(2, 2.344), 2.34);
    EXPECT_DOUBLE_EQ(core::RoundReal(0, 7.5), 8);
    EXPECT_DOUBLE_EQ(core::RoundReal(3, 10.1234), 10.123);
    EXPECT_EQ(core::RoundReal(8, 2.345), 0);
}

}  // namespace
