#include "platform/ExactDecimal.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

constexpr int kMaxPlaces = 15;
constexpr int kSignificantDigits = 15;
// Whole numbers up to 2^53 are exact in a double.
constexpr double kExactLimit = 9007199254740992.0;

double powerOfTen(int places) {
    double p = 1;
    for (int i = 0; i < places; ++i)
        p *= 10; // exact up to 10^22
    return p;
}

// The value scaled by 10^places as a whole number, when that whole number is exact in a double.
bool scaled(double value, int places, qint64* whole) {
    const double s = std::nearbyint(value * powerOfTen(places));
    if (!(std::fabs(s) < kExactLimit))
        return false;
    *whole = static_cast<qint64>(s);
    return true;
}

// Scaled values below this are found from a short decimal's whole digits exactly as the scaling
// finds them: the value is within two roundings of whole / 10^places, so the scaled double lies
// within a quarter of the whole number and rounds to it.
constexpr qint64 kShortScaledLimit = qint64(1) << 50;

// A value that is 0 or a short decimal (NumberText::shortDecimal): its whole digits and decimals.
bool shortParts(double value, qint64* whole, int* places) {
    if (value == 0.0) {
        *whole = 0;
        *places = 0;
        return true;
    }
    return NumberText::shortDecimal(value, whole, places);
}

// `whole` with `extra` more decimals, when that stays below kShortScaledLimit.
bool widen(qint64 whole, int extra, qint64* scaledWhole) {
    for (int i = 0; i < extra; ++i) {
        if (whole >= kShortScaledLimit / 10 || whole <= -kShortScaledLimit / 10)
            return false;
        whole *= 10;
    }
    if (whole >= kShortScaledLimit || whole <= -kShortScaledLimit)
        return false;
    *scaledWhole = whole;
    return true;
}

} // namespace

int ExactDecimal::places(double value) {
    if (!std::isfinite(value))
        return -1;
    if (value == 0.0)
        return 0;
    qint64 whole = 0;
    int shortPlaces = 0;
    if (NumberText::shortDecimal(value, &whole, &shortPlaces))
        return shortPlaces;
    // The decimals of the 15 significant digits the program shows (NumberText's general format):
    // d.dddddddddddddde<exp> with its trailing zeros dropped has (digits - 1 - exp) of them. This runs
    // for every goods line of a refresh, so it works on a character buffer, not on a QString.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific,
                                       kSignificantDigits - 1);
    const char* const e = std::find(text, written.ptr, 'e');
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), written.ptr, exponent);
    const char* last = e - 1;
    while (last > text && (*last == '0' || *last == '.'))
        --last;
    const int digits = int(last - text) + (last > text + 1 ? 0 : 1);
    int decimals = digits - 1 - exponent;
    if (decimals < 0)
        decimals = 0;
    return decimals > kMaxPlaces ? -1 : decimals;
}

double ExactDecimal::sum(double a, double b) {
    // Amounts and prices are short decimals: their digits, already found, spare scaling them again.
    qint64 da = 0;
    qint64 db = 0;
    int sa = 0;
    int sb = 0;
    if (shortParts(a, &da, &sa) && shortParts(b, &db, &sb)) {
        const int p = sa > sb ? sa : sb;
        qint64 wa = 0;
        qint64 wb = 0;
        if (widen(da, p - sa, &wa) && widen(db, p - sb, &wb)) {
            const qint64 total = wa + wb;
            if (!(std::fabs(double(total)) < kExactLimit))
                return a + b;
            return double(total) / powerOfTen(p);
        }
    }
    const int pa = places(a);
    const int pb = places(b);
    if (pa < 0 || pb < 0)
        return a + b;
    const int p = pa > pb ? pa : pb;
    qint64 wa = 0;
    qint64 wb = 0;
    if (!scaled(a, p, &wa) || !scaled(b, p, &wb))
        return a + b;
    const qint64 total = wa + wb;
    if (!(std::fabs(double(total)) < kExactLimit))
        return a + b;
    return double(total) / powerOfTen(p);
}

double ExactDecimal::times(double price, qint64 count) {
    qint64 whole = 0;
    int p = 0;
    if (shortParts(price, &whole, &p) && widen(whole, 0, &whole)) {
        if (std::fabs(double(whole) * double(count)) >= kExactLimit)
            return price * double(count);
        return double(whole * count) / powerOfTen(p);
    }
    p = places(price);
    if (p < 0 || !scaled(price, p, &whole) || std::fabs(double(whole) * double(count)) >= kExactLimit)
        return price * double(count);
    return double(whole * count) / powerOfTen(p);
}
