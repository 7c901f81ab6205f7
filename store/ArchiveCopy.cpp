#include "store/ArchiveCopy.h"

#include "platform/RegionalSettings.h"
#include "platform/WholeFile.h"
#include "store/ArchiveCheck.h"
#include "store/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBlockSize = 1 << 20;

struct CopyFailure {
    QString reason;
};

// The day an archive name stands for: "<date>.bcp" with the date in the short date format, the
// extension in any letter case; an invalid date for every other name.
QDate archiveDay(const QString& name) {
    if (!name.endsWith(QStringLiteral(".bcp"), Qt::CaseInsensitive))
        return QDate();
    return RegionalSettings::parseDate(name.left(name.size() - 4));
}

QString withSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString platformText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// The original, open for reading; closed with the object.
class Source {
public:
    explicit Source(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
        if (fd_ < 0 || ::fstat(fd_, &info_) != 0)
            throw CopyFailure{QStringLiteral("архив не читается (%1)").arg(platformText(errno))};
    }
    ~Source() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    const struct stat& info() const { return info_; }

    // Hands every block to `sink`; throws when a read fails.
    template <typename Sink>
    void readAll(Sink sink) {
        std::vector<char> buffer(kBlockSize);
        for (;;) {
            const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
            if (count == 0)
                return;
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                throw CopyFailure{QStringLiteral("архив не читается (%1)").arg(platformText(errno))};
            }
            sink(buffer.data(), size_t(count));
        }
    }

private:
    int fd_;
    struct stat info_ {};
};

// The archive's time stamp travels with it: the owner sees the day it was made. A courtesy; failing
// to set it is no failure.
void keepTime(const QString& path, const struct stat& info) {
    const struct timespec times[2] = {{0, UTIME_OMIT}, info.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

} // namespace

ArchiveCopy::ArchiveCopy(const QString& backupFolder, const QString& copyFolder)
    : backupFolder_(withSlash(backupFolder)), copyFolder_(copyFolder.isEmpty() ? QString() : withSlash(copyFolder)) {}

void ArchiveCopy::knowEntries(const QString& archiveName, const std::vector<VerifiedEntry>& entries) {
    known_.insert(archiveName, entries);
}

ArchiveCopy::Report ArchiveCopy::run(const QDate& today, const QString& retentionDays) {
    Report report;
    if (copyFolder_.isEmpty())
        return report;
    if (!folderUsable()) {
        report.folderUnavailable = true;
        report.failure = QStringLiteral("Копия архива не сделана: папка %1 недоступна")
                             .arg(QDir::toNativeSeparators(QDir::cleanPath(copyFolder_)));
        return report;
    }
    removeInterruptedCopies();
    for (const QString& name : archivesDue(today, retentionDays)) {
        if (alreadyCopied(name))
            continue;
        try {
            copyOne(name);
            report.copied << name;
        } catch (const CopyFailure& failure) {
            report.failure = QStringLiteral("Копия архива %1 в папке %2 не сделана: %3")
                                 .arg(name, QDir::toNativeSeparators(QDir::cleanPath(copyFolder_)), failure.reason);
            break; // a full or failing medium fails the older archives the same way
        }
    }
    DeleteOldArchives(copyFolder_, today, retentionDays);
    return report;
}

bool ArchiveCopy::hasWork(const QDate& today, const QString& retentionDays) const {
    if (copyFolder_.isEmpty() || !folderUsable())
        return false;
    const QStringList due = archivesDue(today, retentionDays);
    return std::any_of(due.begin(), due.end(), [this](const QString& name) { return !alreadyCopied(name); });
}

bool ArchiveCopy::folderUsable() const {
    const QByteArray path = QFile::encodeName(copyFolder_);
    struct stat info;
    return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(path.constData(), W_OK | X_OK) == 0;
}

// A copy is written under the whole-file writer's temporary name, ".<archive name>.XXXXXX"; what an
// interrupted copy left there (no process holds it any more) is never a complete archive.
void ArchiveCopy::removeInterruptedCopies() const {
    static const QRegularExpression temporary(QStringLiteral("^\\.(.+)\\.[^.]{6}$"));
    QStringList archives;
    for (const QString& name : QDir(copyFolder_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = temporary.match(name);
        if (match.hasMatch() && archiveDay(match.captured(1)).isValid())
            archives << match.captured(1);
    }
    if (!archives.isEmpty())
        WholeFile::removeStale(copyFolder_, archives);
}

// The archives of the backup folder the retention keeps, newest first: the day's own goes first.
QStringList ArchiveCopy::archivesDue(const QDate& today, const QString& retentionDays) const {
    bool whole = false;
    const int days = retentionDays.trimmed().toInt(&whole);
    std::vector<std::pair<QDate, QString>> due;
    for (const QString& name : QDir(backupFolder_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QDate day = archiveDay(name);
        if (!day.isValid())
            continue;
        const qint64 age = day.daysTo(today);
        if (whole ? (age >= 0 && age <= days) : age == 0)
            due.emplace_back(day, name);
    }
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QStringList names;
    for (const auto& item : due)
        names << item.second;
    return names;
}

// A copy of the same name (letter case aside) and size counts; one of another size, cut off or left
// by an older program, is replaced.
bool ArchiveCopy::alreadyCopied(const QString& name) const {
    const qint64 size = QFileInfo(backupFolder_ + name).size();
    for (const QString& present : QDir(copyFolder_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (present.compare(name, Qt::CaseInsensitive) == 0 && QFileInfo(copyFolder_ + present).size() == size)
            return true;
    }
    return false;
}

void ArchiveCopy::copyOne(const QString& name) {
    std::vector<VerifiedEntry> entries;
    if (known_.contains(name)) {
        entries = known_.value(name);
    } else {
        const ArchiveCheck::Result original = ArchiveCheck::readBack(backupFolder_ + name);
        if (!original.ok())
            throw CopyFailure{QStringLiteral("архив в папке backup не прошел проверку: %1").arg(original.failure)};
        entries = original.entries;
    }
    Source source(backupFolder_ + name);
    WholeFile copy(copyFolder_ + name);
    if (!copy.open())
        throw CopyFailure{copy.errorString()};
    source.readAll([&copy](const char* data, size_t size) { copy.device()->write(data, qint64(size)); });
    if (!copy.errorString().isEmpty())
        throw CopyFailure{copy.errorString()};
    // Read back before it takes the name, so that name never stands for an archive that does not open.
    const ArchiveCheck::Result check = ArchiveCheck::againstEntries(copy.temporaryPath(), entries);
    if (!check.ok())
        throw CopyFailure{QStringLiteral("копия не прошла проверку: %1").arg(check.failure)};
    // A copy under another letter case of the name goes, so the folder holds the archive once.
    for (const QString& present : QDir(copyFolder_).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (present != name && present.compare(name, Qt::CaseInsensitive) == 0)
            QFile::remove(copyFolder_ + present);
    }
    if (!copy.commit())
        throw CopyFailure{copy.errorString()};
    keepTime(copyFolder_ + name, source.info());
}
