// Journals that a cut-off run leaves beside the table files and that the engine will never use again:
// a table's "-journal" that is not hot (empty, or with its header never written or zeroed), and the
// main table's super-journals ("realizators.db-mj…", written for a commit over several tables) that no
// table's journal names any more.
//
// Removed only while every table is held locked exclusively by this sweep: then no program is in a
// transaction on them, and SQLite, taking the locks, has already rolled back every hot journal (a hot
// journal holds the only record of how to undo a half-written commit: it is never deleted here).
#pragma once

#include <QString>
#include <QStringList>

class StaleJournals {
public:
    // Sweeps `folder` (the table files found without regard to letter case); returns the paths
    // removed. Does nothing when a table is missing, damaged or in use.
    static QStringList remove(const QString& folder);
};
