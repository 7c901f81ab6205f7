// The result of a SELECT: its fields in result order, each with the caption and visible flag a grid
// shows, and the values column by column as SQLite gave them: numbers as doubles, texts as their
// UTF-8 bytes one after another in one buffer per column. A value becomes a QString, a QDate or a
// QTime only when it is read, so a result costs little more than the rows themselves.
#pragma once

#include "platform/engine/Catalogue.h"

#include <QString>
#include <QVector>

#include <cstring>
#include <memory>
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
    // (0 for the first row) to ends[r] in `bytes`, which has room for `room`; the room beyond
    // ends.back() is not written until a value needs it, so it takes no memory of the machine.
    std::unique_ptr<char[]> bytes;
    size_t room = 0;
    std::vector<unsigned> ends;
    // 1 where the field is empty; it runs only to the last empty field, so a column without one
    // costs nothing here.
    std::vector<unsigned char> nulls;

    ResultColumn() = default;
    ResultColumn(const ResultColumn& other) : numbers(other.numbers), ends(other.ends), nulls(other.nulls) {
        room = used();
        if (room > 0) {
            bytes.reset(new char[room]);
            std::memcpy(bytes.get(), other.bytes.get(), room);
        }
    }
    ResultColumn(ResultColumn&& other) noexcept
        : numbers(std::move(other.numbers)), bytes(std::move(other.bytes)), room(other.room),
          ends(std::move(other.ends)), nulls(std::move(other.nulls)) {
        other.room = 0;
        other.ends.clear();
    }
    ResultColumn& operator=(ResultColumn other) noexcept {
        numbers.swap(other.numbers);
        bytes.swap(other.bytes);
        std::swap(room, other.room);
        ends.swap(other.ends);
        nulls.swap(other.nulls);
        return *this;
    }

    bool isNull(int row) const { return size_t(row) < nulls.size() && nulls[size_t(row)] != 0; }
    void setNull(int row) {
        if (nulls.size() <= size_t(row))
            nulls.resize(size_t(row) + 1, 0);
        nulls[size_t(row)] = 1;
    }

    const char* textData(int row) const { return bytes.get() + (row == 0 ? 0 : ends[row - 1]); }
    int textSize(int row) const { return int(ends[row] - (row == 0 ? 0 : ends[row - 1])); }
    QString text(int row) const { return QString::fromUtf8(textData(row), textSize(row)); }
    // Empties the column; the room stays for the next result unless it is large.
    void clear() {
        constexpr size_t kKeptBytes = 1 << 20;
        constexpr size_t kKeptRows = 1 << 16;
        if (room > kKeptBytes) {
            bytes.reset();
            room = 0;
        }
        if (numbers.capacity() > kKeptRows || ends.capacity() > kKeptRows || nulls.capacity() > kKeptRows) {
            std::vector<double>().swap(numbers);
            std::vector<unsigned>().swap(ends);
            std::vector<unsigned char>().swap(nulls);
        }
        numbers.clear();
        ends.clear();
        nulls.clear();
    }
    // Room for `rows` values and, for text, `textBytes` bytes of them.
    void reserve(bool numeric, int rows, size_t textBytes) {
        if (numeric) {
            numbers.reserve(size_t(rows));
            return;
        }
        ends.reserve(size_t(rows));
        if (room < textBytes)
            grow(textBytes);
    }
    void appendText(const char* data, int size) {
        const size_t at = used();
        if (size > 0) {
            if (room < at + size_t(size))
                grow(2 * (at + size_t(size)));
            copyShort(bytes.get() + at, data, size_t(size));
        }
        ends.push_back(unsigned(at + size_t(size)));
    }

private:
    size_t used() const { return ends.empty() ? 0 : ends.back(); }
    // Moves the bytes in use into a block of `size`; the rest of it stays unwritten.
    void grow(size_t size) {
        std::unique_ptr<char[]> larger(new char[size]);
        if (used() > 0)
            std::memcpy(larger.get(), bytes.get(), used());
        bytes = std::move(larger);
        room = size;
    }
    // A field's few bytes copied in words. The C library's copy is tuned for large blocks: called once
    // per field it cost more than SQLite's own reading of the row.
    static void copyShort(char* to, const char* from, size_t size) {
        while (size >= 8) {
            __builtin_memcpy(to, from, 8);
            to += 8;
            from += 8;
            size -= 8;
        }
        if (size & 4) {
            __builtin_memcpy(to, from, 4);
            to += 4;
            from += 4;
        }
        if (size & 2) {
            __builtin_memcpy(to, from, 2);
            to += 2;
            from += 2;
        }
        if (size & 1)
            *to = *from;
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
    // No rows; the columns keep their room for the next result.
    void empty() {
        for (ResultColumn& column : columns)
            column.clear();
        rowCount = 0;
    }
};
