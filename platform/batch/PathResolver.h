// Paths as written in a batch line, made into paths of this file system.
//
// Both '\' and '/' separate components; a path that does not begin with '/' is relative to the working
// folder; "." and ".." are resolved in the text (so "<folder>..\UnInstall.bat" works after <folder>
// itself is gone). Every existing component is then looked up without regard to letter case (the exact
// spelling wins); the components that do not exist stay as written.
//
// Paths are UTF-8 texts and go to the system as they are.
#pragma once

#include <string>
#include <vector>

namespace batch {

class PathResolver {
public:
    explicit PathResolver(const std::string& workingFolder);

    const std::string& workingFolder() const { return workingFolder_; }

    // Absolute and clean, '/' separators, no trailing '/' (except the root), letter case as written.
    std::string absolute(const std::string& written) const;
    // absolute(), then each existing component spelled as on disk.
    std::string resolve(const std::string& written) const;
    // True when the written path ends with a separator ("backup\").
    static bool endsWithSeparator(const std::string& written);
    // The last component of a written path (after the last separator).
    static std::string lastComponent(const std::string& written);
    // The written path without its last component (empty when it has none).
    static std::string withoutLastComponent(const std::string& written);

    // The entries of `folder` (absolute) whose names match `pattern`, sorted by name, as full paths.
    // With filesOnly, folders are left out (symbolic links are kept, and never followed).
    static std::vector<std::string> expand(const std::string& folder, const std::string& pattern,
                                           bool filesOnly);
    // The entry of `folder` named `name` without regard to letter case, the exact spelling first;
    // folder + "/" + name when there is none.
    static std::string entry(const std::string& folder, const std::string& name);

    // Collapses repeated '/', removes "." and resolves ".." against the component before it (a ".."
    // with none before it stays), drops a trailing '/' except the root's.
    static std::string clean(const std::string& path);
    static std::string join(const std::string& folder, const std::string& name);
    static std::string parentOf(const std::string& absolutePath);
    static std::string nameOf(const std::string& absolutePath);

    // lstat-based checks (a symbolic link is never followed).
    static bool exists(const std::string& path);
    static bool isFolder(const std::string& path); // a real folder, not a link to one
    static bool isLink(const std::string& path);

private:
    std::string workingFolder_;
};

} // namespace batch
