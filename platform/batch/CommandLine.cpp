/*
 * Cuts one batch line into tokens at blanks and tabs. A token that opens with a double quote is
 * kept whole, quotes removed, up to a closing quote that ends the line or is followed by a blank.
 */
#include "CommandLine.h"

namespace batch {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

bool CommandLine::split(const std::string& line, std::vector<Token>* tokens, std::string* error) {
    tokens->clear();
    const size_t n = line.size();
    size_t i = 0;
    while (i < n) {
        while (i < n && isBlank(line[i]))
            ++i;
        if (i >= n)
            break;
        Token token;
        if (line[i] == '"') {
            size_t end = std::string::npos;
            for (size_t j = i + 1; j < n; ++j) {
                // Only a quote followed by a blank or the line's end closes the token. For `"a"b
                // c"` the quote after a is passed over, and the token is `a"b c`.
                if (line[j] == '"' && (j + 1 == n || isBlank(line[j + 1]))) {
                    end = j;
                    break;
                }
            }
            if (end == std::string::npos) {
                *error = "непарная кавычка в строке";
                return false;
            }
            token.text = line.substr(i + 1, end - i - 1);
            token.quoted = true;
            // The closing quote is followed by a blank or the end, so the next round only skips
            // blanks.
            i = end + 1;
        } else {
            const size_t start = i;
            while (i < n && !isBlank(line[i]))
                ++i;
            token.text = line.substr(start, i - start);
        }
        tokens->push_back(std::move(token));
    }
    return true;
}

} // namespace batch
