/*
 * Checks that a ParadoxTable's fields match a catalogue TableDef in order, name, type and stored
 * width, and throws ParadoxError at the first difference. expectedType maps the catalogue's
 * FieldType to the table's Type. storedWidth gives the bytes each type takes: Number 8; Date, Time
 * and Autoinc 4; Alpha its declared width. typeName renders both sides of a type mismatch for the
 * message.
 */
#include "paradox/ParadoxLayout.h"

namespace {

ParadoxTable::Type expectedType(FieldType type) {
    switch (type) {
    case FieldType::Alpha:
        return ParadoxTable::Type::Alpha;
    case FieldType::Number:
        return ParadoxTable::Type::Number;
    case FieldType::Date:
        return ParadoxTable::Type::Date;
    case FieldType::Time:
        return ParadoxTable::Type::Time;
    case FieldType::Autoinc:
        return ParadoxTable::Type::Autoinc;
    }
    // A FieldType value outside the listed cases maps to Other.
    return ParadoxTable::Type::Other;
}

// The bytes each type takes in a record; Alpha takes its width.
int storedWidth(const FieldDef& field) {
    switch (field.type) {
    case FieldType::Alpha:
        return field.width;
    case FieldType::Number:
        return 8;
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::Autoinc:
        return 4;
    }
    // Any other type gets 0, so it matches only a found field whose width is also 0.
    return 0;
}

} // namespace

QString ParadoxLayout::typeName(ParadoxTable::Type type, int width) {
    switch (type) {
    case ParadoxTable::Type::Alpha:
        return QStringLiteral("Alpha(%1)").arg(width);
    case ParadoxTable::Type::Number:
        return QStringLiteral("Number");
    case ParadoxTable::Type::Date:
        return QStringLiteral("Date");
    case ParadoxTable::Type::Time:
        return QStringLiteral("Time");
    case ParadoxTable::Type::Autoinc:
        return QStringLiteral("Autoinc");
    case ParadoxTable::Type::Other:
        break;
    }
    // Other has no width to show, so it gets a general wording and the width argument goes unused.
    return QStringLiteral("другого типа");
}

QString ParadoxLayout::typeName(const FieldDef& field) { return typeName(expectedType(field.type), field.width); }

void ParadoxLayout::check(const ParadoxTable& table, const TableDef& def) {
    const auto& fields = table.fields();
    // Every call throws, so the first difference ends check(); this is why fields.at(i) below can
    // follow the size test without an else.
    const auto differs = [&](const QString& what) {
        throw ParadoxError(table.fileName(), QStringLiteral("строение таблицы не то, что у таблицы %1: %2").arg(def.name, what));
    };
    // Walks the definition, not the table. With 5 defined fields and 4 in the file, i = 4 reaches
    // the "missing field" message for the fifth definition.
    for (int i = 0; i < def.fields.size(); ++i) {
        const FieldDef& wanted = def.fields.at(i);
        if (i >= fields.size())
            differs(QStringLiteral("нет поля %1").arg(wanted.name));
        const ParadoxTable::Field& found = fields.at(i);
        if (found.name.compare(wanted.name, Qt::CaseInsensitive) != 0)
            differs(QStringLiteral("на месте %1 поля %2 стоит поле %3").arg(i + 1).arg(wanted.name, found.name));
        // Type and width must both match. A definition of Alpha width 20 against a stored Alpha of
        // 30 reports "Alpha(30)" where "Alpha(20)" was wanted.
        if (found.type != expectedType(wanted.type) || found.width != storedWidth(wanted))
            differs(QStringLiteral("поле %1 имеет тип %2, а должно быть %3")
                        .arg(found.name, typeName(found.type, found.width), typeName(wanted)));
    }
    // Only the first extra field, at index def.fields.size(), is named.
    if (fields.size() > def.fields.size())
        differs(QStringLiteral("лишнее поле %1").arg(fields.at(def.fields.size()).name));
}
