/*
 * Builds SQLite text for each kind of parsed statement from the table's schema and field
 * definitions, and records for every literal the field it targets and its parameter number.
 * translate makes one Builder per statement and dispatches on its kind. The Builder's value() is
 * the only place that numbers parameters, so the numbers follow the order in which the SQL text
 * reaches each literal, not the literal indices.
 */
#include "platform/engine/Translator.h"

namespace {

QString quoted(const QString& name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

class Builder {
public:
    // Both vectors are sized by literalCount so value() can write at any literal index. A literal
    // that no clause reaches keeps a null field pointer and parameter 0.
    Builder(const Statement& statement, const QStringList& literals) : s(statement), literals(literals) {
        out.literalFields.resize(statement.literalCount);
        out.parameters.resize(statement.literalCount);
    }

    QString tableRef() const { return quoted(s.table->schema) + QLatin1Char('.') + quoted(s.table->name); }
    const FieldDef& field(int index) const { return s.table->fields[index]; }
    QString column(int index) const { return quoted(field(index).name); }

    // The parameter for literal `index`, or NULL when it is empty.
    QString value(int index, int fieldIndex) {
        // Literals "a", "" and "b" reached in that order get parameters 1, 0 and 2: an empty
        // literal takes no number, so the ?N in the text stay consecutive.
        out.literalFields[index] = &field(fieldIndex);
        if (literals.at(index).isEmpty()) {
            out.parameters[index] = 0;
            return QStringLiteral("NULL");
        }
        out.parameters[index] = ++parameterCount;
        return QLatin1Char('?') + QString::number(parameterCount);
    }

    QString condition(const Condition& c) {
        const QString name = column(c.field);
        const bool text = field(c.field).type == FieldType::Alpha;
        const QString collate = text ? QStringLiteral(" COLLATE ZELMAR_NOCASE") : QString();
        switch (c.op) {
        case Condition::Op::Equal:
            // value() is still called so the empty literal's field and its parameter 0 are
            // recorded, although its NULL text is dropped in favour of IS NULL.
            if (literals.at(c.literal).isEmpty()) {
                value(c.literal, c.field);
                return name + QStringLiteral(" IS NULL");
            }
            return name + QStringLiteral(" = ") + value(c.literal, c.field) + collate;
        case Condition::Op::NotEqual:
            if (literals.at(c.literal).isEmpty()) {
                value(c.literal, c.field);
                return name + QStringLiteral(" IS NOT NULL");
            }
            return name + QStringLiteral(" <> ") + value(c.literal, c.field) + collate;
        case Condition::Op::Between: {
            const QString low = value(c.literal, c.field);
            const QString high = value(c.secondLiteral, c.field);
            // The collation follows the column, so SQLite applies it to both bounds. The low
            // literal is numbered before the high one.
            return name + collate + QStringLiteral(" BETWEEN ") + low + QStringLiteral(" AND ") + high;
        }
        }
        return QString();
    }

    QString where() {
        if (s.where.isEmpty())
            return QString();
        QStringList parts;
        for (const Condition& c : s.where)
            parts << condition(c);
        return QStringLiteral(" WHERE ") + parts.join(QStringLiteral(" AND "));
    }

    QString orderKeys() const {
        QStringList keys;
        for (const OrderKey& key : s.order) {
            QString k = column(key.field);
            if (field(key.field).type == FieldType::Alpha)
                k += QStringLiteral(" COLLATE ZELMAR_ORDER");
            if (key.descending)
                k += QStringLiteral(" DESC");
            keys << k;
        }
        return keys.join(QStringLiteral(", "));
    }

    QString select() {
        // The sum yields a single row, so no ORDER BY is added.
        if (s.sumField >= 0)
            return QStringLiteral("SELECT ZELMAR_SUM(") + column(s.sumField) + QStringLiteral(") FROM ") + tableRef() + where();
        QStringList columns;
        for (int index : s.columns)
            columns << column(index);
        const QString list = columns.join(QStringLiteral(", "));
        const QString keys = orderKeys();
        if (s.distinct) {
            // MIN(rowid) adds a zelmar_first column after the chosen fields. Sorting by it last
            // puts each group where its first row stood: rows A(1), B(2), A(3) give A, then B.
            return QStringLiteral("SELECT ") + list + QStringLiteral(", MIN(rowid) AS zelmar_first FROM ") + tableRef() +
                   where() + QStringLiteral(" GROUP BY ") + list + QStringLiteral(" ORDER BY ") +
                   (keys.isEmpty() ? QString() : keys + QStringLiteral(", ")) + QStringLiteral("zelmar_first");
        }
        // rowid closes every order, after any keys, so rows with equal keys come back in table
        // order.
        return QStringLiteral("SELECT ") + list + QStringLiteral(" FROM ") + tableRef() + where() +
               QStringLiteral(" ORDER BY ") + (keys.isEmpty() ? QString() : keys + QStringLiteral(", ")) +
               QStringLiteral("rowid");
    }

    QString insert() {
        QStringList columns, values;
        for (const Assignment& a : s.values) {
            columns << column(a.field);
            values << value(a.literal, a.field);
        }
        return QStringLiteral("INSERT INTO ") + tableRef() + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    QString update() {
        QStringList sets;
        for (const Assignment& a : s.assignments)
            sets << column(a.field) + QStringLiteral(" = ") + value(a.literal, a.field);
        // The SET values are numbered before the WHERE literals because the SET list is built
        // before where() runs.
        return QStringLiteral("UPDATE ") + tableRef() + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + where();
    }

    QString remove() { return QStringLiteral("DELETE FROM ") + tableRef() + where(); }

    Translation finish(QString sql) {
        out.sql = std::move(sql);
        return out;
    }

private:
    const Statement& s;
    const QStringList& literals;
    Translation out;
    int parameterCount = 0;
};

} // namespace

Translation Translator::translate(const Statement& statement, const QStringList& literals) {
    Builder b(statement, literals);
    switch (statement.kind) {
    case Statement::Kind::Select:
        return b.finish(b.select());
    case Statement::Kind::Insert:
        return b.finish(b.insert());
    case Statement::Kind::Update:
        return b.finish(b.update());
    case Statement::Kind::Delete:
        return b.finish(b.remove());
    }
    // A kind outside the four gives empty SQL text, with the literal vectors as sized.
    return b.finish(QString());
}
