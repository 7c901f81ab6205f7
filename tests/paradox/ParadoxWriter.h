// Test input: Paradox tables written through pxlib's own writer (PX_create_file, PX_put_record), as
// the old program's engine would have left them: the ledger's five tables with their fields, or any
// other layout a test wants, rows of Windows-1251 texts, doubles, dates, times and ids, empty fields,
// the Autoinc counter and the code page the header names.
#pragma once

#include "platform/engine/Catalogue.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVector>

#include <functional>

class ParadoxWriter {
public:
    struct Field {
        QByteArray name;
        int type; // pxfAlpha, pxfNumber, pxfDate, pxfTime, pxfAutoInc ...
        int width;
    };
    // One value per field: QByteArray (Alpha, the stored bytes), double (Number), QDate, QTime
    // (milliseconds kept), int (Autoinc); a null QVariant is the empty field.
    using Row = QVector<QVariant>;

    // The fields of a ledger table as the old engine declared them.
    static QVector<Field> ledgerFields(const TableDef& table);
    // Writes the table file; false when the library refused.
    static bool write(const QString& path, const QVector<Field>& fields, const QVector<Row>& rows,
                      int autoincCounter = 0, int codePage = 1252);
    // The same with `count` rows made one at a time by `rowAt` (for tables too large to hold).
    static bool write(const QString& path, const QVector<Field>& fields, int count, const std::function<Row(int)>& rowAt,
                      int autoincCounter = 0, int codePage = 1252);

    // Windows-1251 bytes of a text.
    static QByteArray cp1251(const QString& text);
};
