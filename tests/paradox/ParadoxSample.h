// The owner's ledger as the old program left it, written as five Paradox tables: every field type,
// Cyrillic texts (ё, Ё, «», №, a text filling its whole width), empty fields of every type, a time
// with milliseconds, a recount row without goods, doubles that have no short decimal form, agents
// whose ids have gaps and an Autoinc counter above the highest id. Beside it, the rows the converted
// tables must hold, field by field.
#pragma once

#include <QString>
#include <QStringList>

class ParadoxSample {
public:
    static constexpr int kAutoincCounter = 30;
    // Writes the five tables into `folder` with `codePage` in their headers; false when the library
    // refused.
    static bool write(const QString& folder, int codePage = 1252);
    // The rows of `table` as the converted file must hold them: fields joined by "|", each as
    // SQLite's type letter and value ("t:Петров", "r:12.5", "n:" for an empty field).
    static QStringList expected(const QString& table);
    // The same form read from a converted table file.
    static QStringList rowsOf(const QString& path, const QString& table);
};
