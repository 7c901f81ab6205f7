/*
 * Builds the file bytes: the byte-order mark, then the header line and one line per row, each cell
 * passed through field().
 */
#include "reports/CsvWriter.h"

namespace {

QByteArray line(const QStringList& cells) {
    QStringList fields;
    fields.reserve(cells.size());
    for (const QString& cell : cells)
        fields.append(CsvWriter::field(cell));
    return fields.join(QLatin1Char(';')).toUtf8() + "\r\n";
}

} // namespace

QByteArray CsvWriter::bytes(const Table& table) {
    QByteArray out("\xEF\xBB\xBF");
    out += line(table.header);
    for (const QStringList& row : table.rows)
        out += line(row);
    return out;
}

QString CsvWriter::field(const QString& text) {
    // A field without any of these four characters goes out as it is. With one of them, a"b
    // becomes "a""b".
    const bool quoted = text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('"')) ||
                        text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    if (!quoted)
        return text;
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}
