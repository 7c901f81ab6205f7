/*
 * Builds a five-table Paradox sample ledger and the rows the converted SQLite tables must then
 * hold, both in one text form so a test can compare two string lists. `write` walks the catalogue,
 * takes each table's rows from `rowsFor` by name and hands them to `ParadoxWriter`. `expected`
 * renders those same rows field by field through `typed`, while `rowsOf` reads a converted file in
 * rowid order through SQLite's own column types. Each field becomes a type letter and a value:
 * "n:" for empty, "r:" for a double with 17 significant digits, "t:" for text, dates and times,
 * and "i:" for integers.
 */
#include "tests/paradox/ParadoxSample.h"

#include "tests/paradox/ParadoxWriter.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include <sqlite3.h>

namespace {

using Row = ParadoxWriter::Row;

// Alpha values are carried as Windows-1251 bytes in a QByteArray, the form `ParadoxWriter` stores
// as is and `typed` decodes back with the same code page.
QVariant text(const QString& t) { return ParadoxWriter::cp1251(t); }
QVariant empty() { return QVariant(); }
QVariant day(int y, int m, int d) { return QDate(y, m, d); }

// Rows follow the realizators field order. The ids 21, 22 and 25 leave gaps, and the empty values
// cover Alpha and Number fields alike.
QVector<Row> agents() {
    return {
        {21, text("Петров"), text("Иван"), text("Петрович"), text("КВ 123456789012"), text("г. Киев, ул. Крещатик, д. 1"), 1234.56, 0.0},
        {22, text("Ёлкина"), text("Алёна"), text("Сергеевна"), empty(), empty(), 0.1 + 0.2, -0.1},
        {25, text("Щербакова-Ильинская"), text("Юлия"), empty(), text("№ 7"), text("«Дом» ул. Шевченко, 5"), empty(), empty()},
    };
}

// The first value is a double, because r_id in this table is a Number field and not an Autoinc.
QVector<Row> goods() {
    return {
        {25.0, text("Хлеб"), 2.5, 15.0, 37.5},
        {21.0, text("Мыло «Детское»"), 12.345678901234567, 3.0, 37.037036703703701},
        {22.0, text("Ёршик"), 1e-7, 1.0, 1e-7},
        {21.0, text("хлеб"), empty(), 0.0, empty()},
    };
}

// The third row leaves goods, price, count and sum empty. The last row has neither date nor time.
QVector<Row> journal() {
    return {
        {21.0, day(2004, 3, 5), QTime(14, 5, 9, 750), text("Приход"), text("Хозяин"), text("Хлеб"), 2.5, 15.0, 37.5},
        {21.0, day(1999, 12, 31), QTime(0, 0, 0), text("Уход"), text("Ёлкина А.С."), text("Мыло «Детское»"), 12.345678901234567, 1.0, 12.345678901234567},
        {22.0, day(2004, 2, 29), QTime(23, 59, 59, 999), text("Переучет"), text("Ёлкина А.С."), empty(), empty(), empty(), empty()},
        {25.0, empty(), empty(), text("Возврат"), text("Хозяин"), text("Хлеб"), 2.5, 1.0, 2.5},
    };
}

QVector<Row> cash() {
    return {
        {21.0, day(2004, 3, 5), 100.0, 25.5},
        {22.0, day(2004, 3, 6), 0.0, empty()},
    };
}

QVector<Row> history() {
    return {
        {day(2004, 3, 5), 74.537036703703701},
        {day(2004, 3, 6), 0.0},
    };
}

// Any name other than the four listed falls through to the history rows, so the fifth catalogue
// table gets them.
QVector<Row> rowsFor(const QString& table) {
    if (table == QStringLiteral("realizators"))
        return agents();
    if (table == QStringLiteral("tovar"))
        return goods();
    if (table == QStringLiteral("oper"))
        return journal();
    if (table == QStringLiteral("kassa"))
        return cash();
    return history();
}

// Renders one sample value as the converted table must hold it. 0.1 + 0.2 gives
// "r:0.30000000000000004" with 17 digits, so a conversion that rounds the double fails the
// comparison. QTime(14, 5, 9, 750) gives "t:14:05:09", because the format has no milliseconds.
QString typed(const QVariant& value, const FieldDef& field) {
    if (value.isNull())
        return QStringLiteral("n:");
    switch (field.type) {
    case FieldType::Alpha:
    {
        QStringDecoder decoder("windows-1251");
        return QStringLiteral("t:") + QString(decoder(value.toByteArray()));
    }
    case FieldType::Number:
        return QStringLiteral("r:") + QString::number(value.toDouble(), 'g', 17);
    case FieldType::Date:
        return QStringLiteral("t:") + value.toDate().toString(Qt::ISODate);
    case FieldType::Time:
        return QStringLiteral("t:") + value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case FieldType::Autoinc:
        return QStringLiteral("i:") + QString::number(value.toInt());
    }
    return QString();
}

} // namespace

