// Which archives of the backup folder the start deletes. An archive dated more than the retention
// setting's days before today goes, as long as the dates make sense: a clock set ahead (a mistyped
// year) makes every archive look old, and deleting by today's date alone would take the owner's whole
// backup history. So the archives are seen as runs of use, split where two neighbouring archives (or
// the newest and today) are more days apart than the setting, and at least a month; the age of an archive is counted from the newest archive of its
// own run, or from today for the run that reaches today. Before a jump of the clock (or a pause of the
// program longer than the setting) the newest archives therefore stay, as many days of them as the
// setting keeps; the user is told when that happens to the newest run before today.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class ArchiveRetention {
public:
    struct Plan {
        QStringList deleted; // names to delete
        QStringList kept;    // names older than the setting by today's date that stay
        // Set when even the newest archive before today is older than the setting: the clock may
        // have been set ahead. Its name.
        QString newestBeforeGap;
    };

    // `names` are file names of the backup folder ("05.03.2004.bcp" in any letter case); a name that
    // does not read as a date in the regional short date format is never deleted.
    static Plan plan(const QStringList& names, const QDate& today, int days);
};
