// Arithmetic on amounts that are short decimals (hryvnias and kopecks, salary with fractional
// kopecks, prices): the result is the double nearest to the exact decimal result, so that a sum or a
// difference of amounts is written and shown as the amount it is (62,05 - 61,85 gives 0,2, not
// 0,199999999999996).
//
// Rule. Each operand is taken as the decimal its 15-significant-digit text shows (the text the
// ledger writes and reads), with d decimals. The exact sum of two such decimals has at most
// max(d1, d2) decimals, and a decimal times a whole count has at most d decimals. The operands are
// scaled by 10^d to whole numbers, added or multiplied exactly in 64-bit integers, and divided back
// once, which rounds correctly. Binary noise lies far below one unit of the last decimal, so the
// rounding removes only noise: an amount that really has these decimals comes out unchanged. When
// an operand has more than 15 decimals or a scaled value would not be exact in a double (beyond
// 2^53), the plain floating-point result is given instead.
#pragma once

#include <QtGlobal>

class ExactDecimal {
public:
    // Decimals of the value's 15-significant-digit text (0 for whole values), or -1 when more than 15.
    static int places(double value);
    // a + b; for a difference pass -b.
    static double sum(double a, double b);
    // price × count.
    static double times(double price, qint64 count);
};
