/*
 * Reads the archives the archiver writes, entry by entry, through libarchive's seekable ZIP
 * reader, checking each entry against a ZipDirectory built from the same file. A caller calls next
 * until it returns false, and for each entry may call name and read, which streams the entry's
 * data to a sink in chunks of up to 1 MiB; close ends the reading. Every libarchive failure goes
 * through fail, which turns the library's message into an ArchiverError whose code and hint tell a
 * bad password from damage.
 */
#include "platform/archiver/ArchiveReader.h"

#include "platform/archiver/ArchiverError.h"
#include "platform/archiver/ZipDirectory.h"

#include <QFile>

#include <archive.h>
#include <archive_entry.h>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// 1 MiB: the block size libarchive reads the file in, and the largest chunk read hands to the
// sink.
constexpr size_t BlockSize = 1 << 20;

std::string quoted(const QString& path) {
    return "'" + QFile::encodeName(path).toStdString() + "'";
}

} // namespace

ArchiveReader::ArchiveReader(const QString& path, const std::optional<std::string>& password) : path_(path) {
    // Checked first, so a missing path or a folder fails as OpenError with the system's reason
    // before libarchive is set up.
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        throw ArchiverError(ArchiverError::OpenError,
                            "cannot open archive " + quoted(path) + ": " + std::strerror(errno));
    if (!S_ISREG(info.st_mode))
        throw ArchiverError(ArchiverError::OpenError, "cannot open archive " + quoted(path) + ": not a file");
    directory_ = std::make_unique<ZipDirectory>(path);
    // handle_ owns the archive and frees it through Freer; archive_ is the same pointer, used for
    // the calls.
    handle_.reset(archive_read_new());
    archive_ = handle_.get();
    if (archive_ == nullptr)
        throw ArchiverError(ArchiverError::Fatal, "out of memory");
    // Only the format the archiver writes; the seekable reader takes sizes and names from the central
    // directory, which encrypted entries written with data descriptors need.
    if (archive_read_support_format_zip_seekable(archive_) != ARCHIVE_OK)
        fail("cannot set up the ZIP reader");
    if (password && archive_read_add_passphrase(archive_, password->c_str()) != ARCHIVE_OK)
        fail("cannot set the password");
    if (archive_read_open_filename(archive_, QFile::encodeName(path).constData(), BlockSize) != ARCHIVE_OK)
        fail("cannot open archive");
}

ArchiveReader::~ArchiveReader() = default;

void ArchiveReader::Freer::operator()(struct archive* archive) const {
    archive_read_free(archive);
}

// Matches libarchive's message case-insensitively (ASCII only): "Incorrect passphrase" gives
// BadPassword; a failed authentication code or HMAC stays Damaged but hints at the password;
// anything else is Damaged.
void ArchiveReader::fail(const std::string& what) const {
    const char* detail = archive_ != nullptr ? archive_error_string(archive_) : nullptr;
    const std::string text = detail != nullptr ? detail : "unknown error";
    std::string lowered = text;
    for (char& c : lowered)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    ArchiverError::Code code = ArchiverError::Damaged;
    std::string hint;
    if (lowered.find("passphrase") != std::string::npos) {
        code = ArchiverError::BadPassword;
        hint = " (wrong or missing password)";
    } else if (lowered.find("authentication") != std::string::npos ||
               lowered.find("hmac") != std::string::npos) {
        hint = " (wrong password or damaged archive)";
    } else if (lowered.find("crc") != std::string::npos) {
        hint = " (damaged archive)";
    }
    throw ArchiverError(code, what + " " + quoted(path_) + ": " + text + hint);
}

bool ArchiveReader::next() {
    const int status = archive_read_next_header(archive_, &entry_);
    // At the end every name in the central directory must have been taken, or the stream lacks
    // entries the directory lists.
    if (status == ARCHIVE_EOF) {
        entry_ = nullptr;
        if (!directory_->allTaken())
            throw ArchiverError(ArchiverError::Damaged,
                                "archive " + quoted(path_) +
                                    ": its entries do not match its central directory (damaged archive)");
        return false;
    }
    if (status != ARCHIVE_OK)
        fail("cannot read an entry header of");
    // Each header's name must be taken from the central directory; a name it cannot take means the
    // entry does not match it.
    if (!directory_->take(name()))
        throw ArchiverError(ArchiverError::Damaged,
                            "archive " + quoted(path_) + ": the name of entry '" + name() +
                                "' does not match its central directory (damaged archive)");
    return true;
}

std::string ArchiveReader::name() const {
    // The UTF-8 name when libarchive has one, else the raw name; empty when there is neither.
    const char* name = archive_entry_pathname_utf8(entry_);
    if (name == nullptr)
        name = archive_entry_pathname(entry_);
    return name != nullptr ? name : std::string();
}

void ArchiveReader::read(const std::function<void(const void*, size_t)>& sink) {
    std::vector<char> buffer(BlockSize);
    for (;;) {
        // 0 ends the entry's data; a negative count throws through fail with the entry's name.
        const la_ssize_t count = archive_read_data(archive_, buffer.data(), buffer.size());
        if (count == 0)
            return;
        if (count < 0) // ARCHIVE_WARN included: a bad CRC or authentication code
            fail("cannot read entry '" + name() + "' of");
        sink(buffer.data(), static_cast<size_t>(count));
    }
}

void ArchiveReader::close() {
    // A failed close throws through fail like any other read error.
    if (archive_read_close(archive_) != ARCHIVE_OK)
        fail("cannot close archive");
}
