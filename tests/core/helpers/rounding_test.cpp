// Rounding of typed amounts: halves away from zero, decided on the decimal
// value the user typed rather than on its binary neighbour.
#include <gtest/gtest.h>

#include "core/rounding.h"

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
    EXPECT_FALSE(std::signbit(core::RoundToDecimals(2, -0.001)));
}

TEST(RoundReal, NextDigitFiveRoundsUp) {
    EXPECT_DOUBLE_EQ(core::RoundReal(2, 2.345), 2.35);
    EXPECT_DOUBLE_EQ(core::RoundReal(2, 2.344), 2.34);
    EXPECT_DOUBLE_EQ(core::RoundReal(0, 7.5), 8);
    EXPECT_DOUBLE_EQ(core::RoundReal(3, 10.1234), 10.123);
    EXPECT_EQ(core::RoundReal(8, 2.345), 0);
}

}  // namespace
