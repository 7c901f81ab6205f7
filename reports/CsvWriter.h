// A table as a spreadsheet opens it: UTF-8 text behind a byte-order mark (so that Cyrillic opens
// right), fields separated by semicolons, lines ended by CR LF, and a field that holds a semicolon,
// a double quote or a line break set in double quotes with its own quotes doubled. The cells are
// already the texts the program shows (regional date pattern and decimal separator).
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVector>

class CsvWriter {
public:
    struct Table {
        QStringList header;
        QVector<QStringList> rows;
    };

    static QByteArray bytes(const Table& table);
    static QString field(const QString& text);
};
