/*
 * Wraps the copy-folder setting. folder() returns the text as stored, and resolvedFolder() joins a
 * relative name onto the program folder. refusal() vets a candidate folder, while setFolder()
 * writes whatever it is given, so every check lives in refusal alone.
 */
#include "store/ArchiveCopySetting.h"

#include "store/ProgramState.h"
#include "store/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QString kSection = QStringLiteral("Other");
const QString kKey = QStringLiteral("BackupCopy");

// The settings file is Windows-1251: a name with a letter outside it would come back as another name.
bool fitsSettingsFile(const QString& text) {
    // A round trip is needed because hasError catches letters with no code in the table, and the
    // comparison catches letters that encode but decode back as a different one.
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    QStringDecoder decoder("windows-1251");
    return QString(decoder.decode(bytes)) == text;
}

} // namespace

QString ArchiveCopySetting::folder() {
    return ReadOptionalSetting(kSection, kKey);
}

QString ArchiveCopySetting::resolvedFolder() {
    const QString stored = folder();
    if (stored.isEmpty() || QDir::isAbsolutePath(stored))
        return stored;
    // The program folder is joined without adding a separator, so the result depends on
    // programFolder already ending in one; for example "copies" becomes programFolder followed by
    // "copies".
    return State().programFolder + stored;
}

QString ArchiveCopySetting::refusal(const QString& folder) {
    if (folder.isEmpty())
        return QString();
    if (!fitsSettingsFile(folder))
        return QStringLiteral("Папку %1 нельзя выбрать: в ее пути есть знаки, которые не сохраняются в файле настроек.")
            .arg(QDir::toNativeSeparators(folder));
    const QFileInfo chosen(folder);
    if (!chosen.isDir())
        return QStringLiteral("Папка %1 не найдена.").arg(QDir::toNativeSeparators(folder));
    const QFileInfo backup(State().programFolder + QStringLiteral("backup"));
    // canonicalFilePath resolves links and "..", so another spelling of the backup folder is still
    // refused. The exists test keeps a missing backup folder, whose canonical path is empty, out
    // of the comparison.
    if (backup.exists() && chosen.canonicalFilePath() == backup.canonicalFilePath())
        return QStringLiteral("Копии архивов нужно хранить не в папке backup, а в другой папке, лучше на другом диске.");
    return QString();
}

void ArchiveCopySetting::setFolder(const QString& folder) {
    WriteSetting(kSection, kKey, folder);
}
