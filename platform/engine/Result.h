// The result of a SELECT: its fields in result order, each with the caption and visible flag a grid
// shows, and the values column by column as SQLite gave them: numbers as doubles, texts as their
// UTF-8 bytes one after another in one buffer per column. A value becomes a QString, a QDate or a
// QTime only when it is read, so a result costs little more than the rows themselves.
#pragma once

#include "platform/engine/Catalogue.h"

#include <QString>
#include <QVector>

#include <string>
#include <vector>

struct ResultField {
    QString name; // as the engine reports it: the stored spelling, or "SUM OF t_summ"
    FieldType type;
    int width;
    QString caption; // the grid's column title; the name until a window sets it
    bool visible = true;
};

struct ResultColumn {
    std::vector<double> numbers; // Number and Autoinc fields
    // Alpha fields, Date as ISO "YYYY-MM-DD", Time as "HH:MM:SS": row r's bytes run from ends[r - 1]
    // (0 for the first row) to ends[r].
    std::string bytes;
    std::vector<unsigned> ends;
    std::vector<unsigned char> nulls; // 1 where the field is empty

    const char* textData(int row) const { return bytes.data() + (row == 0 ? 0 : ends[row - 1]); }
    int textSize(int row) const { return int(ends[row] - (row == 0 ? 0 : ends[row - 1])); }
    QString text(int row) const { return QString::fromUtf8(textData(row), textSize(row)); }
    void appendText(const char* data, int size) {
        if (size > 0)
            bytes.append(data, size_t(size));
        ends.push_back(unsigned(bytes.size()));
    }
};

struct Result {
    QVector<ResultField> fields;
    QVector<ResultColumn> columns;
    int rowCount = 0;

    void clear() {
        fields.clear();
        columns.clear();
        rowCount = 0;
    }
};
