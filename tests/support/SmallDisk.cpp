/*
 * Mounts a size-limited tmpfs on a folder and drives it into the states a test needs: full, by
 * appending to one filler file until writes fail; free again, by deleting that file; and
 * read-only, by remounting. A failed mount leaves isMounted false with the reason in why, and the
 * destructor then unmounts nothing.
 */
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const char* const kFiller = "filler.bin";

} // namespace

SmallDisk::SmallDisk(const QString& folder, int kilobytes) : mountPoint(folder) {
    QDir().mkpath(folder);
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0755";
    if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, options.constData()) != 0) {
        why = QStringLiteral("cannot mount a small tmpfs on %1 (%2): the full-disk case needs the right to mount")
                  .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    isMounted = true;
}

SmallDisk::~SmallDisk() {
    // MNT_DETACH detaches even while the mount is busy, for example while the working folder is
    // still inside it.
    if (isMounted)
        ::umount2(QFile::encodeName(mountPoint).constData(), MNT_DETACH);
}

void SmallDisk::fill() {
    const QByteArray path = QFile::encodeName(QDir(mountPoint).filePath(QLatin1String(kFiller)));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    // Whole pages first, then single bytes for the last partial page.
    const QByteArray page(4096, 'x');
    while (::write(fd, page.constData(), static_cast<size_t>(page.size())) > 0) {
    }
    // Once a whole page no longer fits, single bytes take whatever room is left.
    while (::write(fd, page.constData(), 1) > 0) {
    }
    ::close(fd);
}

void SmallDisk::release() {
    QFile::remove(QDir(mountPoint).filePath(QLatin1String(kFiller)));
}

bool SmallDisk::setReadOnly(bool readOnly) {
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", QFile::encodeName(mountPoint).constData(), "tmpfs", flags, nullptr) == 0;
}
