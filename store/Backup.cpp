/*
 * Archives the tables once a day at start-up. StartupBackup closes the engine's tables and calls
 * BackupTablesOfDay, which deletes old archives and, when today has no whole archive, runs
 * ArchiveTables and has VerifiedBackup read the new archive back. ArchiveTables moves a damaged
 * file of the day aside, writes backup.bat and follows it through ArchiverRun. On failure it stops
 * the run, removes what the run left and tells the user why. The progress callbacks, the dot pause
 * and the stall limit are file-level state that the Set functions replace.
 */
#include "store/Backup.h"

#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "platform/RegionalSettings.h"
#include "store/BatchFile.h"
#include "store/ArchiveRetention.h"
#include "store/ArchiverRun.h"
#include "store/DayArchive.h"
#include "store/Ledger.h"
#include "store/ProgramState.h"
#include "store/VerifiedBackup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <memory>

namespace {

// Both defaults hold until SetProgressDotPause or SetArchiverStallLimit replaces them; six dots at
// 500 ms take three seconds.
int dotPauseMs = 500;
int stallLimitMs = kArchiverStallLimitMs;

// A function-local static, so callbacks set before the backup persist; any callback may be empty,
// so each use checks it first.
BackupProgress& progress() {
    static BackupProgress shown;
    return shown;
}

QString backupFolder() { return State().programFolder + QStringLiteral("backup"); }

void showProgress() {
    if (!progress().show)
        return;
    progress().show();
    QCoreApplication::processEvents();
}

// Six dots, half a second apart, letting window messages run between them.
void growDots() {
    if (!progress().showText)
        return;
    QString text = QStringLiteral("Резервное копирование");
    progress().showText(text);
    for (int i = 0; i < 6; ++i) {
        text += QLatin1Char('.');
        progress().showText(text);
        QThread::msleep(dotPauseMs);
        QCoreApplication::processEvents();
    }
}

// The archiver left under its working name by a batch that was stopped goes back to its own.
void restoreArchiverName() {
    const QString folder = State().programFolder;
    const QString running = FileNames::resolve(folder, QStringLiteral("bcp.exe"));
    // The working copy is renamed back only when bcp.dll is absent, so an existing archiver is
    // never replaced by it.
    if (QFile::exists(running) && !QFile::exists(FileNames::resolve(folder, QStringLiteral("bcp.dll"))))
        QFile::rename(running, folder + QStringLiteral("bcp.dll"));
}

bool archiverPresent() { return QFile::exists(FileNames::resolve(State().programFolder, QStringLiteral("bcp.dll"))); }

// The batch renames the archiver to bcp.exe, runs it again until the archive file exists, renames
// it back and deletes itself. The archive is named relative to the program folder, where the
// interpreter runs.
QStringList backupBatch(const DayArchive& archive) {
    const QString name = QStringLiteral("backup/") + archive.name();
    return {QStringLiteral("@ECHO OFF"), QStringLiteral("ren bcp.dll bcp.exe"), QStringLiteral(":try"),
            QStringLiteral("bcp.exe a -ep -m5 -hp7304 %1 *.db").arg(name),
            QStringLiteral("if not exist \"%1\" goto try").arg(name), QStringLiteral("ren bcp.exe bcp.dll"),
            QStringLiteral("del backup.bat")};
}

// Everything a stopped run leaves behind goes: the archiver's partial file, the batch file, the
// archiver's working name.
void cleanUpAfterStop(const DayArchive& archive) {
    archive.removePartial();
    QFile::remove(State().programFolder + QStringLiteral("backup.bat"));
    restoreArchiverName();
}

bool mentions(const QString& text, std::initializer_list<const char*> reasons) {
    for (const char* reason : reasons)
        if (text.contains(QLatin1String(reason), Qt::CaseInsensitive))
            return true;
    return false;
}

// Why a run gave no archive, as the user can act on it: the disk, the folder, or the archiver.
QString failureCause(ArchiverRun::Outcome outcome, const QString& reported) {
    const QString folder = QDir::toNativeSeparators(backupFolder());
    QString cause;
    // Disk-space words are checked before permission words, and an unwritable folder counts even
    // when nothing was reported; only after these does a stall get its own cause apart from any
    // other failure.
    if (mentions(reported, {"No space left on device", "Disk quota exceeded", "File too large"}))
        cause = QStringLiteral("на диске не хватает места для архива в папке %1.").arg(folder);
    else if (mentions(reported, {"Permission denied", "Read-only file system", "Operation not permitted"}) ||
             !QFileInfo(backupFolder()).isWritable())
        cause = QStringLiteral("папка %1 недоступна для записи.").arg(folder);
    else if (outcome == ArchiverRun::Outcome::Stalled)
        cause = QStringLiteral("архиватор bcp.dll перестал работать и остановлен.");
    else
        cause = QStringLiteral("архиватор bcp.dll не справился.");
    // Only the last reported line is added: for "a\nb" that is "b".
    if (!reported.isEmpty())
        cause += QStringLiteral("\n") + reported.section(QLatin1Char('\n'), -1);
    return cause;
}

// Runs the archiver on the tables until the day's archive is written whole; on any failure the run is
// stopped and cleaned up first. Returns why no archive came of it, empty on success.
QString runArchiver(const DayArchive& archive) {
    std::unique_ptr<ArchiverRun> run;
    try {
        // Constructing the run writes and starts the batch; the error's text becomes the failure
        // cause as it stands.
        run = std::make_unique<ArchiverRun>(State().programFolder, QStringLiteral("backup.bat"), backupBatch(archive));
    } catch (const BatchFileError& error) {
        return QString::fromUtf8(error.what());
    }
    // The dots grow while the archiver already runs, so their three seconds overlap its work.
    growDots();
    const ArchiverRun::Outcome outcome = run->wait(stallLimitMs);
    // Ending alone is not success: the file the loop waited for must also hold a ZIP end record.
    // Failed may leave the group alive, so every other case stops the run before cleaning up.
    if (outcome == ArchiverRun::Outcome::Ended && DayArchive::looksWhole(archive.path()))
        return QString();
    run->stop();
    cleanUpAfterStop(archive);
    return failureCause(outcome, run->errors());
}

} // namespace

