// Putting converted tables in place of the five table files of the program folder in a way that a cut
// at any point leaves either the set before or the set after, never a mix:
// 1. the current tables are kept in backup/paradox.old (hard links where the file system allows);
// 2. the marker backup/paradox.step is written, naming where the kept tables go when all is done;
// 3. each converted table is renamed over its current one, which replaces it in one step;
// 4. the kept tables go where the marker says (a folder of their own, or away), the marker goes.
// With the marker present and converted tables still waiting the swap is rolled back from
// paradox.old; with none waiting it is finished. Without the marker nothing has been replaced.
#pragma once

#include <QString>
#include <QStringList>

class ParadoxSwap {
public:
    // Replaces the tables of `folder` (ending in '/') by those of `converted`. The tables replaced
    // are kept in `keepAs` (relative to the folder), or dropped when it is empty. Returns why it
    // failed, empty on success; after a failure the tables are those before it.
    static QString replace(const QString& folder, const QString& converted, const QString& keepAs);

    // Ends a swap that was cut off, forward or back; one sentence for the user in `told` when it
    // changed the tables. False when a table could not be moved (the marker stays for the next start).
    static bool repair(const QString& folder, QStringList* told);

    // A folder name in the backup folder not taken yet: backup/paradox-<date>, then -2, -3 ...
    static QString freeKeepFolder(const QString& folder, const QString& date);

    static QString marker() { return QStringLiteral("backup/paradox.step"); }
    static QString converted() { return QStringLiteral("backup/paradox.new"); }
    static QString aside() { return QStringLiteral("backup/paradox.old"); }

private:
    static bool keepCurrent(const QString& folder);
    static bool moveTables(const QString& from, const QString& folder);
    static bool finishForward(const QString& folder, const QString& keepAs);
    static bool rollBack(const QString& folder);
    static int tablesIn(const QString& folder);
};
