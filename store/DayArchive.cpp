/*
 * Names, finds and judges one day's archive. The name comes from the regional date, lookups of an
 * existing file go through FileNames::resolve, and looksWhole checks only the ZIP signatures at
 * both ends. setAsideDamaged clears the day's name before a run, and removePartial clears the
 * archiver's temporary files after a stopped one.
 */
#include "store/DayArchive.h"

#include "platform/FileNames.h"
#include "platform/RegionalSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The ZIP end-of-central-directory record is 22 bytes plus a comment of at most 65,535.
constexpr qint64 kEndRecordReach = 22 + 65535;

} // namespace

DayArchive::DayArchive(const QString& backupFolder, const QDate& day)
    : folder(backupFolder), fileName(RegionalSettings::formatDate(day) + QStringLiteral(".bcp")) {}

QString DayArchive::path() const { return FileNames::join(folder, fileName); }

QString DayArchive::existing() const {
    const QString found = FileNames::resolve(folder, fileName);
    return QFileInfo(found).isFile() ? found : QString();
}

bool DayArchive::isWhole() const {
    const QString found = existing();
    return !found.isEmpty() && looksWhole(found);
}

bool DayArchive::looksWhole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 22)
        return false;
    if (file.read(4) != QByteArray("PK\x03\x04", 4))
        return false;
    // The end record must lie in the last 22 + 65,535 bytes; for a 100-byte file the start clamps
    // to 0 and the whole file is searched. The last signature found must leave room for its 22
    // bytes inside the file.
    const qint64 tailStart = qMax<qint64>(0, file.size() - kEndRecordReach);
    if (!file.seek(tailStart))
        return false;
    const QByteArray tail = file.readAll();
    const int record = tail.lastIndexOf(QByteArray("PK\x05\x06", 4));
    return record >= 0 && record + 22 <= tail.size();
}

QString DayArchive::setAsideDamaged() const {
    const QString found = existing();
    if (found.isEmpty() || looksWhole(found))
        return QString();
    const QString shown = QFileInfo(found).fileName();
    // An empty file is deleted; anything else is renamed to .damaged, replacing an earlier file of
    // that name.
    if (QFileInfo(found).size() == 0) {
        QFile::remove(found);
        return QStringLiteral("Пустой файл %1 удален.").arg(shown);
    }
    const QString kept = found + QStringLiteral(".damaged");
    QFile::remove(kept);
    QFile::rename(found, kept);
    return QStringLiteral("Поврежденный архив %1 сохранен как %2.").arg(shown, QFileInfo(kept).fileName());
}

void DayArchive::removePartial() const {
    // The archiver writes ".<name>.<random>.tmp" beside the archive and renames it when complete.
    const QDir dir(folder);
    const QStringList partial =
        dir.entryList({QLatin1Char('.') + fileName + QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden);
    for (const QString& name : partial)
        QFile::remove(dir.filePath(name));
}
