#include "tests/support/SmallDisk.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStorageInfo>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

SmallDisk::SmallDisk(const QString& mountPoint, qint64 bytes) : point(mountPoint) {
    QDir().mkpath(point);
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (mount("tmpfs", QFile::encodeName(point).constData(), "tmpfs", 0, options.constData()) != 0)
        failure = QStringLiteral("mount -t tmpfs on %1: %2").arg(point, QString::fromLocal8Bit(strerror(errno)));
}

SmallDisk::~SmallDisk() {
    if (mounted())
        umount2(QFile::encodeName(point).constData(), MNT_DETACH);
}

void SmallDisk::fillUpTo(qint64 leftBytes) const {
    QFile filler(QDir(point).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QByteArray block(4096, 'x');
    while (QStorageInfo(point).bytesAvailable() > leftBytes) {
        if (filler.write(block) != block.size() || !filler.flush())
            break;
    }
}
