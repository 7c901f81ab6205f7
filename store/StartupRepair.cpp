#include "store/StartupRepair.h"

#include "platform/FileNames.h"
#include "platform/WholeFile.h"
#include "platform/engine/Catalogue.h"
#include "platform/engine/StaleJournals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString at(const QString& folder, const QString& relative) {
    return folder + relative;
}

bool exists(const QString& path) {
    return QFileInfo::exists(path);
}

} // namespace

bool StartupRepair::writeMarker(const QString& path, const QByteArray& step, QString* failure) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QString reason = WholeFile::write(path, step);
    if (failure)
        *failure = reason;
    return reason.isEmpty();
}

void StartupRepair::syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

int StartupRepair::tablesIn(const QString& folder) {
    int count = 0;
    for (const TableDef& table : Catalogue::tables()) {
        if (QFileInfo(FileNames::resolve(folder, table.fileName)).isFile())
            ++count;
    }
    return count;
}

bool StartupRepair::anyTableMissing(const QString& folder) {
    return tablesIn(folder) < int(Catalogue::tables().size());
}

// A rename replaces the table in one step, so the folder never lacks it.
bool StartupRepair::moveTablesOver(const QString& from, const QString& folder) {
    for (const TableDef& table : Catalogue::tables()) {
        const QString source = FileNames::resolve(from, table.fileName);
        if (!QFileInfo(source).isFile())
            continue;
        const QString target = FileNames::resolve(folder, table.fileName);
        if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
            return false;
    }
    syncFolder(folder);
    return true;
}

bool StartupRepair::finishUndo(const QString& folder) {
    if (!moveTablesOver(at(folder, undoFolder()), folder))
        return false;
    QDir(at(folder, undoFolder())).removeRecursively();
    QFile::remove(at(folder, undoMarker()));
    return true;
}

bool StartupRepair::finishRestore(const QString& folder, bool* forward) {
    *forward = tablesIn(at(folder, restoreNew())) == 0;
    // Rolling back leaves restore.new untouched until the marker is gone, so a rollback cut off in its
    // turn is taken up again the same way.
    if (!*forward && !moveTablesOver(at(folder, restoreOld()), folder))
        return false;
    QFile::remove(at(folder, restoreMarker()));
    QDir(at(folder, restoreNew())).removeRecursively();
    QDir(at(folder, restoreOld())).removeRecursively();
    return true;
}

// Without the marker, an undo of the older kind (delete every table, then move every copy back) cut off
// leaves a folder lacking tables and a copy for each of them: all five copies when it ended between
// the deletes and the moves, or just the copies not yet moved back when it ended among the moves
// (then no table is both in the folder and among the copies). Either way the copies are the rest of
// one state, and moving them back finishes the undo.
bool StartupRepair::olderUndoCutOff(const QString& folder) {
    const QString copies = at(folder, undoFolder());
    if (!anyTableMissing(folder) || tablesIn(copies) == 0)
        return false;
    if (!anyTableMissing(copies))
        return true;
    for (const TableDef& table : Catalogue::tables()) {
        const bool inFolder = QFileInfo(FileNames::resolve(folder, table.fileName)).isFile();
        const bool copied = QFileInfo(FileNames::resolve(copies, table.fileName)).isFile();
        if (inFolder == copied)
            return false;
    }
    return true;
}

bool StartupRepair::repairUndo(const QString& folder, QStringList* told) {
    const bool marked = exists(at(folder, undoMarker()));
    const bool unmarked = !marked && olderUndoCutOff(folder);
    if (marked || unmarked) {
        if (!finishUndo(folder))
            return false;
        told->append(QStringLiteral("Отмена последней операции была прервана и теперь завершена: "
                                    "таблицы возвращены к состоянию до этой операции."));
    }
    // A snapshot taken for an operation that never committed is of no use after a restart.
    QDir(at(folder, undoStaging())).removeRecursively();
    return true;
}

bool StartupRepair::repairRestore(const QString& folder, QStringList* told) {
    const QString fresh = at(folder, restoreNew());
    const QString aside = at(folder, restoreOld());
    const bool marked = exists(at(folder, restoreMarker()));
    // An older restore kept no marker: tables missing while the set before it waits aside.
    const bool unmarked = !marked && anyTableMissing(folder) && tablesIn(aside) > 0 && tablesIn(fresh) > 0;
    if (marked || unmarked) {
        bool forward = false;
        if (!finishRestore(folder, &forward))
            return false;
        told->append(forward
                         ? QStringLiteral("Восстановление из архива было прервано после замены всех таблиц "
                                          "и теперь завершено.")
                         : QStringLiteral("Восстановление из архива было прервано и отменено: "
                                          "таблицы остались такими, какими были до него."));
        return true;
    }
    // Without the marker the swap never began: the tables in the folder are the current ones.
    QDir(fresh).removeRecursively();
    QDir(aside).removeRecursively();
    return true;
}

void StartupRepair::repairArchiver(const QString& folder, QStringList* told) {
    const QString running = FileNames::resolve(folder, QStringLiteral("bcp.exe"));
    if (!QFileInfo(running).isFile())
        return;
    if (QFileInfo(FileNames::resolve(folder, QStringLiteral("bcp.dll"))).isFile()) {
        QFile::remove(running);
        return;
    }
    if (QFile::rename(running, folder + QStringLiteral("bcp.dll")))
        told->append(
            QStringLiteral("Резервное копирование было прервано: архиватор bcp.dll возвращен на место."));
}

void StartupRepair::removeLeftovers(const QString& folder) {
    for (const char* batch : {"backup.bat", "makeundo.bat", "undo.bat"})
        QFile::remove(FileNames::resolve(folder, QLatin1String(batch)));
    // The archiver's unfinished archives carry a temporary name and never the final one.
    QDir backup(at(folder, QStringLiteral("backup")));
    for (const QString& name : backup.entryList({QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden))
        backup.remove(name);
    removeStaleFiles(folder);
}

// Whole-file writes cut off leave their temporary files, and commits cut off their journals; what
// no running program holds is of no use to anyone.
void StartupRepair::removeStaleFiles(const QString& folder) {
    QStringList names{QStringLiteral("Zelmar.ini"), QStringLiteral("Zelmar.exe"), QStringLiteral("Uninstall.exe"),
                      QStringLiteral("Zelmar.chm"), QStringLiteral("bcp.dll"),    QStringLiteral("cmd.exe"),
                      QStringLiteral("backup.bat"), QStringLiteral("makeundo.bat"), QStringLiteral("undo.bat"),
                      QStringLiteral("del.bat")};
    for (const TableDef& table : Catalogue::tables())
        names << table.fileName;
    WholeFile::removeStale(folder, names);
    WholeFile::removeStale(at(folder, QStringLiteral("backup")),
                           {QFileInfo(undoMarker()).fileName(), QFileInfo(restoreMarker()).fileName()});
    StaleJournals::remove(folder);
}

bool StartupRepair::unfinished(const QString& folder) {
    return exists(at(folder, undoMarker())) || exists(at(folder, restoreMarker()));
}

QStringList StartupRepair::run(const QString& folder) {
    QStringList told;
    repairArchiver(folder, &told);
    repairRestore(folder, &told);
    repairUndo(folder, &told);
    removeLeftovers(folder);
    return told;
}
