// Every file the programs write whole (the settings file, markers, batch files, the undo description,
// report files, the installer's files) is written through this class, so that under its final name a
// file is always either the complete new one or the old one, never empty or torn, and a failure says
// why in the platform's own words.
//
// The bytes go to a hidden temporary file beside the target, ".<name>.XXXXXX". Every write is checked
// as it is made (the device is unbuffered: a full disk fails the write itself, not a later flush that
// nobody checks), the file is flushed to the disk (fsync), renamed over the target, and the folder is
// flushed so that the rename survives a power cut. On any failure the temporary file goes and the old
// file stays. While it is written the temporary file is locked (flock), so a temporary file that
// nobody holds locked is provably left over from a run that was cut off and may be removed.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

class WholeFile {
public:
    explicit WholeFile(const QString& path);
    ~WholeFile();
    WholeFile(const WholeFile&) = delete;
    WholeFile& operator=(const WholeFile&) = delete;

    // Creates the temporary file. A new file gets the usual permissions (executable ones when asked);
    // a replaced file keeps its own. False when it cannot be created (see errorString()).
    bool open(bool executable = false);
    // The temporary file, open for writing; a write that fails is remembered and fails the commit.
    QIODevice* device();
    // Puts the file in place when every write succeeded: flush to the disk, rename over the target,
    // flush the folder. False, the temporary file removed and the old file untouched, otherwise.
    bool commit();
    // The platform's text of the first failure, empty while there was none.
    QString errorString() const;
    // The temporary file while it is open (to read it back before it takes the name); empty else.
    QString temporaryPath() const;

    // Writes `bytes` as the whole file `path`. Returns the platform's text of the failure, empty on
    // success.
    static QString write(const QString& path, const QByteArray& bytes, bool executable = false);

    // The temporary name pattern's part before the random six characters, for a file name.
    static QString temporaryPrefix(const QString& fileName);
    // Removes from `folder` the temporary files that writes of the files `names` (any letter case) left
    // when they were cut off: those that no living process holds locked. Returns how many went.
    static int removeStale(const QString& folder, const QStringList& names);

private:
    class Device;

    void fail(const QString& reason);
    void discard();

    QString targetPath;
    QByteArray temporaryName;
    int descriptor = -1;
    std::unique_ptr<Device> temporary;
    QString failure;
    bool committed = false;
};
