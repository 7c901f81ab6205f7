/*
 * Turns paths written in batch lines into absolute paths on this file system. absolute() joins a
 * relative path to the working folder and cleans it as text. resolve() then walks down from the
 * root: each component is tried with its exact spelling, then without regard to letter case
 * through entry(), which scans the sorted names from entriesOf. The existence checks use lstat, so
 * symbolic links are never followed.
 */
#include "PathResolver.h"

#include "Utf8.h"
#include "Wildcard.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace batch {

namespace {

std::string slashed(const std::string& written) {
    std::string path = written;
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// All the names of a folder but "." and "..", hidden ones included, in the order of their UTF-16
// units; none when the folder cannot be read.
std::vector<std::string> entriesOf(const std::string& folder) {
    // Each name is paired with its UTF-16 form so that sorting follows UTF-16 units; equal UTF-16
    // forms fall back to the UTF-8 bytes.
    std::vector<std::pair<std::u16string, std::string>> named;
    // An unreadable folder yields an empty list, not an error.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* item = ::readdir(dir)) {
            const std::string name = item->d_name;
            if (name == "." || name == "..")
                continue;
            named.emplace_back(Utf8::utf16(name), name);
        }
        ::closedir(dir);
    }
    std::sort(named.begin(), named.end());
    std::vector<std::string> names;
    names.reserve(named.size());
    for (auto& item : named)
        names.push_back(std::move(item.second));
    return names;
}

bool lstatOf(const std::string& path, struct stat* st) {
    return ::lstat(path.c_str(), st) == 0;
}

std::vector<std::string> componentsOf(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty pieces are skipped, so "//a///b/" gives "a" and "b"; the loop ends once start passes
    // the end.
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > start)
            parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

bool endsWith(const std::string& text, char c) {
    return !text.empty() && text.back() == c;
}

} // namespace

PathResolver::PathResolver(const std::string& workingFolder) : workingFolder_(clean(workingFolder)) {}

std::string PathResolver::clean(const std::string& path) {
    if (path.empty())
        return path;
    // Whether the path was rooted is kept apart, because componentsOf drops the leading '/'.
    const bool rooted = path.front() == '/';
    std::vector<std::string> kept;
    for (std::string& part : componentsOf(path)) {
        if (part == ".")
            continue;
        // ".." removes a kept name but never a kept "..". For "a/../..": "a" is removed, then ".."
        // is kept, giving "..".
        if (part == ".." && !kept.empty() && kept.back() != "..") {
            kept.pop_back();
            continue;
        }
        kept.push_back(std::move(part));
    }
    std::string result = rooted ? "/" : "";
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += '/';
        result += kept[i];
    }
    // A path that cleans away entirely, such as "a/..", becomes ".".
    if (result.empty())
        result = ".";
    return result;
}

std::string PathResolver::absolute(const std::string& written) const {
    std::string path = slashed(written);
    // An empty written path means the working folder itself.
    if (path.empty() || path.front() != '/')
        path = workingFolder_ + '/' + path;
    return clean(path);
}

std::string PathResolver::resolve(const std::string& written) const {
    const std::string path = absolute(written);
    const std::vector<std::string> parts = componentsOf(path);
    std::string current = "/";
    // Example: for "/home/Docs/new.txt", with a folder "docs" on disk and no "new.txt", the result
    // is "/home/docs/new.txt".
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string exact = join(current, parts[i]);
        if (exists(exact)) {
            current = exact;
            continue;
        }
        const std::string found = entry(current, parts[i]);
        current = found;
        // Once a component is missing nothing below it can be looked up, so the rest is appended
        // as written.
        if (!exists(found)) {
            for (size_t j = i + 1; j < parts.size(); ++j)
                current = join(current, parts[j]);
            break;
        }
    }
    return current;
}

bool PathResolver::endsWithSeparator(const std::string& written) {
    return endsWith(written, '/') || endsWith(written, '\\');
}

std::string PathResolver::lastComponent(const std::string& written) {
    const std::string path = slashed(written);
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string PathResolver::withoutLastComponent(const std::string& written) {
    const std::string path = slashed(written);
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // A path whose only separator is the leading one, such as "/a", keeps the root as its folder.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::vector<std::string> PathResolver::expand(const std::string& folder, const std::string& pattern,
                                              bool filesOnly) {
    std::vector<std::string> result;
    for (const std::string& name : entriesOf(folder)) {
        if (!Wildcard::matches(pattern, name))
            continue;
        std::string path = join(folder, name);
        if (filesOnly && isFolder(path))
            continue;
        result.push_back(std::move(path));
    }
    return result;
}

std::string PathResolver::entry(const std::string& folder, const std::string& name) {
    const std::string exact = join(folder, name);
    if (exists(exact))
        return exact;
    // Candidates come in sorted order, so when several names differ only in letter case the first
    // in that order wins.
    for (const std::string& candidate : entriesOf(folder))
        if (Wildcard::sameName(candidate, name))
            return join(folder, candidate);
    return exact;
}

std::string PathResolver::join(const std::string& folder, const std::string& name) {
    // Avoids a doubled '/' when the folder is the root.
    if (endsWith(folder, '/'))
        return folder + name;
    return folder + '/' + name;
}

std::string PathResolver::parentOf(const std::string& absolutePath) {
    const size_t slash = absolutePath.rfind('/');
    // A name with no slash, or one directly under the root, has "/" as its parent.
    return slash == std::string::npos || slash == 0 ? std::string("/") : absolutePath.substr(0, slash);
}

std::string PathResolver::nameOf(const std::string& absolutePath) {
    const size_t slash = absolutePath.rfind('/');
    return slash == std::string::npos ? absolutePath : absolutePath.substr(slash + 1);
}

bool PathResolver::exists(const std::string& path) {
    struct stat st;
    // lstat succeeds on a symbolic link whatever it points to, so a dangling link exists.
    return lstatOf(path, &st);
}

bool PathResolver::isFolder(const std::string& path) {
    struct stat st;
    return lstatOf(path, &st) && S_ISDIR(st.st_mode);
}

bool PathResolver::isLink(const std::string& path) {
    struct stat st;
    return lstatOf(path, &st) && S_ISLNK(st.st_mode);
}

} // namespace batch
