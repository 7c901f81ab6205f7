// A small file system of its own for a test (tmpfs mounted on a folder of the test): filled up, it
// is the full disk; remounted read-only, the read-only folder (which permission bits cannot show to
// root). Mounting needs the right to mount; without it a test skips and says why.
#pragma once

#include <QString>

class SmallDisk {
public:
    // Mounts a file system of `kilobytes` on `folder` (created when missing).
    SmallDisk(const QString& folder, int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return isMounted; }
    // Why the disk could not be mounted.
    const QString& failure() const { return why; }

    // Takes every free block with a file of its own; release() gives them back.
    void fill();
    void release();
    // Makes the whole file system read-only, or writable again.
    bool setReadOnly(bool readOnly);

private:
    QString mountPoint;
    QString why;
    bool isMounted = false;
};
