/*
 * Defines the five ledger tables once, in a static vector built on first use, and gives each field
 * its SQLite declaration and a check of text against the tables' Windows-1251 code page.
 * createStatements turns a table definition into CREATE TABLE and CREATE INDEX text. find and
 * fieldIndex look tables and fields up by name without regard to letter case. The vector is const
 * after construction, so the pointers find returns stay valid for the whole run.
 */
#include "platform/engine/Catalogue.h"

#include <QStringList>

#include <algorithm>

namespace {

// The characters of Windows-1251 above ASCII other than the Cyrillic letters А-я (U+0410-U+044F);
// 0x98 is unassigned.
const char32_t kWindows1251Extra[] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4,
    0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0,
    0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458,
    0x0405, 0x0455, 0x0457,
};

// ASCII and the contiguous Cyrillic block are tested by range; every other character takes a
// linear search of the extra table.
bool inWindows1251(char32_t c) {
    if (c < 0x80 || (c >= 0x0410 && c <= 0x044F))
        return true;
    return std::find(std::begin(kWindows1251Extra), std::end(kWindows1251Extra), c) != std::end(kWindows1251Extra);
}

} // namespace

QString FieldDef::declaredType() const {
    switch (type) {
    case FieldType::Alpha:
        return QStringLiteral("VARCHAR(%1)").arg(width);
    case FieldType::Number:
        return QStringLiteral("REAL");
    case FieldType::Date:
        return QStringLiteral("DATE_TEXT");
    case FieldType::Time:
        return QStringLiteral("TIME_TEXT");
    case FieldType::Autoinc:
        return QStringLiteral("INTEGER");
    }
    return QString();
}

QString FieldDef::alphaFault(const QString& text) const {
    int characters = 0;
    // characters counts code points: a surrogate pair advances i twice but counts once, so the
    // width check below counts characters, not UTF-16 units.
    for (int i = 0; i < text.size(); ++i, ++characters) {
        const QChar c = text.at(i);
        char32_t code = c.unicode();
        QString shown(c);
        // Only a well-formed pair is combined. A lone surrogate keeps its own unit value, which
        // the code-page test refuses, and it is shown as "?".
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text.at(i + 1));
            shown = text.mid(i, 2);
            ++i;
        } else if (c.isSurrogate()) {
            shown = QStringLiteral("?");
        }
        // The first character outside the code page ends the check before the width is looked at.
        // Its code is printed as at least four upper-case hex digits: 0xE9 gives "00E9" and
        // 0x1F600 gives "1F600".
        if (!inWindows1251(code))
            return QStringLiteral("содержит символ «%1» (U+%2), которого нет в кодировке Windows-1251 таблиц")
                .arg(shown, QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper());
    }
    // Example: width 8 and "ABCDEFGHI" count 9 characters, one over the width.
    if (characters > width)
        return QStringLiteral("длиннее %1 символов").arg(width);
    return QString();
}

int TableDef::fieldIndex(const QString& fieldName) const {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QStringList TableDef::createStatements() const {
    QStringList columns;
    for (const FieldDef& field : fields) {
        // Field names are double-quoted identifiers. The Autoinc field becomes INTEGER PRIMARY KEY
        // AUTOINCREMENT, so it is the table's row id.
        QString column = QStringLiteral("\"%1\" %2").arg(field.name, field.declaredType());
        if (field.type == FieldType::Autoinc)
            column += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        columns << column;
    }
    QStringList statements{QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(name, columns.join(QStringLiteral(", ")))};
    for (const QString& field : indexedFields)
        statements << QStringLiteral("CREATE INDEX \"%1_%2\" ON \"%1\" (\"%2\")").arg(name, field);
    return statements;
}

namespace {

// Builders for the table list below; Number, Date and Time fields carry width 0.
FieldDef alpha(const char* name, int width) { return {QString::fromLatin1(name), FieldType::Alpha, width}; }
FieldDef number(const char* name) { return {QString::fromLatin1(name), FieldType::Number, 0}; }
FieldDef date(const char* name) { return {QString::fromLatin1(name), FieldType::Date, 0}; }
FieldDef time(const char* name) { return {QString::fromLatin1(name), FieldType::Time, 0}; }

QVector<TableDef> makeTables() {
    return {
        {QStringLiteral("realizators"), QStringLiteral("realizators.db"), QStringLiteral("main"),
         {{QStringLiteral("R_id"), FieldType::Autoinc, 0}, alpha("R_fam", 20), alpha("R_name", 15),
          alpha("R_otch", 20), alpha("R_pasport", 15), alpha("R_adres", 50), number("Ostatok"), number("Dolg")},
         {}},
        {QStringLiteral("tovar"), QStringLiteral("tovar.db"), QStringLiteral("tovar"),
         {number("R_id"), alpha("T_name", 20), number("T_price"), number("T_col"), number("T_summ")},
         {QStringLiteral("R_id")}},
        {QStringLiteral("oper"), QStringLiteral("oper.db"), QStringLiteral("oper"),
         {number("R_id"), date("O_date"), time("O_time"), alpha("O_name", 8), alpha("O_komu", 25),
          alpha("T_name", 20), number("T_price"), number("T_col"), number("T_summ")},
         {QStringLiteral("R_id")}},
        {QStringLiteral("kassa"), QStringLiteral("kassa.db"), QStringLiteral("kassa"),
         {number("R_id"), date("K_date"), number("K_summ"), number("Zp")},
         {QStringLiteral("R_id")}},
        {QStringLiteral("info"), QStringLiteral("info.db"), QStringLiteral("info"),
         {date("I_date"), number("I_summ")},
         {QStringLiteral("I_date")}},
    };
}

} // namespace

const QVector<TableDef>& Catalogue::tables() {
    // A function-local static, so the list is built once, on the first call, with initialisation
    // safe across threads as the language guarantees.
    static const QVector<TableDef> all = makeTables();
    return all;
}

const TableDef* Catalogue::find(const QString& name) {
    for (const TableDef& table : tables()) {
        // The address of the element inside the static vector, not of a copy.
        if (table.name.compare(name, Qt::CaseInsensitive) == 0)
            return &table;
    }
    return nullptr;
}
