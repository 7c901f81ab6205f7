/*
 * Fills numbered placeholders in message texts. placeholdersOf finds each '%', optional 'L' and
 * one or two digits. fill replaces every occurrence of the lowest number found, using the grouped
 * form where 'L' was given. The arg overloads turn their value into plain and grouped text for
 * fill. args does its own single-digit scan in one pass over the message.
 */
#include "MessageText.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <vector>

namespace batch {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Placeholder {
    size_t begin;
    size_t end;
    int number;
    bool localized; // "%L1": a number is written with group separators
};

// "1234567.5" as "1,234,567.5": the digits before the point in groups of three, as the C locale
// groups them.
std::string grouped(const std::string& number) {
    // A leading '-' is kept apart. For "-1234567.5": start is 1 and the digits run to index 8.
    // Commas go where 6 and then 3 digits remain, giving "-1,234,567", and ".5" is appended
    // unchanged.
    const size_t start = !number.empty() && number.front() == '-' ? 1 : 0;
    size_t end = start;
    while (end < number.size() && isDigit(number[end]))
        ++end;
    std::string result = number.substr(0, start);
    for (size_t i = start; i < end; ++i) {
        if (i > start && (end - i) % 3 == 0)
            result += ',';
        result += number[i];
    }
    return result + number.substr(end);
}

std::string fill(const std::string& message, const std::string& value, const std::string& localizedValue);

std::vector<Placeholder> placeholdersOf(const std::string& text) {
    std::vector<Placeholder> found;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        const size_t begin = i++;
        // 'L' is consumed even when no digit follows; the '%' and 'L' then stay in the text as
        // they are.
        const bool localized = i < text.size() && text[i] == 'L';
        if (localized)
            ++i;
        if (i >= text.size() || !isDigit(text[i]))
            continue; // the character after '%' (or 'L') is looked at again
        int number = text[i++] - '0';
        // At most two digits: "%123" is placeholder 12 followed by a literal '3'.
        if (i < text.size() && isDigit(text[i]))
            number = number * 10 + (text[i++] - '0');
        found.push_back({begin, i, number, localized});
    }
    return found;
}

std::string fill(const std::string& message, const std::string& value, const std::string& localizedValue) {
    const std::vector<Placeholder> found = placeholdersOf(message);
    // With no placeholder, lowest stays INT_MAX, nothing is replaced, and the message comes back
    // unchanged.
    int lowest = INT_MAX;
    for (const Placeholder& p : found)
        lowest = std::min(lowest, p.number);
    std::string result;
    size_t copied = 0;
    for (const Placeholder& p : found) {
        // All occurrences of the lowest number are replaced, so "%1 %1" gets the value twice.
        // Higher numbers are copied as text for the next arg() call.
        if (p.number != lowest)
            continue;
        result.append(message, copied, p.begin - copied);
        result += p.localized ? localizedValue : value;
        copied = p.end;
    }
    result.append(message, copied, std::string::npos);
    return result;
}

} // namespace

std::string MessageText::arg(const std::string& message, const std::string& value) {
    return fill(message, value, value);
}

std::string MessageText::arg(const std::string& message, long long value) {
    const std::string text = std::to_string(value);
    return fill(message, text, grouped(text));
}

std::string MessageText::arg(const std::string& message, double value) {
    char text[64];
    // %g gives at most six significant digits plus sign and exponent, far below 64 bytes.
    std::snprintf(text, sizeof text, "%g", value);
    return fill(message, text, grouped(text));
}

std::string MessageText::args(const std::string& message, std::initializer_list<std::string> values) {
    std::string result;
    size_t i = 0;
    while (i < message.size()) {
        // Only '%' with a single digit: "%10" is %1 followed by '0', and 'L' is not recognised
        // here.
        if (message[i] == '%' && i + 1 < message.size() && isDigit(message[i + 1])) {
            // '%0' wraps to a huge index and, like a number beyond the values given, stays in the
            // text as written.
            const size_t index = size_t(message[i + 1] - '1');
            if (index < values.size()) {
                result += *(values.begin() + index);
                i += 2;
                continue;
            }
        }
        result.push_back(message[i++]);
    }
    return result;
}

} // namespace batch
