/*
 * Copies a regular file so that the destination shows either its old contents or the complete new
 * ones. The bytes go into a hidden temporary file in the destination folder, using copy_file_range
 * or plain reads and writes. The copy takes the source's mode and times, is forced to disk, and is
 * renamed over the destination, after which the folder itself is synced. On any failure the
 * temporary file is removed and the error text is filled.
 */
#include "FileCopier.h"

#include "Descriptor.h"
#include "MessageText.h"
#include "PathResolver.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace batch {

namespace {

std::string systemError(int code) {
    return std::strerror(code);
}

// write may take fewer bytes than offered, so it loops until all are written. It retries on EINTR
// and returns errno in `code` on any other error.
bool writeAll(int fd, const char* data, size_t size, int* code) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            *code = errno;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Together with the process id, this makes each temporary name distinct within a process and
// between processes.
std::atomic<unsigned> temporaryCounter{0};

// The hidden name in the destination folder that a copy is written under: ".<name>.~cmd<pid>-<n>.tmp".
std::string temporaryNameOf(const std::string& destination) {
    // For destination /d/t.dat in process 41 with counter 0, the name is /d/.t.dat.~cmd41-0.tmp.
    std::string name = MessageText::arg(".%1.~cmd%2-%3.tmp", PathResolver::nameOf(destination));
    name = MessageText::arg(name, static_cast<long long>(::getpid()));
    name = MessageText::arg(name, static_cast<long long>(temporaryCounter.fetch_add(1)));
    return PathResolver::join(PathResolver::parentOf(destination), name);
}

} // namespace

bool FileCopier::copy(const std::string& source, const std::string& destination, std::string* error) {
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        *error = MessageText::args("не удается открыть %1: %2", {source, systemError(errno)});
        return false;
    }
    struct stat st;
    // Directories, devices and other non-regular sources are refused.
    if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = MessageText::arg("%1 не является файлом", source);
        return false;
    }

    const std::string folder = PathResolver::parentOf(destination);
    const std::string temporaryName = temporaryNameOf(destination);
    // O_EXCL refuses an existing file of that name instead of writing into it. Mode 0600 lasts
    // until fchmod gives it the source's bits.
    Descriptor out(::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (out.get() < 0) {
        *error = MessageText::args("не удается создать файл в папке %1: %2", {folder, systemError(errno)});
        return false;
    }

    // Every failure after the temporary file exists goes through here, so the destination stays
    // untouched.
    auto fail = [&](const std::string& what, int code) {
        *error = MessageText::args("копирование %1 в %2 не удалось (%3): %4",
                                   {source, destination, what, systemError(code)});
        ::unlink(temporaryName.c_str());
        return false;
    };

    // The kernel copies the bytes itself where it can, as cp does; plain reads and writes otherwise.
    bool kernelCopy = true;
    for (;;) {
        // With null offsets the file positions are used and advanced. Up to 1 GiB moves per call,
        // and 0 means the end of the source.
        const ssize_t copied = ::copy_file_range(in.get(), nullptr, out.get(), nullptr, 1 << 30, 0);
        if (copied > 0)
            continue;
        if (copied == 0)
            break;
        if (errno == EINTR)
            continue;
        // These errors mean the kernel cannot copy between these two files, so the plain loop
        // below is used instead.
        if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) {
            kernelCopy = false;
            break;
        }
        return fail("запись", errno);
    }
    static constexpr size_t bufferSize = 256 * 1024;
    // The buffer is only allocated when the fallback loop runs.
    std::vector<char> buffer(kernelCopy ? 0 : bufferSize);
    while (!kernelCopy) {
        const ssize_t got = ::read(in.get(), buffer.data(), bufferSize);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return fail("чтение", errno);
        }
        if (got == 0)
            break;
        int code = 0;
        if (!writeAll(out.get(), buffer.data(), size_t(got), &code))
            return fail("запись", code);
    }
    // 07777 keeps the permission bits plus setuid, setgid and sticky, and drops the file-type
    // bits.
    if (::fchmod(out.get(), st.st_mode & 07777) != 0)
        return fail("права доступа", errno);
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
    // On the disk before it takes its name: the undo later renames these copies over the live tables,
    // and a power cut must not leave a table that is a name without its bytes.
    if (::fsync(out.get()) != 0)
        return fail("сброс на диск", errno);
    if (out.close() != 0)
        return fail("закрытие", errno);
    // rename replaces any existing destination in one step.
    if (::rename(temporaryName.c_str(), destination.c_str()) != 0)
        return fail("переименование", errno);
    // Syncing the folder puts the new name itself on disk.
    syncFolder(folder);
    return true;
}

void FileCopier::syncFolder(const std::string& folder) {
    // Returns quietly when the folder cannot be opened.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace batch
