/*
 * Matches '*' and '?' patterns against one name in UTF-16 units, comparing units case-folded, and
 * derives the destination name of a copy or move from a star pattern. matches converts both texts
 * once and then makes a single pass that remembers only the last star. targetName accepts only
 * "*", "*.*" and a star followed by a literal tail.
 */
#include "Wildcard.h"

#include "CaseMapping.h"
#include "Utf8.h"

namespace batch {

namespace {

// A unit of a surrogate pair is compared as it is.
bool sameUnit(char16_t a, char16_t b) {
    // Equal units short-circuit the folding.
    return a == b || CaseMapping::fold(a) == CaseMapping::fold(b);
}

} // namespace

bool Wildcard::isPattern(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

bool Wildcard::sameName(const std::string& a, const std::string& b) {
    return CaseMapping::sameIgnoringCase(a, b);
}

bool Wildcard::matches(const std::string& patternText, const std::string& nameText) {
    // These two patterns accept every name, including one without a dot and the empty name.
    if (patternText == "*.*" || patternText == "*")
        return true;
    const std::u16string pattern = Utf8::utf16(patternText);
    const std::u16string name = Utf8::utf16(nameText);
    // Iterative glob with one backtrack point (the last '*').
    size_t p = 0, n = 0, starN = 0;
    bool star = false;
    size_t starP = 0;
    // Example: with "*.db" against "kassa.DB", the star is recorded at p=0, and '.' fails against
    // each of "kassa" in turn. The match restarts one unit later each time until n=5, where ".db"
    // matches ".DB" folded.
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = true;
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == u'?' || sameUnit(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (star) {
            // Backtracking lets the last star swallow one more unit and retries the rest of the
            // pattern from just after it.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Trailing stars match an empty rest, so "kassa*" matches "kassa".
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

std::string Wildcard::targetName(const std::string& pattern, const std::string& sourceName) {
    if (pattern == "*" || pattern == "*.*")
        return sourceName;
    if (pattern.empty() || pattern.front() != '*')
        return {};
    const std::string tail = pattern.substr(1);
    if (isPattern(tail))
        return {};
    if (!tail.empty() && tail.front() == '.') {
        // Example: "*.bak" with "kassa.db" keeps the stem "kassa" and gives "kassa.bak". A name
        // whose only dot is its first byte, such as ".cfg", keeps the whole name and gives
        // ".cfg.bak".
        const size_t dot = sourceName.rfind('.');
        const std::string stem = dot != std::string::npos && dot > 0 ? sourceName.substr(0, dot) : sourceName;
        return stem + tail;
    }
    // A tail without a leading dot is appended to the whole name: "*_old" with "kassa.db" gives
    // "kassa.db_old".
    return sourceName + tail;
}

} // namespace batch
