/*
 * Writes a ZIP archive into a TempFile in the archive's folder and commits it to the archive's
 * name only after everything is written. write() stats each given file and skips those it cannot
 * stat, the archive itself, and any second path to the same device and inode. It then derives the
 * stored names, whose case-folded forms tell carryOver which old entries are replaced. A new
 * encrypted, deflated set of regular files, each from 1 byte to under 2 GiB, goes through
 * ParallelDeflate and AesZipWriter. Every other set goes through the Writer class over libarchive,
 * which copies the kept old entries first and then adds the new files.
 */
#include "platform/archiver/ArchiveWriter.h"

#include "platform/archiver/AesZipWriter.h"
#include "platform/archiver/ArchiveReader.h"
#include "platform/archiver/ArchiverError.h"
#include "platform/archiver/TempFile.h"

#include <QFile>
#include <QSet>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// 1 MiB serves both as libarchive's output block size and as the size of addFile's copy buffer.
constexpr size_t BlockSize = 1 << 20;

// Local 8-bit file-name encoding, used in error messages.
std::string text(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// The name stored for a file: its own name with -ep, else its folder as given, made relative.
QString storedName(const FoundFile& file, bool storePaths) {
    // With -ep (storePaths false), or for a file with no folder, only the bare name is stored.
    if (!storePaths || file.folder.isEmpty())
        return file.name;
    QStringList kept;
    // Empty parts, ".", ".." and drive prefixes such as "C:" are dropped rather than resolved. For
    // example, folder "C:/data/../x" with name "f" splits into "C:", "data", "..", "x" and is
    // stored as "data/x/f".
    for (const QString& part : file.folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String(".") || part == QLatin1String("..") ||
            (part.size() == 2 && part[1] == QLatin1Char(':')))
            continue;
        kept << part;
    }
    kept << file.name;
    return kept.join(QLatin1Char('/'));
}

// Wraps one libarchive write handle whose output reaches the TempFile block by block through
// onWrite. A failing libarchive call becomes a WriteError that carries libarchive's own message.
class Writer {
public:
    Writer(TempFile& out, const ArchiveWriter::Options& options) : out_(out) {
        archive_ = archive_write_new();
        if (archive_ == nullptr)
            throw ArchiverError(ArchiverError::Fatal, "out of memory");
        check(archive_write_set_format_zip(archive_), "cannot set up the ZIP writer");
        // Method 0 stores; methods 1 to 5 deflate at the level that deflateLevel maps them to.
        if (options.method == 0) {
            check(archive_write_set_format_option(archive_, "zip", "compression", "store"),
                  "cannot choose storing");
        } else {
            check(archive_write_set_format_option(archive_, "zip", "compression", "deflate"),
                  "cannot choose deflate");
            const std::string level = std::to_string(ArchiveWriter::deflateLevel(options.method));
            check(archive_write_set_format_option(archive_, "zip", "compression-level", level.c_str()),
                  "cannot set the compression level");
        }
        check(archive_write_set_format_option(archive_, "zip", "hdrcharset", "UTF-8"),
              "cannot set UTF-8 names");
        if (options.password) {
            // Without the encryption option a passphrase alone would give an unencrypted archive.
            check(archive_write_set_format_option(archive_, "zip", "encryption", "aes256"),
                  "cannot choose AES-256 encryption");
            check(archive_write_set_passphrase(archive_, options.password->c_str()),
                  "cannot set the password");
        }
        // Output goes out in 1 MiB blocks. Setting bytes-in-last-block to 1 stops libarchive from
        // padding the final block, so the file ends where the archive ends.
        check(archive_write_set_bytes_per_block(archive_, static_cast<int>(BlockSize)),
              "cannot set the block size");
        check(archive_write_set_bytes_in_last_block(archive_, 1), "cannot set the block size");
        // The Writer itself is passed as client data so onWrite can reach out_; no open or close
        // callbacks are needed.
        check(archive_write_open(archive_, this, nullptr, &Writer::onWrite, nullptr),
              "cannot open the archive");
    }

