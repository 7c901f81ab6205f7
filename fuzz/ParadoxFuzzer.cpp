// The Paradox reader of the carry-over: any bytes as a table file of the old engine. Either the file
// is refused with a ParadoxError, or every record can be read field by field to the end.
#include "fuzz/FuzzFolder.h"
#include "paradox/ParadoxError.h"
#include "paradox/ParadoxTable.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication application(*argc, *argv);
    return 0;
}

namespace {

void readField(const ParadoxTable& table, const char* record, int field, ParadoxTable::Type type) {
    bool empty = false;
    switch (type) {
    case ParadoxTable::Type::Alpha:
        table.alpha(record, field, &empty);
        break;
    case ParadoxTable::Type::Number:
        table.number(record, field, &empty);
        break;
    case ParadoxTable::Type::Date:
        table.date(record, field, &empty);
        break;
    case ParadoxTable::Type::Time:
        table.timeSeconds(record, field, &empty);
        break;
    case ParadoxTable::Type::Autoinc:
        table.autoinc(record, field, &empty);
        break;
    case ParadoxTable::Type::Other:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzFolder::write(QStringLiteral("fuzz.db"), data, size);
    if (!ParadoxTable::isParadox(path))
        return 0;
    try {
        ParadoxTable table(path, QStringLiteral("fuzz.db"));
        table.recordCount();
        table.autoincCounter();
        table.forEachRecord([&](const char* record) {
            for (int field = 0; field < table.fields().size(); ++field)
                readField(table, record, field, table.fields().at(field).type);
            return true;
        });
    } catch (const ParadoxError&) {
    }
    return 0;
}
