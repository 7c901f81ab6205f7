#include "platform/engine/StaleJournals.h"

#include "platform/FileNames.h"
#include "platform/engine/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {

bool run(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

QStringList tablePaths(const QString& folder) {
    QStringList paths;
    for (const TableDef& table : Catalogue::tables())
        paths << FileNames::resolve(folder, table.fileName);
    return paths;
}

QStringList superJournals(const QString& mainTable) {
    const QFileInfo main(mainTable);
    QStringList found;
    const QDir dir(main.absolutePath());
    for (const QString& name : dir.entryList({main.fileName() + QStringLiteral("-mj*")}, QDir::Files | QDir::Hidden))
        found << dir.filePath(name);
    return found;
}

bool anyJournal(const QStringList& tables) {
    for (const QString& table : tables) {
        if (QFileInfo::exists(table + QStringLiteral("-journal")))
            return true;
    }
    return !superJournals(tables.front()).isEmpty();
}

// One connection over the five files, as the program opens them, holding all five locked exclusively;
// false when a file is missing, is no table file, or is in use.
bool lockAll(sqlite3* db, const QStringList& tables) {
    for (int i = 1; i < tables.size(); ++i) {
        sqlite3_stmt* attach = nullptr;
        const QByteArray sql = "ATTACH DATABASE ?1 AS t" + QByteArray::number(i);
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &attach, nullptr) != SQLITE_OK)
            return false;
        const QByteArray path = tables[i].toUtf8();
        sqlite3_bind_text(attach, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        const int step = sqlite3_step(attach);
        sqlite3_finalize(attach);
        if (step != SQLITE_DONE)
            return false;
    }
    // Taking the locks reads each file's header: a hot journal is rolled back (and removed) by SQLite here.
    return run(db, "BEGIN EXCLUSIVE") && run(db, "SELECT count(*) FROM sqlite_master");
}

} // namespace

QStringList StaleJournals::remove(const QString& folder) {
    const QStringList tables = tablePaths(folder);
    for (const QString& table : tables) {
        if (!QFileInfo(table).isFile())
            return {};
    }
    if (!anyJournal(tables))
        return {};
    sqlite3* db = nullptr;
    QStringList removed;
    // Without SQLITE_OPEN_CREATE, for the attached files too: a table file is never created here.
    if (sqlite3_open_v2(tables.front().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) == SQLITE_OK &&
        lockAll(db, tables)) {
        // What is left now is not hot: SQLite would have played it back while locking.
        for (const QString& table : tables) {
            const QString journal = table + QStringLiteral("-journal");
            if (QFileInfo::exists(journal) && QFile::remove(journal))
                removed << journal;
        }
        // With no table's journal left, no journal names a super-journal.
        for (const QString& super : superJournals(tables.front())) {
            if (QFile::remove(super))
                removed << super;
        }
        run(db, "ROLLBACK");
    }
    sqlite3_close_v2(db);
    return removed;
}
