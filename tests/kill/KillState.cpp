#include "tests/kill/KillState.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// The order of the tables in the ledger text. Each name is both the file stem (name.db) and the
// table read from it.
const char* const kTables[] = {"realizators", "tovar", "oper", "kassa", "info"};

// One table's rows; false with `problem` set when the file is missing or damaged.
bool tableText(const QString& path, const char* table, QString* text, QString* problem) {
    // Appends to text, so on failure text may already hold rows; ledger throws the whole text away
    // in that case.
    if (!QFile::exists(path)) {
        *problem = QStringLiteral("нет таблицы %1").arg(path);
        return false;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        *problem = QStringLiteral("%1 не открывается").arg(path);
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed here
        // too.
        sqlite3_close(db);
        return false;
    }
    bool ok = true;
    sqlite3_stmt* check = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
    // check is null when prepare fails. The first result row must be exactly "ok".
    if (!check || sqlite3_step(check) != SQLITE_ROW ||
        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") != 0) {
        *problem = QStringLiteral("%1: integrity_check не ok").arg(path);
        ok = false;
    }
    sqlite3_finalize(check);
    sqlite3_stmt* rows = nullptr;
    // The table name comes only from kTables.
    const QByteArray select = QByteArray("SELECT * FROM ") + table + " ORDER BY rowid";
    if (ok && sqlite3_prepare_v2(db, select.constData(), -1, &rows, nullptr) != SQLITE_OK) {
        *problem = QStringLiteral("%1: %2").arg(path, QString::fromUtf8(sqlite3_errmsg(db)));
        ok = false;
    }
    // Rowid order makes two tables with the same rows give the same text.
    while (ok && sqlite3_step(rows) == SQLITE_ROW) {
        QStringList fields;
        for (int c = 0; c < sqlite3_column_count(rows); ++c) {
            // An o_time column is skipped in any table, whatever its case.
            if (qstricmp(sqlite3_column_name(rows, c), "o_time") == 0)
                continue;
            // A NULL column gives a null pointer, which becomes an empty field, so NULL and ''
            // print alike.
            fields << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(rows, c)));
        }
        *text += fields.join(QLatin1Char('|')) + QLatin1Char('\n');
    }
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return ok;
}

} // namespace

// Writes a "name:" header, then that table's rows, for each table. It returns an empty string at
// the first table that fails, with problem holding the reason.
QString KillState::ledger(const QString& folder, QString* problem) {
    QString text;
    for (const char* table : kTables) {
        text += QLatin1String(table) + QStringLiteral(":\n");
        if (!tableText(QDir(folder).filePath(QLatin1String(table) + QStringLiteral(".db")), table, &text,
                       problem))
            return QString();
    }
    return text;
}

namespace {

// The first column of the first row of a statement on one table file; empty when there is none.
QString firstValue(const QString& path, const char* statement) {
    sqlite3* db = nullptr;
    QString value;
    // A missing file, a failed prepare or no row all leave value empty. The handle is closed on
    // every path.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, statement, -1, &query, nullptr) == SQLITE_OK && sqlite3_step(query) == SQLITE_ROW)
            value = QString::number(sqlite3_column_double(query, 0), 'f', 2);
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return value;
}

} // namespace

QString KillState::historyProblem(const QString& folder) {
    const QString goods =
        firstValue(QDir(folder).filePath(QStringLiteral("tovar.db")), "SELECT COALESCE(SUM(t_summ), 0) FROM tovar");
    const QString history = firstValue(QDir(folder).filePath(QStringLiteral("info.db")),
                                       "SELECT i_summ FROM info ORDER BY i_date DESC LIMIT 1");
    // Both sides went through firstValue's formatting, so matching strings mean matching sums to
    // two decimals.
    if (goods == history)
        return QString();
    return QStringLiteral("the history's newest day holds %1, the goods are worth %2").arg(history, goods);
}

QStringList KillState::files(const QString& folder) {
    QStringList problems;
    const QString archiver = QDir(folder).filePath(QStringLiteral("bcp.dll"));
    // Without the archiver no archive can be checked, so this is the only problem reported.
    if (!QFile::exists(archiver)) {
        problems << QStringLiteral("нет архиватора bcp.dll");
        return problems;
    }
    // A folder that does not exist lists no archives and so adds no problems.
    for (const char* place : {"backup", "stick"}) {
        problems << archiveProblems(archiver, QDir(QDir(folder).filePath(QLatin1String(place))));
    }
    return problems;
}

QStringList KillState::archiveProblems(const QString& archiver, const QDir& backup) {
    QStringList problems;
    for (const QString& name : backup.entryList({QStringLiteral("*.bcp")}, QDir::Files)) {
        // A fresh folder for each archive, removed when scratch goes out of scope, so files from
        // one extraction never count for the next.
        QTemporaryDir scratch;
        QProcess bcp;
        bcp.setWorkingDirectory(scratch.path());
        bcp.start(archiver, {QStringLiteral("e"), QStringLiteral("-y"), QStringLiteral("-hp7304"),
                             backup.filePath(name)});
        // An archive passes only if the archiver ends within 60 seconds, exits normally with code
        // 0, and leaves exactly five .db files.
        if (!bcp.waitForFinished(60000) || bcp.exitStatus() != QProcess::NormalExit || bcp.exitCode() != 0 ||
            QDir(scratch.path()).entryList({QStringLiteral("*.db")}, QDir::Files).size() != 5)
            problems << QStringLiteral("архив %1/%2 не открывается").arg(backup.dirName(), name);
    }
    return problems;
}
