// The second folder for copies of the daily archives: key BackupCopy of section [Other] in the
// settings file. The default file has no such key (no copies); it is written only when the owner
// chooses a folder, or none after having had one.
#pragma once

#include <QString>

class ArchiveCopySetting {
public:
    // The folder as stored; empty when none is set.
    static QString folder();
    // The folder to copy to: a relative name stands in the program folder (a program kept on a
    // stick of its own); empty when none is set.
    static QString resolvedFolder();
    // Why `folder` cannot be stored, in Russian; empty when it can. The empty text (no copies) always can.
    static QString refusal(const QString& folder);
    // Stores the folder (empty for none). Throws SettingsWriteError when the file cannot be written.
    static void setFolder(const QString& folder);
};
