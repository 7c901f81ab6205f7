/*
 * Carries out the batch file commands on the file system with POSIX calls. Each command turns its
 * written paths into on-disk spellings through paths_, expands a wildcard in the last component
 * through PathResolver::expand, checks the case, and then acts. Every failure goes through fail(),
 * which reports to diagnostics_ and returns false. copy and move share one pipeline: sourceFiles
 * lists the files, destinationOf checks the target once, and targetPath names each file's target.
 * Commands that act on several files report a failing file and go on with the rest. rd /S walks
 * the tree with nftw and counts failures through the file-scope pointer currentRemoval.
 */
#include "FileOperations.h"

#include "FileCopier.h"
#include "MessageText.h"
#include "Wildcard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace batch {

namespace {

std::string systemError(int code) {
    return std::strerror(code);
}

std::string arg(const std::string& message, const std::string& value) {
    return MessageText::arg(message, value);
}

std::string args(const std::string& message, std::initializer_list<std::string> values) {
    return MessageText::args(message, values);
}

// Unlike PathResolver::isFolder this uses stat, so a symbolic link to a folder counts as a folder.
// An empty path is false without asking the system.
bool isFolderFollowingLinks(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Two paths name one file when device and inode match, so another spelling or a hard link of the
// same file is caught. If either path cannot be stat'ed the answer is false.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa, sb;
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// True when `inner` is `outer` or lies inside it (both clean and absolute).
bool within(const std::string& inner, const std::string& outer) {
    // The root holds every path; without this case outer + '/' would be "//" and match nothing.
    if (outer == "/")
        return true;
    // The prefix must end at a '/' so that "/data2" is not taken to lie within "/data".
    return inner == outer || inner.compare(0, outer.size() + 1, outer + '/') == 0;
}

// Creates the folder and any missing parents; true when it exists as a folder afterwards.
bool makeFolders(const std::string& path) {
    // A path with an embedded NUL would be cut short at the system call, so it is refused.
    if (path.empty() || path.find('\0') != std::string::npos)
        return false;
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    // An existing name only counts when it is a folder (links followed); a file of that name gives
    // false.
    if (errno == EEXIST)
        return isFolderFollowingLinks(path);
    // Only a missing parent (ENOENT) is worth recursing on; permission and other errors end here.
    if (errno != ENOENT)
        return false;
    const size_t slash = path.rfind('/');
    // With no slash, or only the leading one, there is no parent left to create.
    if (slash == std::string::npos || slash < 1)
        return false;
    if (!makeFolders(path.substr(0, slash)))
        return false;
    // Second try once the parents exist. EEXIST here means the folder appeared meanwhile, which
    // still counts when it is a folder.
    if (::mkdir(path.c_str(), 0777) == 0)
        return true;
    return errno == EEXIST && isFolderFollowingLinks(path);
}

// The first failure of a tree removal; nftw's callback has no user argument.
struct TreeRemoval {
    long long failures = 0;
    std::string firstFailure;
};
// Points at the TreeRemoval of the walk in progress and is null otherwise. Being one global, it
// allows only one removal at a time.
TreeRemoval* currentRemoval = nullptr;

int removeEntry(const char* path, const struct stat*, int type, struct FTW*) {
    // With FTW_DEPTH a folder is reported after its contents, so rmdir finds it empty by then. A
    // folder that could not be read is still tried with rmdir, and the failure is counted if
    // anything remained. Everything else, symbolic links included, is unlinked and never followed.
    const int result = (type == FTW_DP || type == FTW_DNR || type == FTW_D) ? ::rmdir(path) : ::unlink(path);
    if (result != 0 && currentRemoval) {
        // Post-increment: the message is kept only when the count was zero before, so later
        // failures only add to the count.
        if (currentRemoval->failures++ == 0)
            currentRemoval->firstFailure = args("%1: %2", {path, systemError(errno)});
    }
    return 0; // go on with the rest of the tree
}

} // namespace

// Lets each command write return fail(...) and get both the report and false.
bool FileOperations::fail(const std::string& message) const {
    diagnostics_.report(message);
    return false;
}

bool FileOperations::exists(const std::string& written) const {
    const std::string last = PathResolver::lastComponent(written);
    // A wildcard in the last component means any matching entry, folders included (filesOnly is
    // false).
    if (Wildcard::isPattern(last)) {
        const std::string folder = paths_.resolve(PathResolver::withoutLastComponent(written));
        return !PathResolver::expand(folder, last, false).empty();
    }
    const std::string path = paths_.resolve(written);
    // A trailing separator asks for a folder, and a symbolic link to a folder counts.
    if (PathResolver::endsWithSeparator(written))
        return isFolderFollowingLinks(path);
    // Otherwise lstat decides, so a dangling symbolic link still exists.
    return PathResolver::exists(path);
}

bool FileOperations::ren(const std::string& oldWritten, const std::string& newName) const {
    // The new name may not leave the folder: separators, "." and ".." are refused before anything
    // is resolved.
    if (newName.find_first_of("/\\") != std::string::npos || newName == "." || newName == "..")
        return fail(arg("ren: новое имя должно быть именем в той же папке: %1", newName));
    if (Wildcard::isPattern(oldWritten) || Wildcard::isPattern(newName))
        return fail("ren: шаблоны имен не поддерживаются");
    const std::string oldPath = paths_.resolve(oldWritten);
    if (!PathResolver::exists(oldPath))
        return fail(arg("ren: не найден файл %1", oldPath));
    // The clash test finds names without regard to letter case. Renaming "a.txt" to "A.TXT" finds
    // the file itself, and sameFile lets that through, while a different file of that name blocks
    // the rename.
    const std::string newPath = PathResolver::entry(PathResolver::parentOf(oldPath), newName);
    if (PathResolver::exists(newPath) && !sameFile(oldPath, newPath))
        return fail(arg("ren: файл %1 уже существует", newPath));
    // The rename goes to newName as written, not to the spelling entry() found, so the letter case
    // of newName is what ends up on disk.
    const std::string finalPath = PathResolver::join(PathResolver::parentOf(oldPath), newName);
    if (::rename(oldPath.c_str(), finalPath.c_str()) != 0)
        return fail(args("ren: %1 -> %2: %3", {oldPath, newName, systemError(errno)}));
    // The parent is flushed after the rename, as FileCopier does after its own rename.
    FileCopier::syncFolder(PathResolver::parentOf(oldPath));
    return true;
}

bool FileOperations::md(const std::string& written) const {
    const std::string path = paths_.resolve(written);
    // Any existing entry (file, folder or link) makes md fail, even though makeFolders alone would
    // accept an existing folder.
    if (PathResolver::exists(path))
        return fail(arg("md: %1 уже существует", path));
    if (!makeFolders(path))
        return fail(arg("md: не удается создать папку %1", path));
    return true;
}

bool FileOperations::rd(const std::string& written, bool recursive) const {
    if (Wildcard::isPattern(PathResolver::lastComponent(written)))
        return fail("rd: шаблоны имен не поддерживаются");
    const std::string path = paths_.resolve(written);
    // Refused when the target is the working folder or one of its parents, the root included
    // through within()'s "/" case.
    if (within(paths_.workingFolder(), path))
        return fail(arg("rd: папка %1 — рабочая папка или содержит ее; не удаляется", path));
    if (!PathResolver::exists(path))
        return fail(arg("rd: папка не найдена: %1", path));
    // A symbolic link, even one to a folder, is itself unlinked; what it points to is left alone.
    if (PathResolver::isLink(path)) {
        if (::unlink(path.c_str()) != 0)
            return fail(args("rd: %1: %2", {path, systemError(errno)}));
        return true;
    }
    if (!PathResolver::isFolder(path))
        return fail(arg("rd: %1 не является папкой", path));
    if (!recursive) {
        // POSIX allows either ENOTEMPTY or EEXIST for a non-empty folder, so both get the hint
        // about /S.
        if (::rmdir(path.c_str()) != 0)
            return fail(errno == ENOTEMPTY || errno == EEXIST
                            ? arg("rd: папка %1 не пуста (нужен ключ /S)", path)
                            : args("rd: %1: %2", {path, systemError(errno)}));
        return true;
    }
    // FTW_PHYS keeps links from being followed, FTW_MOUNT keeps the walk on the folder's own file
    // system, and up to 16 descriptors are held open. removeEntry always returns 0, so one failed
    // entry does not stop the walk.
    TreeRemoval removal;
    currentRemoval = &removal;
    ::nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS | FTW_MOUNT);
    currentRemoval = nullptr;
    if (removal.failures > 0)
        return fail(MessageText::arg(
            MessageText::arg(arg("rd: не удалось удалить %1 (%2 элем.), первая ошибка: %3", path),
                             removal.failures),
            removal.firstFailure));
    return true;
}