    // archive_write_free closes the handle first if close() was never reached.
    ~Writer() { archive_write_free(archive_); }

    void begin(archive_entry* entry, const QString& name) {
        if (archive_write_header(archive_, entry) != ARCHIVE_OK)
            fail("cannot add '" + text(name) + "'");
    }

    // A short write counts as a failure, just as a negative return does.
    void data(const void* bytes, size_t size, const QString& name) {
        const la_ssize_t written = archive_write_data(archive_, bytes, size);
        if (written < 0 || static_cast<size_t>(written) != size)
            fail("cannot add '" + text(name) + "'");
    }

    void end(const QString& name) {
        if (archive_write_finish_entry(archive_) != ARCHIVE_OK)
            fail("cannot add '" + text(name) + "'");
    }

    // Closing flushes the last data and the ZIP central directory, so a failure here makes the
    // whole archive unusable.
    void close() {
        if (archive_write_close(archive_) != ARCHIVE_OK)
            fail("cannot finish the archive");
    }

private:
    // Exceptions must not cross libarchive's C frames. A TempFile write error therefore becomes an
    // EIO error on the handle and a return of -1, which makes the pending libarchive call fail;
    // fail() then reports the message set here.
    static la_ssize_t onWrite(struct archive* archive, void* self, const void* buffer, size_t length) {
        try {
            static_cast<Writer*>(self)->out_.write(buffer, length);
            return static_cast<la_ssize_t>(length);
        } catch (const ArchiverError& error) {
            archive_set_error(archive, EIO, "%s", error.what());
            return -1;
        }
    }

    void check(int status, const std::string& what) {
        if (status != ARCHIVE_OK)
            fail(what);
    }

    // archive_error_string can be null when libarchive recorded no message.
    [[noreturn]] void fail(const std::string& what) {
        const char* detail = archive_error_string(archive_);
        throw ArchiverError(ArchiverError::WriteError,
                            what + ": " + (detail != nullptr ? detail : "unknown error"));
    }

    TempFile& out_;
    struct archive* archive_ = nullptr;
};

// Owns one archive_entry for the length of a scope and frees it even when a write throws.
class Entry {
public:
    Entry() : entry_(archive_entry_new()) {
        if (entry_ == nullptr)
            throw ArchiverError(ArchiverError::Fatal, "out of memory");
    }
    ~Entry() { archive_entry_free(entry_); }
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    archive_entry* get() const { return entry_; }

private:
    archive_entry* entry_;
};

// Stats the same descriptor it opened, so the size and mode belong to the file that is actually
// read; O_CLOEXEC keeps the descriptor out of child processes.
class InputFile {
public:
    explicit InputFile(const QString& path) : path_(path) {
        fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0 || ::fstat(fd_, &info_) != 0)
            throw ArchiverError(ArchiverError::OpenError,
                                "cannot open '" + text(path) + "': " + std::strerror(errno));
    }
    ~InputFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const struct stat& info() const { return info_; }
    int fd() const { return fd_; }

    // Retries a read that a signal interrupted. It returns 0 only at end of file and passes a
    // short count back without looping.
    size_t read(char* buffer, size_t size) {
        for (;;) {
            const ssize_t count = ::read(fd_, buffer, size);
            if (count >= 0)
                return static_cast<size_t>(count);
            if (errno != EINTR)
                throw ArchiverError(ArchiverError::OpenError,
                                    "cannot read '" + text(path_) + "': " + std::strerror(errno));
        }
    }

private:
    QString path_;
    int fd_ = -1;
    struct stat info_ {};
};

