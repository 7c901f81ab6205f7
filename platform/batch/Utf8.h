// The interpreter keeps every text (batch lines, paths, messages) as UTF-8 bytes, the encoding of
// this system's file names. Paths go to the system byte for byte, so a name that is not valid UTF-8
// is still addressed as it is on disk.
//
// Comparisons that depend on letters (letter case, wildcards, the order of names) read the bytes as
// characters: an invalid byte stands for a character of its own (0xDC00 + the byte, a value no valid
// UTF-8 yields), so two different invalid names never compare equal.
#pragma once

#include <string>
#include <string_view>

namespace batch {

class Utf8 {
public:
    // The characters of the text.
    static std::u32string codePoints(std::string_view text);
    // The text in UTF-16 units (characters beyond U+FFFF as surrogate pairs): wildcards and the order
    // of names work on these units.
    static std::u16string utf16(std::string_view text);
    // The character that begins at `*i`; moves `*i` past it.
    static char32_t decodeAt(std::string_view text, size_t* i);
    // A character that stands for an invalid byte: its byte.
    static bool isInvalidByte(char32_t c) { return c >= 0xDC00 && c <= 0xDCFF; }
    static void append(char32_t codePoint, std::string* text);
};

} // namespace batch
