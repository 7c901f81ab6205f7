/*
 * Decodes UTF-8 one character at a time so that every byte sequence, valid or not, yields
 * characters, and encodes characters back so that decoding then appending restores the original
 * bytes. A byte that cannot begin or complete a well-formed sequence becomes 0xDC00 plus the byte,
 * a value valid UTF-8 never decodes to, and append writes that byte back unchanged. codePoints and
 * utf16 both walk the text through decodeAt.
 */
#include "Utf8.h"

namespace batch {

namespace {

// Only bytes 0x80-0xFF get here, so the results lie in 0xDC80-0xDCFF.
char32_t invalidByte(unsigned char byte) {
    return 0xDC00 + byte;
}

} // namespace

char32_t Utf8::decodeAt(std::string_view text, size_t* i) {
    const auto lead = static_cast<unsigned char>(text[*i]);
    if (lead < 0x80) {
        ++*i;
        return lead;
    }
    size_t length = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // These lead ranges leave out 0xC0, 0xC1 and 0xF5-0xFF, which could only start overlong or
    // out-of-range sequences.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        ++*i;
        return invalidByte(lead);
    }
    // A sequence cut short by the end of the text marks only its lead byte invalid. Later calls
    // then take each following continuation byte as an invalid byte of its own.
    if (*i + length > text.size()) {
        ++*i;
        return invalidByte(lead);
    }
    for (size_t k = 1; k < length; ++k) {
        const auto byte = static_cast<unsigned char>(text[*i + k]);
        if ((byte & 0xC0) != 0x80) {
            ++*i;
            return invalidByte(lead);
        }
        value = (value << 6) | (byte & 0x3F);
    }
    // Refuses overlong forms (E0 80 80 decodes to 0, below 0x800), values past U+10FFFF and
    // encoded surrogates. Any refusal consumes one byte only.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value < 0xE000)) {
        ++*i;
        return invalidByte(lead);
    }
    *i += length;
    return value;
}

std::u32string Utf8::codePoints(std::string_view text) {
    std::u32string result;
    // Each byte yields at most one character, so this reservation is enough.
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();)
        result.push_back(decodeAt(text, &i));
    return result;
}

std::u16string Utf8::utf16(std::string_view text) {
    std::u16string result;
    result.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const char32_t c = decodeAt(text, &i);
        // Example: U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 = 0x3D gives 0xD83D and 0xF600 &
        // 0x3FF = 0x200 gives 0xDE00. Invalid-byte characters lie below 0x10000 and go out as one
        // unit.
        if (c >= 0x10000) {
            result.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            result.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            result.push_back(char16_t(c));
        }
    }
    return result;
}

void Utf8::append(char32_t c, std::string* text) {
    // Tested first: 0xDC80 would otherwise be written as the three bytes of a surrogate instead of
    // the byte 0x80 it stands for.
    if (isInvalidByte(c)) {
        text->push_back(char(c - 0xDC00));
    } else if (c < 0x80) {
        text->push_back(char(c));
    } else if (c < 0x800) {
        text->push_back(char(0xC0 | (c >> 6)));
        text->push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        text->push_back(char(0xE0 | (c >> 12)));
        text->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        text->push_back(char(0x80 | (c & 0x3F)));
    } else {
        text->push_back(char(0xF0 | (c >> 18)));
        text->push_back(char(0x80 | ((c >> 12) & 0x3F)));
        text->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        text->push_back(char(0x80 | (c & 0x3F)));
    }
}

} // namespace batch
