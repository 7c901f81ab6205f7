#include "platform/NumberText.h"

#include "platform/RegionalSettings.h"

#include <cmath>

namespace {

constexpr int kPrecision = 15;

// Strips trailing zeros of a digit string, keeping at least one digit.
QString withoutTrailingZeros(QString digits) {
    int end = digits.size();
    while (end > 1 && digits.at(end - 1) == QLatin1Char('0'))
        --end;
    digits.truncate(end);
    return digits;
}

constexpr int kShortPlaces = 6;

// whole / 10^places written out: the whole part, then the separator and the decimals if any.
QString shortText(qint64 whole, int places, QChar separator) {
    const bool negative = whole < 0;
    qint64 rest = negative ? -whole : whole;
    QChar digits[24];
    int start = 24;
    for (int i = 0; i < places; ++i) {
        digits[--start] = QLatin1Char(char('0' + rest % 10));
        rest /= 10;
    }
    if (places > 0)
        digits[--start] = separator;
    do {
        digits[--start] = QLatin1Char(char('0' + rest % 10));
        rest /= 10;
    } while (rest > 0);
    if (negative)
        digits[--start] = QLatin1Char('-');
    return QString(digits + start, 24 - start);
}

// std::nearbyint of a value that is not negative, without the library call: below 2^52, adding and
// taking away 2^52 leaves the nearest whole number (halves to the even one, the rounding in force);
// from 2^52 on every double is whole already. This runs a few times per amount of a refresh.
double nearestWhole(double value) {
    constexpr double kWholeFrom = 4503599627370496.0; // 2^52
    if (!(value < kWholeFrom))
        return value;
    return (value + kWholeFrom) - kWholeFrom;
}

// `digits` / 10^`decimals` with its trailing zeros dropped, as whole digits and decimals.
void dropTrailingZeros(quint64 digits, int decimals, bool negative, qint64* whole, int* places) {
    // Three at a time first: amounts have two decimals or none, tested at six.
    while (decimals >= 3 && digits % 1000 == 0) {
        digits /= 1000;
        decimals -= 3;
    }
    while (decimals > 0 && digits % 10 == 0) {
        digits /= 10;
        --decimals;
    }
    *whole = negative ? -qint64(digits) : qint64(digits);
    *places = decimals;
}

} // namespace

QString NumberText::general(double value) { return general(value, RegionalSettings::decimalSeparator()); }

bool NumberText::shortDecimal(double value, qint64* whole, int* places) {
    // Such a decimal is the only one of 15 significant digits that comes back as this double.
    const double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude))
        return false;
    // Below a billion one test at all six decimals decides: the scaled value is then within a
    // quarter of a whole number of a decimal of at most six places, so a shorter decimal shows as
    // trailing zeros, and no other decimal of 15 digits comes back as the same double.
    static_assert(kShortPlaces == 6, "one test at six decimals");
    constexpr double kMillion = 1e6;
    const double scaledSix = magnitude * kMillion;
    if (scaledSix < 1e15 - 1) {
        const double s = nearestWhole(scaledSix);
        if (!(s > 0 && s / kMillion == magnitude))
            return false;
        dropTrailingZeros(static_cast<quint64>(s), kShortPlaces, value < 0, whole, places);
        return true;
    }
    double power = 1;
    for (int p = 0; p <= kShortPlaces; ++p, power *= 10) {
        const double s = nearestWhole(magnitude * power);
        if (s >= 1e15)
            return false;
        if (s > 0 && s / power == magnitude) {
            dropTrailingZeros(static_cast<quint64>(s), p, value < 0, whole, places);
            return true;
        }
    }
    return false;
}

QString NumberText::general(double value, QChar separator) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (value == 0.0)
        return QStringLiteral("0");
    qint64 whole = 0;
    int places = 0;
    if (std::fabs(value) >= 0.00001 && shortDecimal(value, &whole, &places))
        return shortText(whole, places, separator);

    // 15 significant digits and the decimal exponent after rounding: d.dddddddddddddd e<exp>
    // QString::number is independent of the C library's locale, which Qt sets from the environment.
    const QString text = QString::number(value, 'e', kPrecision - 1);
    const bool negative = text.startsWith(QLatin1Char('-'));
    const int mantissaStart = negative ? 1 : 0;
    const int ePos = text.indexOf(QLatin1Char('e'));
    const QString digits = text.mid(mantissaStart, 1) + text.mid(mantissaStart + 2, ePos - mantissaStart - 2);
    const int exponent = text.mid(ePos + 1).toInt();
    const QString sign = negative ? QStringLiteral("-") : QString();

    const bool fixed = exponent + 1 <= kPrecision && std::fabs(value) >= 0.00001;
    if (!fixed) {
        const QString significant = withoutTrailingZeros(digits);
        QString mantissa = significant.left(1);
        if (significant.size() > 1)
            mantissa += separator + significant.mid(1);
        return sign + mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    if (exponent >= 0) {
        const QString whole = digits.left(exponent + 1);
        const QString fraction = withoutTrailingZeros(digits.mid(exponent + 1));
        if (fraction.isEmpty() || fraction == QLatin1String("0"))
            return sign + whole;
        return sign + whole + separator + fraction;
    }
    const QString fraction = withoutTrailingZeros(QString(-exponent - 1, QLatin1Char('0')) + digits);
    return sign + QLatin1Char('0') + separator + fraction;
}

bool NumberText::read(const QString& text, QChar separator, double* value) {
    // Accepted shape: [sign] digits [sep digits] [E [sign] digits], at least one digit before the exponent.
    const int n = text.size();
    int i = 0;
    QByteArray plain;
    plain.reserve(n);
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        plain += char(text[i++].unicode());
    int digits = 0;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
        plain += char(text[i++].unicode());
        ++digits;
    }
    if (i < n && text[i] == separator) {
        plain += '.';
        ++i;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            plain += char(text[i++].unicode());
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        plain += 'e';
        ++i;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
            plain += char(text[i++].unicode());
        int expDigits = 0;
        while (i < n && text[i].unicode() >= '0' && text[i].unicode() <= '9') {
            plain += char(text[i++].unicode());
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    bool ok = false;
    const double parsed = plain.toDouble(&ok); // C locale whatever the process locale is
    if (!ok || !std::isfinite(parsed))
        return false;
    *value = parsed;
    return true;
}

bool NumberText::read(const QString& text, double* value) {
    return read(text, RegionalSettings::decimalSeparator(), value);
}

qint64 NumberText::roundHalfEven(double value) { return static_cast<qint64>(std::nearbyint(value)); }
