#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// A replaced file keeps its permissions; a new one gets those of a newly created file.
mode_t modeFor(const QString& path, bool executable) {
    struct stat existing {};
    if (::stat(QFile::encodeName(path).constData(), &existing) == 0)
        return existing.st_mode & 07777;
    return (executable ? 0777 : 0666) & ~currentUmask();
}

// Flushes the folder's entries, so the rename is on the disk too. A file system that cannot flush a
// folder (EINVAL) has nothing to flush.
void syncFolder(const QString& folder) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// True when nobody holds the file locked: then it is removed while this process holds the lock.
bool removeIfUnlocked(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool unlocked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool removed = unlocked && ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

bool isRandomPart(const QString& text) {
    static const QRegularExpression sixCharacters(QStringLiteral("^[A-Za-z0-9]{6}$"));
    return sixCharacters.match(text).hasMatch();
}

// Six random characters of letters of both cases and digits mix at least two of the three kinds;
// a name a person gives ("Zelmar.ini.backup", "Zelmar.ini.201612") rarely does.
bool looksRandom(const QString& text) {
    int kinds = 0;
    for (const auto& kind : {QStringLiteral("[a-z]"), QStringLiteral("[A-Z]"), QStringLiteral("[0-9]")})
        kinds += text.contains(QRegularExpression(kind)) ? 1 : 0;
    return isRandomPart(text) && kinds >= 2;
}

// This class's own temporary names, ".<name>.XXXXXX", and those that earlier versions left: the
// settings file's "<name>.XXXXXX" of a save file and the batch files' "<name>.new".
bool isLeftoverOf(const QString& entry, const QStringList& names) {
    for (const QString& name : names) {
        const qsizetype length = name.size();
        const bool hidden = entry.size() == length + 8 && entry.startsWith(QLatin1Char('.')) &&
                            entry.mid(1, length).compare(name, Qt::CaseInsensitive) == 0 &&
                            entry.at(length + 1) == QLatin1Char('.') && isRandomPart(entry.right(6));
        const bool saveFile = entry.size() == length + 7 &&
                              entry.left(length).compare(name, Qt::CaseInsensitive) == 0 &&
                              entry.at(length) == QLatin1Char('.') && looksRandom(entry.right(6));
        const bool batchNew = entry.compare(name + QStringLiteral(".new"), Qt::CaseInsensitive) == 0;
        if (hidden || saveFile || batchNew)
            return true;
    }
    return false;
}

} // namespace

// The temporary file as a device: each write goes straight to the descriptor, and the first failure
// is kept, so a writer that ignores what write() returns (the PDF writer does) still fails the commit.
class WholeFile::Device : public QIODevice {
public:
    explicit Device(int fd) : descriptor(fd) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    const QString& failure() const { return firstFailure; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (!firstFailure.isEmpty())
            return -1;
        qint64 done = 0;
        while (done < size) {
            const ssize_t written = ::write(descriptor, data + done, static_cast<size_t>(size - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                firstFailure = systemError(written < 0 ? errno : ENOSPC);
                setErrorString(firstFailure);
                return -1;
            }
            done += written;
        }
        return size;
    }

private:
    int descriptor;
    QString firstFailure;
};

WholeFile::WholeFile(const QString& path) : targetPath(path) {}

WholeFile::~WholeFile() {
    if (!committed)
        discard();
}

QIODevice* WholeFile::device() {
    return temporary.get();
}

QString WholeFile::errorString() const {
    if (failure.isEmpty() && temporary)
        return temporary->failure();
    return failure;
}

QString WholeFile::temporaryPath() const {
    return descriptor >= 0 ? QFile::decodeName(temporaryName) : QString();
}

QString WholeFile::temporaryPrefix(const QString& fileName) {
    return QLatin1Char('.') + fileName + QLatin1Char('.');
}

bool WholeFile::open(bool executable) {
    const QFileInfo target(targetPath);
    if (target.isDir()) {
        fail(systemError(EISDIR));
        return false;
    }
    temporaryName = QFile::encodeName(target.path() + QLatin1Char('/') + temporaryPrefix(target.fileName()) +
                                      QStringLiteral("XXXXXX"));
    descriptor = ::mkostemp(temporaryName.data(), O_CLOEXEC);
    if (descriptor < 0) {
        temporaryName.clear();
        fail(systemError(errno));
        return false;
    }
    // Locked before anything else, so the start-up cleanup never takes it for a leftover.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 || ::fchmod(descriptor, modeFor(targetPath, executable)) != 0) {
        fail(systemError(errno));
        discard();
        return false;
    }
    temporary = std::make_unique<Device>(descriptor);
    return true;
}

bool WholeFile::commit() {
    if (descriptor < 0 || !failure.isEmpty()) {
        if (failure.isEmpty())
            fail(systemError(EBADF));
        return false;
    }
    struct stat written {};
    if (!temporary->failure().isEmpty())
        fail(temporary->failure());
    else if (::fsync(descriptor) != 0)
        fail(systemError(errno));
    else if (::fstat(descriptor, &written) != 0 || written.st_nlink == 0)
        fail(systemError(ENOENT)); // removed under us as a leftover
    if (!failure.isEmpty()) {
        discard();
        return false;
    }
    temporary.reset();
    const int closed = ::close(descriptor);
    descriptor = -1;
    if (closed != 0 || std::rename(temporaryName.constData(), QFile::encodeName(targetPath).constData()) != 0) {
        fail(systemError(errno));
        discard();
        return false;
    }
    committed = true;
    syncFolder(QFileInfo(targetPath).absolutePath());
    return true;
}

void WholeFile::fail(const QString& reason) {
    if (failure.isEmpty())
        failure = reason;
}

void WholeFile::discard() {
    temporary.reset();
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
    if (!temporaryName.isEmpty())
        ::unlink(temporaryName.constData());
    temporaryName.clear();
}

QString WholeFile::write(const QString& path, const QByteArray& bytes, bool executable) {
    WholeFile file(path);
    if (!file.open(executable))
        return file.errorString();
    file.device()->write(bytes);
    file.commit();
    return file.errorString();
}

int WholeFile::removeStale(const QString& folder, const QStringList& names) {
    int removed = 0;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (isLeftoverOf(entry, names) && removeIfUnlocked(dir.filePath(entry)))
            ++removed;
    }
    return removed;
}
