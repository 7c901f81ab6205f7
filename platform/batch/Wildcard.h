// Wildcards of the last path component: '*' (any run of characters) and '?' (one character), matched
// without regard to letter case, as on the file system the batch files were written for ("*.db"
// matches "kassa.DB"; "*.*" matches every name).
#pragma once

#include <string>

namespace batch {

class Wildcard {
public:
    static bool isPattern(const std::string& name);
    // Matched in UTF-16 units: '?' stands for one unit, each unit is compared folded.
    static bool matches(const std::string& pattern, const std::string& name);
    // The name a copy or move gives a source file for a destination pattern: "*" and "*.*" keep the
    // name, "*.ext" (a star and a literal tail) puts the tail in place of the name's last extension.
    // Empty when the pattern is of another form.
    static std::string targetName(const std::string& pattern, const std::string& sourceName);
    // Letter case aside (Latin and Cyrillic alike).
    static bool sameName(const std::string& a, const std::string& b);
};

} // namespace batch
