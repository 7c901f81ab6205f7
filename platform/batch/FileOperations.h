// The file commands of the batch files: ren, md, rd, copy, move, del, and the test of "if exist".
//
// Paths are taken as PathResolver makes them (relative to the working folder, letter case aside);
// wildcards are allowed in the last component of the paths of copy, move, del and "if exist". Every
// failure is reported through Diagnostics and makes the command return false; the caller goes on with
// the next line.
#pragma once

#include "Diagnostics.h"
#include "PathResolver.h"

#include <string>
#include <vector>

namespace batch {

class FileOperations {
public:
    FileOperations(const PathResolver& paths, const Diagnostics& diagnostics)
        : paths_(paths), diagnostics_(diagnostics) {}

    // "if exist": the path, or with a wildcard any entry matching it, exists.
    bool exists(const std::string& written) const;
    // ren <old> <new>: the new name is a bare name in the folder of the old one; it must not exist yet.
    bool ren(const std::string& oldWritten, const std::string& newName) const;
    // md <path>: creates the folder and any missing parents; an existing one is an error.
    bool md(const std::string& written) const;
    // rd [/S] <path>: without recursive only an empty folder. Symbolic links are removed, never followed,
    // and the removal stays on the folder's own file system. The root, the working folder and the
    // folders holding it are never removed.
    bool rd(const std::string& written, bool recursive) const;
    // copy <source> <destination>: byte copies, never a partly written file under its final name.
    bool copy(const std::string& source, const std::string& destination) const;
    // move <source> <destination>: a rename, or copy and delete across file systems.
    bool move(const std::string& source, const std::string& destination) const;
    // del <path>: files only.
    bool del(const std::string& written) const;

private:
    struct Destination {
        std::string folder;
        std::string pattern;  // a wildcard name ("*.db"), or empty
        std::string fileName; // one fixed name, or empty (keep each source's name)
    };

    bool sourceFiles(const std::string& command, const std::string& written,
                     std::vector<std::string>* files) const;
    bool destinationOf(const std::string& command, const std::string& written, int sourceCount,
                       Destination* destination) const;
    std::string targetPath(const Destination& destination, const std::string& source) const;
    bool fail(const std::string& message) const;

    const PathResolver& paths_;
    const Diagnostics& diagnostics_;
};

} // namespace batch
