/*
 * Query holds a statement text, the Result of its last run on an Engine, and a current row that
 * moves forward through that result. Field reads one value of that result and converts it
 * according to the field's type. Changing the text, closing or executing empties the rows but
 * keeps the field list, and open runs the text only when the query is not already open. Field
 * names are matched without regard to case, and lookups by literal names are remembered in a small
 * ring of hits that is cleared on each open.
 */
#include "platform/engine/Query.h"

#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineError.h"

namespace {

// Day 0 of the float day count: asFloat gives 1 for 1899-12-31 and -1 for 1899-12-29.
const QDate kDayZero(1899, 12, 30);

// The value of `count` decimal digits at `text`; -1 when one of them is not a digit.
int digits(const char* text, int count) {
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

// Row -1 is the field read past the end of a result, and it is null whatever column it names.
bool Field::isNull() const { return row < 0 || query.result.columns[column].isNull(row); }

// Null reads as 0. Dates become whole days from kDayZero and times a fraction of a day, e.g.
// 06:00:00 gives 21600000 / 86400000 = 0.25.
double Field::asFloat() const {
    if (isNull())
        return 0.0;
    const ResultField& field = query.result.fields[column];
    const ResultColumn& values = query.result.columns[column];
    switch (field.type) {
    case FieldType::Number:
    case FieldType::Autoinc:
        return values.numbers[row];
    case FieldType::Date:
        return kDayZero.daysTo(asDate());
    case FieldType::Time:
        return asTime().msecsSinceStartOfDay() / 86400000.0;
    case FieldType::Alpha: {
        double value = 0;
        const QString text = values.text(row);
        // A text field converts only when NumberText::read accepts its text; otherwise the read
        // fails with an error naming the field.
        if (!NumberText::read(text, &value))
            throw EngineError(QStringLiteral("«%1» не является числом (поле %2)").arg(text, field.name));
        return value;
    }
    }
    return 0.0;
}

qint64 Field::asInteger() const { return NumberText::roundHalfEven(asFloat()); }

QString Field::asString() const {
    if (isNull())
        return QString();
    const ResultField& field = query.result.fields[column];
    const ResultColumn& values = query.result.columns[column];
    switch (field.type) {
    case FieldType::Number:
        return NumberText::general(values.numbers[row]);
    case FieldType::Autoinc:
        // Autoinc values are printed as whole numbers rather than in the general number format, so
        // 42.0 becomes "42".
        return QString::number(static_cast<qint64>(values.numbers[row]));
    case FieldType::Date:
        return RegionalSettings::formatDate(asDate());
    case FieldType::Time:
        return RegionalSettings::formatTime(asTime());
    case FieldType::Alpha:
        return values.text(row);
    }
    return QString();
}

QDate Field::asDate() const {
    const ResultField& field = query.result.fields[column];
    if (isNull() || field.type != FieldType::Date)
        return QDate();
    // The engine stores "YYYY-MM-DD"; anything else goes the long way.
    const ResultColumn& values = query.result.columns[column];
    const char* text = values.textData(row);
    // The fast path reads the ten bytes in place without building a QString. Parts that are digits
    // but out of range, such as month 13, give an invalid QDate and do not fall back.
    if (values.textSize(row) == 10 && text[4] == '-' && text[7] == '-') {
        const int year = digits(text, 4);
        const int month = digits(text + 5, 2);
        const int day = digits(text + 8, 2);
        if (year >= 0 && month >= 0 && day >= 0)
            return QDate(year, month, day);
    }
    return QDate::fromString(values.text(row), Qt::ISODate);
}

QTime Field::asTime() const {
    const ResultField& field = query.result.fields[column];
    if (isNull() || field.type != FieldType::Time)
        return QTime();
    // The engine stores "HH:MM:SS"; anything else goes the long way.
    const ResultColumn& values = query.result.columns[column];
    const char* text = values.textData(row);
    // Same fast path as for dates: an hour of 25 gives an invalid QTime, while a non-digit falls
    // through to the format parser.
    if (values.textSize(row) == 8 && text[2] == ':' && text[5] == ':') {
        const int hour = digits(text, 2);
        const int minute = digits(text + 3, 2);
        const int second = digits(text + 6, 2);
        if (hour >= 0 && minute >= 0 && second >= 0)
            return QTime(hour, minute, second);
    }
    return QTime::fromString(values.text(row), QStringLiteral("HH:mm:ss"));
}

Engine& Query::requireEngine() const {
    if (!engine)
        throw EngineError(QStringLiteral("Запрос не связан с базой данных"));
    return *engine;
}

void Query::clearSql() {
    close();
    text.clear();
}

// Lines are joined with a single blank, since a statement is one line.
void Query::addSql(const QString& line) {
    close();
    if (!text.isEmpty())
        text += QLatin1Char(' ');
    text += line;
}

void Query::setSql(const QString& statement) {
    close();
    text = statement;
}

// A second open keeps the rows already read. Only close, or a change of text, makes the next open
// run the statement again.
void Query::open() {
    if (opened)
        return;
    // The field list may change with the statement.
    for (NameHit& hit : nameHits)
        hit = NameHit();
    // If select throws, opened stays false and the hits remain cleared.
    requireEngine().select(text, &result);
    opened = true;
    current = 0;
}

// Runs the text as a change and returns the number of rows changed; the query is left closed.
int Query::execSql() {
    close();
    return requireEngine().execute(text);
}

void Query::close() {
    opened = false;
    current = 0;
    // Keep the field list (captions, visibility) of the last result until the next open.
    result.empty();
}

void Query::next() {
    // current can reach rowCount, one past the last row, which marks the end; it goes no further.
    if (current < result.rowCount)
        ++current;
}

// Clamped into the rows: row 10 in a 3-row result becomes 2, and with no rows it is 0.
void Query::moveTo(int row) {
    if (result.rowCount == 0)
        current = 0;
    else
        current = qBound(0, row, result.rowCount - 1);
}

int Query::fieldIndex(const QString& name) const {
    // Only text that lives in the program image (QStringLiteral) can be recognised by its place.
    const bool literal = !name.data_ptr().isMutable();
    // Hits compare the literal's address and length. A name built at run time is always searched
    // and never remembered.
    if (literal) {
        for (const NameHit& hit : nameHits) {
            if (hit.name == name.constData() && hit.size == name.size())
                return hit.index;
        }
    }
    const int index = findField(name);
    if (literal && index >= 0) {
        // Only names that are found are remembered, each overwriting the oldest of the kNameHits
        // entries in turn.
        nameHits[nextNameHit] = {name.constData(), name.size(), index};
        nextNameHit = (nextNameHit + 1) % kNameHits;
    }
    return index;
}

int Query::findField(const QString& name) const {
    for (int i = 0; i < result.fields.size(); ++i) {
        if (result.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A closed query finds no field, even when the name is in the field list it kept.
int Query::fieldNumber(const QString& name) const {
    const int index = fieldIndex(name);
    if (!opened || index < 0)
        throw EngineError(QStringLiteral("Поле %1 не найдено").arg(name));
    return index;
}

Field Query::fieldByName(const QString& name) const {
    const int index = fieldNumber(name);
    if (current >= result.rowCount) {
        // Reading past the end (an empty result) gives the empty field, as the windows expect.
        return Field(*this, -1, index);
    }
    return Field(*this, current, index);
}