bool FileOperations::sourceFiles(const std::string& command, const std::string& written,
                                 std::vector<std::string>* files) const {
    // Wildcards are allowed only in the last component, so the folder part is checked first.
    const std::string folderPart = PathResolver::withoutLastComponent(written);
    if (Wildcard::isPattern(folderPart))
        return fail(args("%1: шаблоны допускаются только в имени файла: %2", {command, written}));
    std::string last = PathResolver::lastComponent(written);
    std::string folder;
    if (Wildcard::isPattern(last)) {
        folder = paths_.resolve(folderPart);
    } else {
        const std::string path = paths_.resolve(written);
        // A trailing separator or a real folder (lstat) stands for its files. A symbolic link to a
        // folder written without a trailing separator is taken as one file.
        if (PathResolver::endsWithSeparator(written) || PathResolver::isFolder(path)) {
            folder = path; // a folder stands for all the files in it
            last = "*";
        } else {
            // A single named file is returned as is, without expansion; a dangling symbolic link
            // passes this lstat test.
            if (!PathResolver::exists(path))
                return fail(args("%1: файл не найден: %2", {command, path}));
            files->push_back(path);
            return true;
        }
    }
    *files = PathResolver::expand(folder, last, true);
    if (files->empty())
        return fail(args("%1: нет файлов %2", {command, paths_.absolute(written)}));
    return true;
}

