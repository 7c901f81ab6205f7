// The copies of the daily archives in a second folder chosen by the owner (a USB stick, a synced
// folder), so that the ledger's history outlives the disk it lives on.
//
// Every archive of the backup folder that the retention still keeps and the second folder lacks (or
// holds with another size) is copied there under its own name through the whole-file writer: written
// under a temporary name beside it, every write checked, read back whole and held against the
// original's entries, and only then flushed to the disk, renamed into place and the folder flushed.
// So the second folder holds, under archive names, only complete archives that read back. Afterwards the retention is applied there too, and
// it touches nothing but files whose names are archive names; temporary files of an interrupted copy
// are removed. A folder that is missing or not writable costs one check and nothing else.
#pragma once

#include "platform/archiver/ArchiveVerifier.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

class ArchiveCopy {
public:
    struct Report {
        QStringList copied;            // archive names copied by this run, newest first
        bool folderUnavailable = false; // the folder is missing, not a folder, or not writable
        QString failure;               // in Russian; empty when every archive due stands there
        bool ok() const { return failure.isEmpty(); }
    };

    ArchiveCopy(const QString& backupFolder, const QString& copyFolder);

    // The entries an archive of the backup folder was just read back with, so that it is not read
    // twice before it is copied.
    void knowEntries(const QString& archiveName, const std::vector<VerifiedEntry>& entries);

    // Copies what is due as of `today` under the retention text (a whole number of days; any other
    // text copies only today's archive and deletes nothing).
    Report run(const QDate& today, const QString& retentionDays);
    // Whether `run` has an archive to copy: the folder is there and lacks one that is due.
    bool hasWork(const QDate& today, const QString& retentionDays) const;

private:
    bool folderUsable() const;
    void removeInterruptedCopies() const;
    QStringList archivesDue(const QDate& today, const QString& retentionDays) const;
    bool alreadyCopied(const QString& name) const;
    // Throws CopyFailure.
    void copyOne(const QString& name);

    QString backupFolder_;
    QString copyFolder_;
    QMap<QString, std::vector<VerifiedEntry>> known_;
};
