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
};

std::vector<Placeholder> placeholdersOf(const std::string& text) {
    std::vector<Placeholder> found;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            ++i;
            continue;
        }
        const size_t begin = i++;
        if (i < text.size() && text[i] == 'L')
            ++i;
        if (i >= text.size() || !isDigit(text[i]))
            continue; // the character after '%' (or 'L') is looked at again
        int number = text[i++] - '0';
        if (i < text.size() && isDigit(text[i]))
            number = number * 10 + (text[i++] - '0');
        found.push_back({begin, i, number});
    }
    return found;
}

} // namespace

std::string MessageText::arg(const std::string& message, const std::string& value) {
    const std::vector<Placeholder> found = placeholdersOf(message);
    int lowest = INT_MAX;
    for (const Placeholder& p : found)
        lowest = std::min(lowest, p.number);
    std::string result;
    size_t copied = 0;
    for (const Placeholder& p : found) {
        if (p.number != lowest)
            continue;
        result.append(message, copied, p.begin - copied);
        result += value;
        copied = p.end;
    }
    result.append(message, copied, std::string::npos);
    return result;
}

std::string MessageText::arg(const std::string& message, long long value) {
    return arg(message, std::to_string(value));
}

std::string MessageText::arg(const std::string& message, double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return arg(message, std::string(text));
}

std::string MessageText::args(const std::string& message, std::initializer_list<std::string> values) {
    std::string result;
    size_t i = 0;
    while (i < message.size()) {
        if (message[i] == '%' && i + 1 < message.size() && isDigit(message[i + 1])) {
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
