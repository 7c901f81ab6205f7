// Putting the program folder right after file-level work on the tables was cut off (the program, the
// command interpreter or the archiver ended, the power went): run at start before the table check, and
// by the undo and the restore themselves when their own step did not finish.
//
// Invariant kept by the undo, the restore and the backup, which this repair relies on: at every
// instant one complete set of the five tables of one state exists in one place.
// - The undo writes the marker backup/undo.step, then moves each copy of backup/undo over its table
//   (never deleting a table first), then removes backup/undo and the marker. With the marker present
//   the copies left in backup/undo are the rest of the state before the operation: the undo is
//   finished by moving them over their tables.
// - The restore extracts the archive into backup/restore.new, checks it, keeps the current tables in
//   backup/restore.old, writes the marker backup/restore.step, and only then moves each new table over
//   its current one. Cut off with new tables still waiting, it is rolled back from restore.old; with
//   every new table in place it is finished.
// - The backup renames the archiver bcp.dll to bcp.exe while it runs; a bcp.exe left behind goes back
//   to its name, and backup.bat and the archiver's temporary files go.
#pragma once

#include <QString>
#include <QStringList>

class StartupRepair {
public:
    // Repairs the folder (ending in '/'); returns one sentence per repair that changed ledger files or
    // the archiver, for the user to be told once. Leftovers that change nothing (a half-made snapshot,
    // an extraction never used, a batch file) are removed without a word.
    static QStringList run(const QString& folder);

    // True while a marker is left: the repair could not finish, and the program must not run on the
    // folder (its copies would be cleared away as a leftover snapshot).
    static bool unfinished(const QString& folder);

    // Finishes an undo whose marker is present: false when a copy could not be moved (the marker stays,
    // so the next start tries again).
    static bool finishUndo(const QString& folder);
    // Ends a restore whose marker is present, forward when every new table is in place, else back to
    // the tables before it. `forward` tells which. False when a table could not be moved back.
    static bool finishRestore(const QString& folder, bool* forward);

    // The marker files and folders the steps use, relative to the program folder.
    static QString undoMarker() { return QStringLiteral("backup/undo.step"); }
    static QString restoreMarker() { return QStringLiteral("backup/restore.step"); }
    static QString undoFolder() { return QStringLiteral("backup/undo"); }
    static QString undoStaging() { return QStringLiteral("backup/undo.new"); }
    static QString restoreNew() { return QStringLiteral("backup/restore.new"); }
    static QString restoreOld() { return QStringLiteral("backup/restore.old"); }

    // Writes a marker file whole (its text names the step) and makes its name durable; false, with the
    // system's reason in `failure` when given, when it cannot be written.
    static bool writeMarker(const QString& path, const QByteArray& step, QString* failure = nullptr);
    // Flushes a folder's entries (renames into it) to disk, so that after a power cut the files stand
    // where the steps put them; failures are ignored.
    static void syncFolder(const QString& folder);

private:
    static bool repairUndo(const QString& folder, QStringList* told);
    static bool repairRestore(const QString& folder, QStringList* told);
    static void repairArchiver(const QString& folder, QStringList* told);
    static void removeLeftovers(const QString& folder);
    static bool olderUndoCutOff(const QString& folder);
    static void removeStaleFiles(const QString& folder);
    // Moves every table file of `from` over its namesake in `folder`; false at the first that fails.
    static bool moveTablesOver(const QString& from, const QString& folder);
    static int tablesIn(const QString& folder);
    static bool anyTableMissing(const QString& folder);
};
