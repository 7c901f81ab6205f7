// Whether a Paradox table has the layout of one of the ledger's tables: the same fields in the same
// order, each of the same type (Alpha of the same width, Number, Date, Time, Autoinc).
#pragma once

#include "paradox/ParadoxTable.h"
#include "platform/engine/Catalogue.h"

class ParadoxLayout {
public:
    // ParadoxError naming the table's file and the first difference.
    static void check(const ParadoxTable& table, const TableDef& def);
    // "Alpha(20)", "Number", ...: a field type as the user's old engine named it.
    static QString typeName(ParadoxTable::Type type, int width);
    static QString typeName(const FieldDef& field);
};