// Writes the header with the size that fstat reported, then copies exactly that many bytes. A file
// that ends early, or has bytes left over, is an OpenError rather than an entry whose data
// disagrees with its header.
void addFile(Writer& writer, const FoundFile& file, const QString& name, std::vector<char>& buffer) {
    InputFile input(file.path);
    const struct stat& info = input.info();
    Entry entry;
    archive_entry_set_pathname_utf8(entry.get(), name.toUtf8().constData());
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    // Only the permission bits are kept, and the entry is always a regular file.
    archive_entry_set_perm(entry.get(), info.st_mode & 0777);
    archive_entry_set_size(entry.get(), info.st_size);
    archive_entry_set_mtime(entry.get(), info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    writer.begin(entry.get(), name);
    // For example, a 2.5 MiB file with the 1 MiB buffer takes reads of at most 1, 1 and 0.5 MiB.
    auto remaining = static_cast<unsigned long long>(info.st_size);
    while (remaining > 0) {
        const size_t count =
            input.read(buffer.data(), std::min<unsigned long long>(remaining, buffer.size()));
        if (count == 0)
            throw ArchiverError(ArchiverError::OpenError,
                                "'" + text(file.path) + "' shrank while it was archived");
        writer.data(buffer.data(), count, name);
        remaining -= count;
    }
    // A one-byte read past the expected size must hit end of file.
    if (input.read(buffer.data(), 1) != 0)
        throw ArchiverError(ArchiverError::OpenError, "'" + text(file.path) + "' grew while it was archived");
    writer.end(name);
}

// Copies the entries of the existing archive that no added file replaces.
void carryOver(Writer& writer, const QString& archive, const std::optional<std::string>& password,
               const QSet<QString>& replaced) {
    // The old archive is read with the same password the new one is written with.
    ArchiveReader reader(archive, password);
    while (reader.next()) {
        archive_entry* old = reader.entry();
        const QString name = QString::fromStdString(reader.name());
        const mode_t type = archive_entry_filetype(old);
        // Replaced names, and entries that are neither files nor folders, are still read through,
        // so a damaged one fails the update; nothing is written for them.
        if (replaced.contains(name.toCaseFolded()) || (type != AE_IFREG && type != AE_IFDIR)) {
            reader.read([](const void*, size_t) {});
            continue;
        }
        Entry entry;
        // The stored UTF-8 name is copied byte for byte instead of going through the QString.
        archive_entry_set_pathname_utf8(entry.get(), reader.name().c_str());
        archive_entry_set_filetype(entry.get(), type);
        archive_entry_set_perm(entry.get(), archive_entry_perm(old));
        // Size and time are copied only when the old header carried them.
        if (archive_entry_size_is_set(old))
            archive_entry_set_size(entry.get(), archive_entry_size(old));
        if (archive_entry_mtime_is_set(old))
            archive_entry_set_mtime(entry.get(), archive_entry_mtime(old), archive_entry_mtime_nsec(old));
        writer.begin(entry.get(), name);
        // The reader hands over decoded data, so the kept entries are compressed and encrypted
        // again under the new options as they pass through the Writer.
        reader.read([&](const void* data, size_t size) { writer.data(data, size, name); });
        writer.end(name);
    }
    reader.close();
}

// Whether the files can go the parallel way: a new encrypted, deflated archive of files that are neither
// empty (libarchive stores those plain) nor too large for the classic headers.
bool parallelWay(bool updating, const ArchiveWriter::Options& options,
                 const std::vector<std::pair<FoundFile, QString>>& files) {
    if (updating || !options.password || options.method == 0)
        return false;
    for (const auto& entry : files) {
        struct stat info;
        // A file that cannot be stat'ed, is not regular, is empty, or is 1 << 31 bytes or larger
        // sends the whole set down the libarchive path.
        if (::stat(QFile::encodeName(entry.first.path).constData(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_size <= 0 || info.st_size >= (1LL << 31))
            return false;
    }
    return true;
}

// Each file deflated on all cores, then encrypted and written in turn.
void writeInParallel(TempFile& out, const ArchiveWriter::Options& options,
                     const std::vector<std::pair<FoundFile, QString>>& files) {
    AesZipWriter zip(out, *options.password);
    // hardware_concurrency may return 0, so at least one thread is used.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    const int level = ArchiveWriter::deflateLevel(options.method);
    for (const auto& [file, name] : files) {
        InputFile input(file.path);
        const struct stat& info = input.info();
        // Each file is deflated whole into memory and then handed to the AES writer, so files are
        // added one at a time, in the given order.
        ParallelDeflate::Output deflated =
            ParallelDeflate::compress(input.fd(), uint64_t(info.st_size), file.path, level, threads);
        zip.add(name.toUtf8().toStdString(), info.st_mode & 0777, int64_t(info.st_mtim.tv_sec), deflated);
    }
    zip.finish();
}

} // namespace

ArchiveWriter::ArchiveWriter(const QString& archive, const Options& options)
    : archive_(FileFinder::resolve(archive)), options_(options) {}

// The best method is zlib's level 8: on the ledger's table files level 9 searches four times longer
// match chains for an archive smaller by less than a thousandth, and takes a fifth longer.
int ArchiveWriter::deflateLevel(int method) {
    // The index is the method number clamped to 0..5: -m4 gives 7, -m5 gives 8, and a negative
    // number gives 0.
    static const int levels[] = {0, 1, 3, 6, 7, 8};
    return levels[method < 0 ? 0 : (method > 5 ? 5 : method)];
}

void ArchiveWriter::write(const std::vector<FoundFile>& files) {
    const QString folder = FileFinder::folderOf(archive_);
    struct stat folderInfo;
    // An empty folder means the current one, which is checked as ".".
    if (::stat(QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder).constData(), &folderInfo) !=
            0 ||
        !S_ISDIR(folderInfo.st_mode))
        throw ArchiverError(ArchiverError::CreateError,
                            "cannot create archive '" + text(archive_) + "': its folder does not exist");

    struct stat archiveInfo;
    // A path that already exists means updating, and only a regular file can be updated.
    const bool updating = ::stat(QFile::encodeName(archive_).constData(), &archiveInfo) == 0;
    if (updating && !S_ISREG(archiveInfo.st_mode))
        throw ArchiverError(ArchiverError::CreateError,
                            "cannot create archive '" + text(archive_) + "': not a file");

    // The files to add: each file once, never the archive itself.
    std::vector<std::pair<FoundFile, QString>> toAdd;
    // Device and inode pairs catch the same file reached through two paths or patterns; only the
    // first occurrence is added.
    std::set<std::pair<dev_t, ino_t>> seen;
    QSet<QString> names;
    for (const FoundFile& file : files) {
        struct stat info;
        if (::stat(QFile::encodeName(file.path).constData(), &info) != 0)
            continue;
        if (updating && info.st_dev == archiveInfo.st_dev && info.st_ino == archiveInfo.st_ino)
            continue;
        if (!seen.insert({info.st_dev, info.st_ino}).second)
            continue;
        const QString name = storedName(file, options_.storePaths);
        // Only case-folded names are collected, so an added "Data.txt" replaces an old "data.txt".
        // Two added files whose names differ only in case are both still written.
        names.insert(name.toCaseFolded());
        toAdd.emplace_back(file, name);
    }
    if (toAdd.empty())
        throw ArchiverError(ArchiverError::NoFiles,
                            "no files to add; archive '" + text(archive_) + "' not written");

    // The temporary file sits in the archive's own folder, next to where commit renames it.
    TempFile out(folder, FileFinder::nameOf(archive_));
    if (parallelWay(updating, options_, toAdd)) {
        writeInParallel(out, options_, toAdd);
    } else {
        Writer writer(out, options_);
        // Kept old entries come first, followed by the new files.
        if (updating)
            carryOver(writer, archive_, options_.password, names);
        std::vector<char> buffer(BlockSize);
        for (const auto& [file, name] : toAdd)
            addFile(writer, file, name, buffer);
        // Closing before commit makes the temporary file hold the complete archive before it takes
        // the archive's name.
        writer.close();
    }
    out.commit(archive_);
    // The folder is synced after the rename so that the new name also reaches the disk.
    TempFile::syncFolder(folder);
}