bool FileOperations::destinationOf(const std::string& command, const std::string& written, int sourceCount,
                                   Destination* destination) const {
    const std::string last = PathResolver::lastComponent(written);
    const std::string folderPart = PathResolver::withoutLastComponent(written);
    if (Wildcard::isPattern(folderPart))
        return fail(args("%1: шаблоны допускаются только в имени файла: %2", {command, written}));
    if (Wildcard::isPattern(last)) {
        // The pattern is tried on a sample name, so a pattern that yields no name is refused
        // before any file is touched.
        if (Wildcard::targetName(last, "a.b").empty())
            return fail(args("%1: шаблон назначения не поддерживается: %2", {command, last}));
        destination->folder = paths_.resolve(folderPart);
        destination->pattern = last;
    } else {
        const std::string path = paths_.resolve(written);
        // Here the folder test follows links, unlike in sourceFiles, so a symbolic link to a
        // folder is a destination folder.
        if (PathResolver::endsWithSeparator(written) || isFolderFollowingLinks(path)) {
            destination->folder = path;
        } else {
            // A fixed destination name with several sources would make each file overwrite the
            // last, so it is refused.
            if (sourceCount > 1)
                return fail(args("%1: несколько файлов нельзя записать в один файл %2", {command, path}));
            destination->folder = PathResolver::parentOf(path);
            destination->fileName = PathResolver::nameOf(path);
        }
    }
    // Every branch ends with a folder that must already exist; nothing is created for the
    // destination.
    if (!isFolderFollowingLinks(destination->folder))
        return fail(args("%1: папка назначения не найдена: %2", {command, destination->folder}));
    return true;
}

// A fixed name wins over the pattern, which maps each source name; otherwise the source keeps its
// name. entry() then reuses an existing entry spelled in other letter case, so "A.TXT" copied into
// a folder holding "a.txt" goes to "a.txt".
std::string FileOperations::targetPath(const Destination& destination, const std::string& source) const {
    std::string name = PathResolver::nameOf(source);
    if (!destination.fileName.empty())
        name = destination.fileName;
    else if (!destination.pattern.empty())
        name = Wildcard::targetName(destination.pattern, name);
    return PathResolver::entry(destination.folder, name);
}