// Every table is written, but the `ok && ...` short-circuit skips all writes after the first table
// the library refused.
bool ParadoxSample::write(const QString& folder, int codePage) {
    bool ok = true;
    for (const TableDef& def : Catalogue::tables()) {
        // Only the agents table gets a counter. 30 lies above the highest sample id, 25.
        const int counter = def.name == QStringLiteral("realizators") ? kAutoincCounter : 0;
        ok = ok && ParadoxWriter::write(QDir(folder).filePath(def.fileName), ParadoxWriter::ledgerFields(def),
                                        rowsFor(def.name), counter, codePage);
    }
    return ok;
}

// Iterates over the table's declared fields, not the row's size. `QVector::value` returns a null
// QVariant past the end of a short row, and that renders as "n:".
QStringList ParadoxSample::expected(const QString& table) {
    const TableDef* def = Catalogue::find(table);
    QStringList lines;
    for (const Row& row : rowsFor(table)) {
        QStringList fields;
        for (int i = 0; i < def->fields.size(); ++i)
            fields << typed(row.value(i), def->fields.at(i));
        lines << fields.join(QLatin1Char('|'));
    }
    return lines;
}

// Returns a single "cannot open" line instead of throwing, so a failed open shows up as a mismatch
// naming the path.
QStringList ParadoxSample::rowsOf(const QString& path, const QString& table) {
    QStringList lines;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed on
        // this path too.
        sqlite3_close(db);
        return {QStringLiteral("cannot open ") + path};
    }
    sqlite3_stmt* select = nullptr;
    // The table name is quoted as an identifier. Ordering by rowid gives insertion order, which is
    // the order of the sample rows.
    const QByteArray sql = "SELECT * FROM \"" + table.toUtf8() + "\" ORDER BY rowid";
    sqlite3_prepare_v2(db, sql.constData(), -1, &select, nullptr);
    // If prepare failed, `select` stays null, no row is read and an empty list comes back.
    // sqlite3_finalize accepts the null statement.
    while (select && sqlite3_step(select) == SQLITE_ROW) {
        QStringList fields;
        for (int c = 0; c < sqlite3_column_count(select); ++c) {
            switch (sqlite3_column_type(select, c)) {
            case SQLITE_NULL:
                fields << QStringLiteral("n:");
                break;
            case SQLITE_INTEGER:
                fields << QStringLiteral("i:") + QString::number(sqlite3_column_int64(select, c));
                break;
            case SQLITE_FLOAT:
                fields << QStringLiteral("r:") + QString::number(sqlite3_column_double(select, c), 'g', 17);
                break;
            // TEXT and BLOB columns both land here and are read as UTF-8 text.
            default:
                fields << QStringLiteral("t:") +
                              QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(select, c)));
            }
        }
        lines << fields.join(QLatin1Char('|'));
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return lines;
}
