// An amount of money in Russian words, as a note writes its total beside the figures: the hryvnias in
// words, the kopecks in two figures. 3748.5 → "три тысячи семьсот сорок восемь гривен 50 копеек".
#pragma once

#include <QString>

class MoneyWords {
public:
    static QString hryvnias(double amount);
    // A whole number in words, in the gender of the noun that follows (feminine for гривна, тысяча).
    static QString number(qint64 value, bool feminine);
    // The noun's form for the number: one (1, 21), few (2-4, 22-24) or many (0, 5-20, 25...).
    static QString plural(qint64 value, const QString& one, const QString& few, const QString& many);
};