void SetProgressDotPause(int ms) { dotPauseMs = ms; }

void SetBackupProgress(BackupProgress shown) { progress() = std::move(shown); }

void ShowBackupProgress(const QString& text) {
    showProgress();
    if (progress().showText)
        progress().showText(text);
}

void SetArchiverStallLimit(int ms) { stallLimitMs = ms; }

QString ArchiveName(const QDate& day) { return DayArchive(QString(), day).name(); }

QString DeleteOldArchives(const QString& folder, const QDate& today, const QString& daysText) {
    bool ok = false;
    // A days text that is not a whole number, an empty one included, deletes nothing and returns
    // no message.
    const int days = daysText.trimmed().toInt(&ok);
    if (!ok)
        return QString();
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral("*.bcp")}, QDir::Files | QDir::Hidden | QDir::System);
    const ArchiveRetention::Plan plan = ArchiveRetention::plan(names, today, days);
    for (const QString& name : plan.deleted)
        QFile::remove(dir.filePath(name));
    if (plan.newestBeforeGap.isEmpty())
        return QString();
    return QStringLiteral("Самый новый архив %1 старше %2 дн.: по часам компьютера сегодня %3. Проверьте дату на "
                          "часах компьютера. Архивы не удалены: %4.")
        .arg(plan.newestBeforeGap, QString::number(days), RegionalSettings::formatDate(today), plan.kept.join(QStringLiteral(", ")));
}

bool ArchiveTables(const QDate& day) {
    const DayArchive archive(backupFolder(), day);
    // Done before the archiver check so a damaged file never holds the name; its note reaches the
    // user only with a failure message.
    const QString setAside = archive.setAsideDamaged();
    // Without the archiver backup.bat would only repeat its command until the wait gives up.
    if (!archiverPresent()) {
        Messages::show(QStringLiteral("Резервная копия %1 не создана: нет архиватора bcp.dll.").arg(archive.name()));
        return false;
    }
    const QString failure = runArchiver(archive);
    if (failure.isEmpty())
        return true;
    QString message = QStringLiteral("Резервная копия %1 не создана: %2\nТаблицы не изменены.").arg(archive.name(), failure);
    if (!setAside.isEmpty())
        message += QLatin1Char(' ') + setAside;
    Messages::show(message);
    return false;
}

void BackupTablesOfDay(const QDate& today, VerifiedBackup& checked) {
    if (!QDir(backupFolder()).exists())
        QDir().mkdir(QStringLiteral("backup"));
    const QString kept = DeleteOldArchives(backupFolder(), today, State().backupDays);
    if (!kept.isEmpty())
        Messages::show(kept);
    // Only a missing or cut-short archive of today starts the archiver, so later starts on the
    // same day skip it; the read-back runs only after a successful run.
    if (!DayArchive(backupFolder(), today).isWhole()) {
        showProgress();
        if (ArchiveTables(today))
            checked.verify(today);
    }
}

void StartupBackup() {
    Engine& engine = Ledger::engine();
    // The tables stay closed for the whole archiving and are reopened before the copy to the
    // second folder.
    engine.closeTables();
    const QDate today = QDate::currentDate();
    VerifiedBackup checked;
    BackupTablesOfDay(today, checked);
    engine.openTables();
    checked.copy(today);
    if (progress().close)
        progress().close();
}
