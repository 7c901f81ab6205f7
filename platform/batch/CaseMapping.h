// Letter case of Unicode characters, as this interpreter compares names: simple case folding (a
// character to its one folded character: "Ё" and "ё", "K" and the Kelvin sign, "µ" and "μ" fold alike)
// and lower case. The tables are those of Unicode 14, kept as runs: from `first` to `last`, every
// `stride`-th character maps to itself plus `delta`.
#pragma once

#include <string>
#include <string_view>

namespace batch {

class CaseMapping {
public:
    static char32_t fold(char32_t c);
    // True when the texts are equal, letter case aside (character by character, folded).
    static bool sameIgnoringCase(std::string_view a, std::string_view b);
    // The text in lower case.
    static std::string lower(std::string_view text);
};

} // namespace batch
