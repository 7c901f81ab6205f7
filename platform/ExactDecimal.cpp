#include "platform/ExactDecimal.h"

#include "platform/NumberText.h"

#include <cmath>

namespace {

constexpr int kMaxPlaces = 15;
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

} // namespace

int ExactDecimal::places(double value) {
    if (!std::isfinite(value))
        return -1;
    const QString text = NumberText::general(value, QLatin1Char('.'));
    const int e = text.indexOf(QLatin1Char('E'));
    const int point = text.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (point >= 0)
        decimals = (e >= 0 ? e : text.size()) - point - 1;
    if (e >= 0)
        decimals -= text.mid(e + 1).toInt();
    if (decimals < 0)
        decimals = 0;
    return decimals > kMaxPlaces ? -1 : decimals;
}

double ExactDecimal::sum(double a, double b) {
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
    const int p = places(price);
    qint64 whole = 0;
    if (p < 0 || !scaled(price, p, &whole) || std::fabs(double(whole) * double(count)) >= kExactLimit)
        return price * double(count);
    return double(whole * count) / powerOfTen(p);
}
