// The archive of one day in the backup folder, "<date>.bcp" (the date in the regional short date
// format). Found whatever the letter case of its name ("13.12.2026.BCP" is the same archive), and
// taken for the day's backup only when it is whole: an empty file or one cut short (no ZIP end record)
// is no backup.
#pragma once

#include <QDate>
#include <QString>

class DayArchive {
public:
    DayArchive(const QString& backupFolder, const QDate& day);

    // "05.03.2004.bcp".
    QString name() const { return fileName; }
    // Where the archiver writes it: the backup folder and the name as spelled here.
    QString path() const;
    // The day's archive in the folder, its name in any letter case; empty when there is none.
    QString existing() const;
    // True when the day's archive exists and is whole.
    bool isWhole() const;
    // A file under the day's name that is no whole archive is moved out of the way, so that a new
    // archive can take the name: an empty one is removed, any other is kept as "<name>.damaged".
    // Returns what was done, for the user; empty when nothing was in the way.
    QString setAsideDamaged() const;
    // Removes what an archiver that was stopped left of the day's archive (its temporary files).
    void removePartial() const;

    // True when the file is non-empty, begins as a ZIP archive and ends with the ZIP end record.
    static bool looksWhole(const QString& path);

private:
    QString folder;
    QString fileName;
};