bool FileOperations::copy(const std::string& source, const std::string& destination) const {
    std::vector<std::string> files;
    if (!sourceFiles("copy", source, &files))
        return false;
    Destination target;
    if (!destinationOf("copy", destination, int(files.size()), &target))
        return false;
    bool ok = true;
    // A failing file is reported and skipped; the rest are still handled and the result is false
    // at the end.
    for (const std::string& file : files) {
        const std::string finalPath = targetPath(target, file);
        // sameFile compares device and inode, so another spelling or a hard link of the source is
        // caught too.
        if (sameFile(file, finalPath)) {
            ok = fail(arg("copy: файл не может быть скопирован сам в себя: %1", file));
            continue;
        }
        // A real folder already at the target name is reported here rather than left to
        // FileCopier.
        if (PathResolver::isFolder(finalPath)) {
            ok = fail(arg("copy: %1 — папка, файл туда не записывается", finalPath));
            continue;
        }
        std::string error;
        if (!FileCopier::copy(file, finalPath, &error))
            ok = fail("copy: " + error);
    }
    return ok;
}

bool FileOperations::move(const std::string& source, const std::string& destination) const {
    std::vector<std::string> files;
    if (!sourceFiles("move", source, &files))
        return false;
    Destination target;
    if (!destinationOf("move", destination, int(files.size()), &target))
        return false;
    bool ok = true;
    for (const std::string& file : files) {
        const std::string finalPath = targetPath(target, file);
        // Only the identical path is skipped; a second name of the same file, such as another
        // letter case, still goes on to rename.
        if (sameFile(file, finalPath) && file == finalPath)
            continue; // already in place
        if (PathResolver::isFolder(finalPath)) {
            ok = fail(arg("move: %1 — папка, файл туда не переносится", finalPath));
            continue;
        }
        // Within one file system rename moves the entry in one step and replaces an existing
        // target file.
        if (::rename(file.c_str(), finalPath.c_str()) == 0)
            continue;
        // Only EXDEV (different file systems) falls back to copying; any other error is reported.
        if (errno != EXDEV) {
            ok = fail(args("move: %1 -> %2: %3", {file, finalPath, systemError(errno)}));
            continue;
        }
        std::string error;
        // The source is removed only after the copy succeeded, so a failed copy leaves it in
        // place.
        if (!FileCopier::copy(file, finalPath, &error)) {
            ok = fail("move: " + error);
            continue;
        }
        if (::unlink(file.c_str()) != 0)
            ok = fail(args("move: скопирован, но не удален %1: %2", {file, systemError(errno)}));
    }
    // Both folders are flushed once after the loop; sourceFiles takes all sources from one folder,
    // so the first file's parent covers them all.
    FileCopier::syncFolder(target.folder);
    if (!files.empty())
        FileCopier::syncFolder(PathResolver::parentOf(files.front()));
    return ok;
}

bool FileOperations::del(const std::string& written) const {
    const std::string folderPart = PathResolver::withoutLastComponent(written);
    const std::string last = PathResolver::lastComponent(written);
    if (Wildcard::isPattern(folderPart))
        return fail(arg("del: шаблоны допускаются только в имени файла: %1", written));
    std::vector<std::string> files;
    // A pattern deletes matching files only: real folders are skipped, and symbolic links are
    // deleted themselves.
    if (Wildcard::isPattern(last)) {
        files = PathResolver::expand(paths_.resolve(folderPart), last, true);
        if (files.empty())
            return fail(arg("del: нет файлов %1", paths_.absolute(written)));
    } else {
        const std::string path = paths_.resolve(written);
        if (!PathResolver::exists(path))
            return fail(arg("del: файл не найден: %1", path));
        // lstat does not see a symbolic link to a folder as a folder, so such a link is unlinked
        // like a file.
        if (PathResolver::isFolder(path))
            return fail(arg("del: %1 — папка; del удаляет только файлы", path));
        files.push_back(path);
    }
    bool ok = true;
    // Each file is tried even after a failure.
    for (const std::string& file : files)
        if (::unlink(file.c_str()) != 0)
            ok = fail(args("del: %1: %2", {file, systemError(errno)}));
    return ok;
}

} // namespace batch
