/*
 * Checks the day's archive right after it is written and then copies the kept archives to a second
 * folder. verify reads the archive back against the tables in background work and keeps its name
 * and entries. copy, called after verify and with the tables open, hands these to ArchiveCopy and
 * reports copy failures only on a start that made and verified the archive.
 */
#include "store/VerifiedBackup.h"

#include "platform/Messages.h"
#include "store/ArchiveCheck.h"
#include "store/ArchiveCopy.h"
#include "store/ArchiveCopySetting.h"
#include "store/BackgroundWork.h"
#include "store/Backup.h"
#include "store/ProgramState.h"

#include <QFile>

namespace {

QString backupFolder() { return State().programFolder + QStringLiteral("backup/"); }

} // namespace

bool VerifiedBackup::verify(const QDate& day) {
    const QString name = ArchiveName(day);
    ArchiveCheck::Result result;
    BackgroundWork::run(
        [&result, &name] { result = ArchiveCheck::againstTables(backupFolder() + name, State().programFolder); });
    // On failure `madeNow_` stays false, so copy neither passes entries nor reports failures.
    if (!result.ok()) {
        QFile::remove(backupFolder() + name);
        Messages::show(QStringLiteral("Резервная копия %1 не прошла проверку: %2. Архив удален, при следующем "
                                      "запуске программа создаст его заново. Таблицы не изменены.")
                           .arg(name, result.failure));
        return false;
    }
    madeNow_ = true;
    verifiedName_ = name;
    entries_ = std::move(result.entries);
    return true;
}

void VerifiedBackup::copy(const QDate& today) {
    const QString folder = ArchiveCopySetting::resolvedFolder();
    if (folder.isEmpty())
        return;
    ArchiveCopy copies(backupFolder(), folder);
    if (madeNow_)
        copies.knowEntries(verifiedName_, entries_);
    // The progress window appears only when ArchiveCopy reports work for today and the retention
    // days.
    if (copies.hasWork(today, State().backupDays))
        ShowBackupProgress(QStringLiteral("Копирование архивов"));
    ArchiveCopy::Report report;
    BackgroundWork::run([&] { report = copies.run(today, State().backupDays); });
    if (!report.ok() && madeNow_)
        Messages::show(report.failure);
}
