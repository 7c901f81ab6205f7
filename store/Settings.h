// The settings file Zelmar.ini and the password digest: the only ways into the file.
// Each call opens the file, does its one read or write and closes it; nothing is cached. The file is
// Windows-1251 text with CR LF line ends, found in the program folder without regard to letter case.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

#include <utility>
#include <vector>

// Raised when the system refuses a write of the settings file (missing or read-only folder, read-only
// file, a folder in the file's place, a full disk). what() is "Unable to write to <full path>" in
// UTF-8, followed on a line of its own by the system's reason in Russian words when there is one; the
// file is left as it was.
class SettingsWriteError : public std::runtime_error {
public:
    SettingsWriteError(const QString& path, const QString& reason);
    const QString& path() const { return filePath; }

private:
    QString filePath;
};

// The value of `key` in `section` (both in any letter case), possibly empty. When the file is missing,
// or the key or section is absent, or the value is literally "Error", shows the not-found or damaged
// message and ends the program: throws ProgramEnd(1).
QString ReadSetting(const QString& section, const QString& key);

// The value of an optional key (one the default file does not hold): empty when the file, the section
// or the key is missing or unreadable. Never ends the program.
QString ReadOptionalSetting(const QString& section, const QString& key);

// Sets `key` in `section`: replaces its value on its line, or adds the key at the end of the section,
// or adds the section and the key at the end of the file, or creates the file holding just them. Every
// other line stays byte for byte. The file is replaced whole: it holds either its old bytes or the new
// ones, never a mix or nothing. Throws SettingsWriteError when the write is refused.
void WriteSetting(const QString& section, const QString& key, const QString& value);

// Sets several keys of `section`, in order, each as WriteSetting would, in one replacement of the file:
// a window's keys are stored all together or not at all.
using SettingValues = std::vector<std::pair<QString, QString>>;
void WriteSettings(const QString& section, const SettingValues& keysAndValues);

// The one-way text of a password: MD5 of the Windows-1251 bytes of password + "4820615973", each of the
// 16 bytes in upper-case hexadecimal without leading zero, joined (16 to 32 characters). A character
// that Windows-1251 cannot encode counts as '?', the default character of ANSI
// code-page conversion.
QString PasswordDigest(const QString& password);

// The keys every start reads, as "Section/Key": the password digest, the salary, the colours and the
// backup retention.
QStringList StartupSettingKeys();
// The start-up keys that `bytes` (a whole settings file) does not hold, or holds as "Error".
QStringList MissingStartupSettings(const QByteArray& bytes);
// `defaults` (a whole settings file) with the value of every start-up key that `old` holds carried
// over; the keys carried over are added to `carried`.
QByteArray SettingsWithKeysOf(const QByteArray& defaults, const QByteArray& old, QStringList* carried);
