// Sums and products of amounts come out as the decimals they are: no binary noise in remainders,
// debts and totals, and no change to an amount that really has more decimals (salary).
#include "platform/ExactDecimal.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

namespace {

std::string text(double value) { return NumberText::general(value, QLatin1Char('.')).toStdString(); }

TEST(ExactDecimal, DifferencesOfAmountsCarryNoBinaryNoise) {
    const struct {
        double a, b;
        const char* sum;
    } cases[] = {
        {62.05, -61.85, "0.2"},           // a return of 61,85 from a remainder of 62,05
        {1211.88, -100.99 * 12, "0"},     // 12 «Мука» at 100,99 passed on
        {1000.1, -1000.4, "-0.3"},        // a recount's debt change
        {0.1, 0.2, "0.3"},
        {55.74625, 0, "55.74625"},        // salary keeps its fractional kopecks
        {55.74625, 12.5, "68.24625"},
        {173.456, -0.006, "173.45"},
        {123456789.05, -123456788.85, "0.2"}, // cancellation of large amounts
        {-5, 2.5, "-2.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(ExactDecimal::sum(c.a, c.b)), c.sum) << c.a << " + " << c.b;
    // The result is the very double the text reads back as, so it compares equal to the amount.
    EXPECT_EQ(ExactDecimal::sum(62.05, -61.85), 0.2);
    double total = 0;
    for (int i = 0; i < 1000; ++i)
        total = ExactDecimal::sum(total, 0.01);
    EXPECT_EQ(total, 10.0);
}

TEST(ExactDecimal, ProductsOfPriceAndCountAreExact) {
    EXPECT_EQ(ExactDecimal::times(100.99, 12), 1211.88);
    EXPECT_EQ(ExactDecimal::times(0.07, 3), 0.21);
    EXPECT_EQ(ExactDecimal::times(2.5, 4), 10.0);
    EXPECT_EQ(ExactDecimal::times(1.005, 3), 3.015);
}

TEST(ExactDecimal, ValuesBeyondExactDecimalsKeepPlainArithmetic) {
    EXPECT_EQ(ExactDecimal::places(12.5), 1);
    EXPECT_EQ(ExactDecimal::places(1e-20), -1);
    EXPECT_EQ(ExactDecimal::sum(1e-20, 1), 1e-20 + 1);
    EXPECT_EQ(ExactDecimal::sum(1e300, 1e300), 2e300);
}

// A value's decimals are those of the number as the program shows it (15 significant digits),
// whether the value is a short decimal or not.
TEST(ExactDecimal, DecimalsAreThoseOfTheShownNumber) {
    const struct {
        double value;
        int places;
    } cases[] = {
        {0.0, 0},         {120, 0},          {-4.35, 2},      {100.99, 2},          {0.1 + 0.2, 1},
        {1.005, 3},       {1.2345678, 7},    {1e-7, 7},       {99999999999999.9, 1}, {1e15, 0},
        {123456.123456789, 9}, {2.0 / 3.0, 15}, {1e-15, 15},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExactDecimal::places(c.value), c.places) << text(c.value);
}

} // namespace
