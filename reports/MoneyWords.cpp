/*
 * Spells whole numbers and hryvnia amounts in Russian words. hryvnias rounds the amount to
 * kopecks, spells the whole part with number and picks each noun's form with plural. number splits
 * the value into groups of three digits, from trillions down. It spells each group with triple, in
 * the gender of its scale word, and follows it with that scale word in the right form.
 */
#include "reports/MoneyWords.h"

#include <QStringList>

#include <cmath>

namespace {

const char* const kOnes[] = {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"};
const char* const kTeens[] = {"десять",     "одиннадцать", "двенадцать",  "тринадцать",   "четырнадцать",
                              "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
const char* const kTens[] = {"", "", "двадцать", "тридцать", "сорок", "пятьдесят", "шестьдесят", "семьдесят",
                             "восемьдесят", "девяносто"};
const char* const kHundreds[] = {"", "сто", "двести", "триста", "четыреста", "пятьсот", "шестьсот", "семьсот",
                                 "восемьсот", "девятьсот"};

// 1 to 999 in words.
QStringList triple(int value, bool feminine) {
    // Hundreds come first, then either a teen word, which ends the group, or tens and units. A
    // value of 0 gives an empty list. With feminine, 1 and 2 become одна and две, so triple(21,
    // true) gives двадцать одна.
    QStringList words;
    if (value / 100)
        words << QString::fromUtf8(kHundreds[value / 100]);
    const int rest = value % 100;
    if (rest >= 10 && rest < 20) {
        words << QString::fromUtf8(kTeens[rest - 10]);
        return words;
    }
    if (rest / 10)
        words << QString::fromUtf8(kTens[rest / 10]);
    const int one = rest % 10;
    if (one == 1 && feminine)
        words << QStringLiteral("одна");
    else if (one == 2 && feminine)
        words << QStringLiteral("две");
    else if (one)
        words << QString::fromUtf8(kOnes[one]);
    return words;
}

} // namespace

QString MoneyWords::plural(qint64 value, const QString& one, const QString& few, const QString& many) {
    // The last two digits decide first. 111 ends in 11, so it takes many although its last digit
    // is 1; 21 takes one, 23 takes few and 25 takes many.
    const qint64 lastTwo = value % 100;
    const qint64 last = value % 10;
    if (lastTwo >= 11 && lastTwo <= 14)
        return many;
    if (last == 1)
        return one;
    if (last >= 2 && last <= 4)
        return few;
    return many;
}

QString MoneyWords::number(qint64 value, bool feminine) {
    if (value == 0)
        return QStringLiteral("ноль");
    struct Scale {
        qint64 size;
        bool feminine;
        const char* one;
        const char* few;
        const char* many;
    };
    const Scale scales[] = {{1000000000000LL, false, "триллион", "триллиона", "триллионов"},
                            {1000000000LL, false, "миллиард", "миллиарда", "миллиардов"},
                            {1000000LL, false, "миллион", "миллиона", "миллионов"},
                            {1000LL, true, "тысяча", "тысячи", "тысяч"}};
    QStringList words;
    qint64 rest = value;
    for (const Scale& scale : scales) {
        // Each scale's group of three digits. For 2021 the thousand group is 2021 / 1000 % 1000 =
        // 2, which gives две тысячи; the last group, 21, is spelled below.
        const int part = int(rest / scale.size % 1000);
        if (part == 0)
            continue;
        words << triple(part, scale.feminine)
              << plural(part, QString::fromUtf8(scale.one), QString::fromUtf8(scale.few),
                        QString::fromUtf8(scale.many));
    }
    words << triple(int(rest % 1000), feminine);
    // Drops empty words so that the join leaves no doubled blanks.
    words.removeAll(QString());
    return words.join(QLatin1Char(' '));
}

QString MoneyWords::hryvnias(double amount) {
    // Works on the rounded absolute kopecks. 3748.5 gives 374850, which is 3748 hryvnias (гривен,
    // since 48 ends in 8) and 50 копеек.
    const qint64 kopecks = qint64(std::llround(std::fabs(amount) * 100));
    const qint64 whole = kopecks / 100;
    const qint64 cents = kopecks % 100;
    QString text = number(whole, true) + QLatin1Char(' ') +
                   plural(whole, QStringLiteral("гривна"), QStringLiteral("гривны"), QStringLiteral("гривен")) +
                   QStringLiteral(" %1 ").arg(cents, 2, 10, QLatin1Char('0')) +
                   plural(cents, QStringLiteral("копейка"), QStringLiteral("копейки"), QStringLiteral("копеек"));
    // The sign is spoken only when something is left after rounding, so -0.004 rounds to 0 kopecks
    // and is read without минус.
    if (amount < 0 && kopecks != 0)
        text.prepend(QStringLiteral("минус "));
    return text;
}
