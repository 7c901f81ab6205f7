// Carrying the ledger over from the five Paradox tables of the old desktop database engine into the
// program's own tables. All five are opened and checked against the ledger's layout before anything
// is written; then each is read through pxlib record by record, in stored order, and written into a
// new table file of its own name in a folder of its own. Texts are read as Windows-1251, dates and
// times become the tables' dates and whole-second times, numbers stay the same doubles, empty fields
// stay empty, agents keep their ids and the agent counter goes on after the Paradox file's counter.
#pragma once

#include "paradox/ParadoxError.h"

#include <QString>

struct ParadoxCounts {
    int agents = 0;
    int goodsLines = 0;
    int journalRows = 0;
    int cashEntries = 0;
    int historyDays = 0;
};

struct sqlite3;
class ParadoxTable;
struct TableDef;

class ParadoxConversion {
public:
    // Writes the tables converted from `source` into `target`, a folder made afresh, each file whole
    // on the disk when this returns. ParadoxError naming the file and what is wrong with it; `target`
    // is removed again then.
    static ParadoxCounts convert(const QString& source, const QString& target);
    // The five table files in `source` that are Paradox tables, by name found without regard to
    // letter case.
    static int paradoxTablesIn(const QString& folder);

private:
    static int copyTable(ParadoxTable& table, const TableDef& def, const QString& path);
    static void copyRows(ParadoxTable& table, const TableDef& def, sqlite3* db, long long* maxId);
};
