/*
 * Swaps the catalogue's table files in a program folder for a converted set through three paths
 * under backup: the kept copies, the converted set and a marker file. replace() copies the current
 * files aside, writes the marker, renames each converted file over its current one, then
 * finishForward() disposes of the kept copies and removes the marker. repair() runs at start: with
 * no marker it deletes the leftovers; with a marker it finishes the swap if no converted table
 * remains to move, and otherwise rolls back from the kept copies. Each folder argument must end in
 * '/', since paths are joined by plain concatenation.
 */
#include "paradox/ParadoxSwap.h"

#include "platform/FileNames.h"
#include "platform/engine/Catalogue.h"
#include "store/StartupRepair.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <unistd.h>

namespace {

// std::rename replaces an existing target in one step, whereas QFile::rename refuses when the
// target exists.
bool renameFile(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The marker's text: "keep <folder>" or "drop".
QString keepFolderOf(const QByteArray& markerText) {
    // Any text without the "keep " prefix, "drop" included, yields an empty folder, which means
    // the kept tables are dropped.
    return markerText.startsWith("keep ") ? QString::fromUtf8(markerText.mid(5)) : QString();
}

} // namespace

int ParadoxSwap::tablesIn(const QString& folder) {
    int count = 0;
    for (const TableDef& table : Catalogue::tables())
        count += QFileInfo(FileNames::resolve(folder, table.fileName)).isFile();
    return count;
}

QString ParadoxSwap::freeKeepFolder(const QString& folder, const QString& date) {
    const QString base = QStringLiteral("backup/paradox-") + date;
    QString name = base;
    // For the base backup/paradox-<date>, the candidates tried are that name, then -2, -3 and so
    // on until one does not exist.
    for (int n = 2; QFileInfo::exists(folder + name); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    return name;
}

bool ParadoxSwap::keepCurrent(const QString& folder) {
    const QString kept = folder + aside();
    // A leftover kept folder from an earlier attempt is cleared first, so it holds only the
    // current tables.
    QDir(kept).removeRecursively();
    if (!QDir().mkpath(kept))
        return false;
    for (const TableDef& table : Catalogue::tables()) {
        const QString current = FileNames::resolve(folder, table.fileName);
        const QString copy = kept + QLatin1Char('/') + QFileInfo(current).fileName();
        // A hard link costs no copy. A full copy is made only when linking fails; a table missing
        // from the folder fails both and aborts.
        if (::link(QFile::encodeName(current).constData(), QFile::encodeName(copy).constData()) != 0 &&
            !QFile::copy(current, copy))
            return false;
    }
    // Done before replace() writes the marker that rollBack() relies on.
    StartupRepair::syncFolder(kept);
    return true;
}

// Each table of `from` replaces its namesake of `folder` in one step; tables already moved are skipped.
bool ParadoxSwap::moveTables(const QString& from, const QString& folder) {
    for (const TableDef& table : Catalogue::tables()) {
        const QString source = FileNames::resolve(from, table.fileName);
        // Sources already renamed are gone, so a second run after a cut-off continues where the
        // first stopped.
        if (!QFileInfo(source).isFile())
            continue;
        if (!renameFile(source, FileNames::resolve(folder, table.fileName)))
            return false;
    }
    StartupRepair::syncFolder(folder);
    return true;
}

bool ParadoxSwap::finishForward(const QString& folder, const QString& keepAs) {
    const QString kept = folder + aside();
    if (QFileInfo::exists(kept)) {
        if (keepAs.isEmpty())
            QDir(kept).removeRecursively();
        else if (!QDir().rename(kept, folder + keepAs))
            return false;
        StartupRepair::syncFolder(folder + QStringLiteral("backup"));
    }
    // The marker goes only after the kept tables are dealt with, and the converted folder is
    // removed after it.
    QFile::remove(folder + marker());
    StartupRepair::syncFolder(folder + QStringLiteral("backup"));
    QDir(folder + converted()).removeRecursively();
    return true;
}

// The converted set is dropped only once every kept table is back and the marker is gone, so a roll
// back cut off in its turn is taken up again the same way.
bool ParadoxSwap::rollBack(const QString& folder) {
    // Renames each kept table back over the one in the folder. Any failure returns with the marker
    // still present, so the next start retries.
    if (!moveTables(folder + aside(), folder))
        return false;
    QFile::remove(folder + marker());
    StartupRepair::syncFolder(folder + QStringLiteral("backup"));
    QDir(folder + converted()).removeRecursively();
    QDir(folder + aside()).removeRecursively();
    return true;
}

QString ParadoxSwap::replace(const QString& folder, const QString& convertedFolder, const QString& keepAs) {
    if (!keepCurrent(folder)) {
        // No table has been touched yet, so clearing the partial copies restores the state before
        // the call.
        QDir(folder + aside()).removeRecursively();
        return QStringLiteral("не удалось сохранить текущие таблицы в %1").arg(aside());
    }
    // The marker holds "drop", or "keep " followed by the folder the kept tables go to, as read
    // back by keepFolderOf().
    const QByteArray text = keepAs.isEmpty() ? QByteArray("drop") : "keep " + keepAs.toUtf8();
    if (!StartupRepair::writeMarker(folder + marker(), text)) {
        QFile::remove(folder + marker());
        QDir(folder + aside()).removeRecursively();
        return QStringLiteral("не удалось записать файл %1").arg(marker());
    }
    if (!moveTables(convertedFolder, folder)) {
        // If the rollback also fails, the marker remains and repair() returns the old tables at
        // the next start.
        if (!rollBack(folder))
            return QStringLiteral("не удалось поставить новые таблицы на место; прежние таблицы будут возвращены "
                                  "при следующем запуске");
        return QStringLiteral("не удалось поставить новые таблицы на место");
    }
    // The converted tables are in place: should the kept ones fail to move now, the next start's
    // repair moves them.
    finishForward(folder, keepAs);
    return QString();
}

bool ParadoxSwap::repair(const QString& folder, QStringList* told) {
    QFile markerFile(folder + marker());
    // With no readable marker, nothing was swapped. `told` is used only past this point and must
    // then be non-null.
    if (!markerFile.open(QIODevice::ReadOnly)) {
        // Without the marker nothing was replaced: what was being prepared goes.
        QDir(folder + converted()).removeRecursively();
        QDir(folder + aside()).removeRecursively();
        return true;
    }
    const QString keepAs = keepFolderOf(markerFile.readAll());
    markerFile.close();
    // No converted table left means every rename happened, so the swap is completed rather than
    // undone.
    if (tablesIn(folder + converted()) == 0) {
        if (!finishForward(folder, keepAs))
            return false;
        told->append(QStringLiteral("Перенос записей из таблиц Paradox был прерван после замены всех таблиц и теперь завершен."));
        return true;
    }
    if (!rollBack(folder))
        return false;
    told->append(QStringLiteral("Перенос записей из таблиц Paradox был прерван и отменен: таблицы остались такими, "
                                "какими были до него."));
    return true;
}
