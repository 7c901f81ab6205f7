// A small disk for the tests of a full disk: a tmpfs of a given size mounted over a folder of the
// test (the tests run as root), unmounted again at the end. Where mounting is not possible the disk
// says why, and the test skips itself with that reason.
#pragma once

#include <QString>

class SmallDisk {
public:
    SmallDisk(const QString& mountPoint, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return failure.isEmpty(); }
    // Why it could not be mounted.
    QString reason() const { return failure; }
    // Fills the disk with one file ("filler" in the mount point) until at most `leftBytes` are free.
    void fillUpTo(qint64 leftBytes) const;

private:
    QString point;
    QString failure;
};

// Skips the test when the small disk could not be mounted.
#define SKIP_WITHOUT_SMALL_DISK(disk)                                                                            \
    if (!(disk).mounted())                                                                                         \
    GTEST_SKIP() << "no small disk for the full-disk test: " << (disk).reason().toStdString()
