// The start-up backup: once a day, before any window is shown, the tables are archived into
// backup/<date>.bcp (the date in the regional short date format) by the archiver through backup.bat,
// while the progress window shows six dots over three seconds and stays painted until the archiver has
// ended; archives older than the retention setting are deleted first. A name that does not read as a
// date, or a retention setting that is not a whole number, deletes nothing. The archive is read back
// before it counts, then copied into the second folder when one is set (VerifiedBackup).
#pragma once

#include <QDate>
#include <QString>

#include <functional>

// The window the start-up backup shows while it archives. The store holds no windows: the program
// names its progress window here when it makes its windows; without one the backup runs unseen.
struct BackupProgress {
    std::function<void()> show;                     // shown and drawn at once
    std::function<void(const QString&)> showText;   // "Резервное копирование" and its dots, drawn at once
    std::function<void()> close;                    // closed, if it was ever shown
};
void SetBackupProgress(BackupProgress progress);

class VerifiedBackup;

// How long the archiver may do nothing at all (no processor time, no reads or writes) before the
// start gives up on it, in milliseconds. However long it takes, an archiver that works is waited for.
constexpr int kArchiverStallLimitMs = 120000;

void StartupBackup();
// Shows the progress window with `text` in place of the backup's own words (while archives are copied).
void ShowBackupProgress(const QString& text);
// The start-up backup's work on the files, the tables being closed: the backup folder, the retention,
// and the archive of `today` unless a whole one exists, read back by `checked` once it is written.
void BackupTablesOfDay(const QDate& today, VerifiedBackup& checked);

// The archive name of a day: "05.03.2004.bcp".
QString ArchiveName(const QDate& day);
// Deletes the archives of the backup folder older than `days` days before `today`, unless the dates
// show a jump of the clock (see ArchiveRetention). Returns what the user is told about archives kept
// past the setting, empty when nothing needs saying.
QString DeleteOldArchives(const QString& backupFolder, const QDate& today, const QString& days);
// Writes and runs backup.bat for the archive of `day` and follows the archiver while it works; false
// (with the user told why: the disk, the folder or the archiver) when no whole archive came of it, in
// which case the archiver has been stopped and its partial file removed.
bool ArchiveTables(const QDate& day);
// The pause between two progress dots, 500 ms; the kill tests, which start the program hundreds of
// times, shorten it.
void SetProgressDotPause(int ms);
// Replaces the stall limit (tests).
void SetArchiverStallLimit(int ms);
