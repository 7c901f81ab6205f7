/*
 * Writes Paradox table files through pxlib for the converter's tests. `ledgerFields` turns
 * catalogue field definitions into pxlib type codes and byte widths. `write` creates the file,
 * sets the Autoinc counter and the code page, then builds one zero-filled record buffer per row.
 * `putValue` fills each field at an offset found by summing the earlier widths, and the record is
 * appended. A null value leaves its bytes zero, which is the empty field. The list overload feeds
 * the generator overload, which asks for rows one at a time.
 */
#include "tests/paradox/ParadoxWriter.h"

extern "C" {
#include <paradox.h>
}

#include <QFile>
#include <QStringEncoder>

#include <cstring>

namespace {

// A date is stored as its pxlib serial day number minus this constant.
constexpr long kSerialDayOfDayZero = 1721425;

// A type outside the five cases is declared as Alpha.
int typeCode(FieldType type) {
    switch (type) {
    case FieldType::Alpha:
        return pxfAlpha;
    case FieldType::Number:
        return pxfNumber;
    case FieldType::Date:
        return pxfDate;
    case FieldType::Time:
        return pxfTime;
    case FieldType::Autoinc:
        return pxfAutoInc;
    }
    return pxfAlpha;
}

// The widths must match the byte sizes `putValue` writes: 8 for a double, 4 for the long-based
// Date, Time and Autoinc. For Alpha, the catalogue width is used.
int widthOf(const FieldDef& field) {
    switch (field.type) {
    case FieldType::Alpha:
        return field.width;
    case FieldType::Number:
        return 8;
    default:
        return 4;
    }
}

// `at` points at the field's first byte inside the record, and `field.width` bounds what the
// library writes there.
void putValue(pxdoc_t* doc, char* at, const ParadoxWriter::Field& field, const QVariant& value) {
    if (value.isNull())
        return; // the record was zeroed: an empty field
    switch (field.type) {
    case pxfAlpha: {
        QByteArray bytes = value.toByteArray();
        PX_put_data_alpha(doc, at, field.width, bytes.data());
        break;
    }
    case pxfNumber:
        PX_put_data_double(doc, at, field.width, value.toDouble());
        break;
    case pxfDate: {
        const QDate d = value.toDate();
        PX_put_data_long(doc, at, 4, int(PX_GregorianToSdn(d.year(), d.month(), d.day()) - kSerialDayOfDayZero));
        break;
    }
    case pxfTime:
        // Milliseconds are kept: 14:05:09.750 is stored as 50709750.
        PX_put_data_long(doc, at, 4, value.toTime().msecsSinceStartOfDay());
        break;
    case pxfAutoInc:
    // pxfLong never comes from `ledgerFields`, but a test's own layout can declare it.
    case pxfLong:
        PX_put_data_long(doc, at, 4, value.toInt());
        break;
    default:
        break;
    }
}

} // namespace

QByteArray ParadoxWriter::cp1251(const QString& text) {
    QStringEncoder encoder("windows-1251");
    return encoder(text);
}

QVector<ParadoxWriter::Field> ParadoxWriter::ledgerFields(const TableDef& table) {
    QVector<Field> fields;
    for (const FieldDef& f : table.fields)
        fields.append({f.name.toLatin1(), typeCode(f.type), widthOf(f)});
    return fields;
}

bool ParadoxWriter::write(const QString& path, const QVector<Field>& fields, const QVector<Row>& rows,
                          int autoincCounter, int codePage) {
    // The lambda captures `rows` by reference, which holds because the generator overload uses it
    // only during this call.
    return write(path, fields, rows.size(), [&rows](int i) { return rows.at(i); }, autoincCounter, codePage);
}

bool ParadoxWriter::write(const QString& path, const QVector<Field>& fields, int count,
                          const std::function<Row(int)>& rowAt, int autoincCounter, int codePage) {
    // Removing the file first keeps the result independent of what an earlier run left at the
    // path.
    QFile::remove(path);
    pxdoc_t* doc = PX_new();
    // The library owns the field list from here on and frees it with the document.
    auto* list = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * size_t(fields.size()), "fields"));
    for (int i = 0; i < fields.size(); ++i) {
        list[i].px_fname = PX_strdup(doc, fields[i].name.constData());
        list[i].px_ftype = char(fields[i].type);
        list[i].px_flen = fields[i].width;
        // No decimal count is declared for any field.
        list[i].px_fdc = 0;
    }
    if (PX_create_file(doc, list, fields.size(), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        return false;
    }
    // The counter goes into the header with the next header the library writes.
    doc->px_head->px_autoinc = autoincCounter;
    // The code page goes in through PX_set_value, which takes a float.
    PX_set_value(doc, "codepage", float(codePage));
    const int size = PX_get_recordsize(doc);
    QByteArray record(size, '\0');
    bool ok = true;
    for (int n = 0; n < count && ok; ++n) {
        const Row row = rowAt(n);
        // The buffer is zeroed again for every row, so a null field or a short Alpha text shows no
        // bytes from the row before.
        record.fill('\0');
        int offset = 0;
        for (int i = 0; i < fields.size(); ++i) {
            // A row shorter than the field list leaves the remaining fields empty.
            putValue(doc, record.data() + offset, fields[i], i < row.size() ? row[i] : QVariant());
            // Offsets are the running sum of the widths. A Number at 0 followed by an Alpha(20)
            // puts the next field at 28.
            offset += fields[i].width;
        }
        // Once a record is refused, `ok` stops the loop, and the remaining rows are not asked for.
        ok = ok && PX_put_record(doc, record.data()) >= 0;
    }
    PX_close(doc);
    PX_delete(doc);
    return ok;
}
