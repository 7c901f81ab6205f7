// The two ways the owner's ledger comes over from the Paradox tables of the old program:
// - at start, when the table files in the program folder are Paradox tables (recognised by their
//   header), the program asks once and carries all five over, keeping the originals in
//   backup/paradox-<date>;
// - from the menu "Файл", out of a folder holding the five files copied from the old computer, after
//   a warning; the current tables can be got back with "Отменить".
// Either way nothing changes unless all five tables convert, and the user is told how many records
// came over, or which file is wrong and why.
#pragma once

#include "paradox/ParadoxConversion.h"

#include <QString>

#include <functional>

class ParadoxImport {
public:
    // Finishes a carrying over that was cut off, then offers the conversion when the program folder
    // (ending in '/') holds Paradox tables. False when the program is to end: the answer was No, the
    // tables did not convert (the user has been told why), or a cut-off swap could not be finished.
    static bool atStart(const QString& programFolder);

    // The menu item "Перенести записи из таблиц Paradox…". True when the tables were replaced.
    static bool fromMenu();

    // Chooses the folder holding the five files; an empty text when cancelled.
    using FolderChooser = std::function<QString(const QString& startFolder)>;
    static void setFolderChooser(FolderChooser chooser);

    static QString undoDescription() { return QStringLiteral("перенос записей из таблиц Paradox"); }
    // What the user is told after a conversion.
    static QString countsText(const ParadoxCounts& counts);

private:
    static bool convertInPlace(const QString& programFolder);
};
