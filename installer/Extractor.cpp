/*
 * Extracts payload files through FileWriter, logging one line per file and setting error_ on any
 * failure. extractKeepingExisting() and extractSettings() fall back to extract() when there is no
 * file to keep. extractSettings() either keeps the old settings file or writes a repaired one
 * after saving a copy of the old.
 */
#include "installer/Extractor.h"

#include "installer/FileWriter.h"

#include "store/Settings.h"

#include <QFile>
#include <QFileInfo>

bool Extractor::extract(const QString& resource, const QString& targetPath) {
    const Payload::File* file = payload_.find(resource);
    // A file the build could not embed fails like a file that cannot be written: the install is then
    // reported as failed instead of leaving a folder without it.
    QString failure;
    // A resource missing from the payload short-circuits before any write, leaving `failure`
    // empty, so its log line carries no reason.
    const bool ok = file != nullptr && FileWriter::write(targetPath, file->bytes, file->executable, &failure);
    if (ok) {
        log(QStringLiteral("   Распаковка ") + targetPath + QStringLiteral("   OK"));
    } else {
        log(QStringLiteral("   Распаковка ") + targetPath + QStringLiteral("   ОШИБКА!!!") +
            (failure.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(failure)));
        error_ = true;
    }
    return ok;
}

bool Extractor::extractKeepingExisting(const QString& resource, const QString& targetPath) {
    const QFileInfo existing(targetPath);
    if (existing.isFile()) {
        log(QStringLiteral("   Оставлен прежний файл ") + targetPath + QStringLiteral("   OK"));
        return true;
    }
    return extract(resource, targetPath);
}

bool Extractor::extractSettings(const QString& resource, const QString& targetPath) {
    QFile existing(targetPath);
    if (!QFileInfo(targetPath).isFile())
        return extract(resource, targetPath);
    // An existing file that cannot be opened is treated as empty content.
    const QByteArray old = existing.open(QIODevice::ReadOnly) ? existing.readAll() : QByteArray();
    existing.close();
    if (MissingStartupSettings(old).isEmpty())
        return extractKeepingExisting(resource, targetPath);
    const Payload::File* file = payload_.find(resource);
    QStringList carried;
    const QByteArray repaired = file ? SettingsWithKeysOf(file->bytes.toByteArray(), old, &carried) : QByteArray();
    const QString kept = targetPath + QStringLiteral(".damaged");
    // QFile::copy does not overwrite, so an older .damaged copy is removed first. The && chain
    // stops at the first failed step, so the settings file is replaced only after its copy has
    // been made.
    QFile::remove(kept);
    const bool ok = file != nullptr && QFile::copy(targetPath, kept) && FileWriter::write(targetPath, repaired, false);
    log(QStringLiteral("   Файл настроек %1 поврежден: заменен новым%2; прежний файл сохранен как %3   %4")
            .arg(targetPath,
                 carried.isEmpty() ? QString() : QStringLiteral(", сохранены ключи ") + carried.join(QStringLiteral(", ")),
                 kept, ok ? QStringLiteral("OK") : QStringLiteral("ОШИБКА!!!")));
    if (!ok)
        error_ = true;
    return ok;
}
