// What follows the writing of the day's archive at start. The archive is read back against the tables
// it was made of before it counts as the day's backup: one that fails is removed and the owner told
// why, so the next start makes it again. Then, when a second folder is set, the archives the retention
// keeps are copied there (ArchiveCopy); what kept them from it is told by the start that made the
// day's archive, so once a day.
#pragma once

#include "platform/archiver/ArchiveVerifier.h"

#include <QDate>
#include <QString>

#include <vector>

class VerifiedBackup {
public:
    // With the tables closed, right after the archive of `day` was written into the backup folder.
    // False when it did not read back as the tables (it is then gone, and the user told).
    bool verify(const QDate& day);
    // With the tables open again.
    void copy(const QDate& today);

private:
    bool madeNow_ = false; // this start made, and verified, the day's archive
    QString verifiedName_;
    std::vector<VerifiedEntry> entries_;
};
