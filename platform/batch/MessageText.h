// Fills the placeholders %1, %2... of a message.
//
// arg() fills the lowest-numbered placeholder of the whole text it is given (every occurrence of it):
// a message filled in steps is scanned again at each step, texts filled in before included. args()
// fills %1..%n of a message in one pass and never looks into the texts it puts in. A placeholder is
// '%', an optional 'L', and one or two digits; with 'L' a number is written with group separators
// ("%L1" of 1234.5 is "1,234.5").
#pragma once

#include <initializer_list>
#include <string>

namespace batch {

class MessageText {
public:
    static std::string arg(const std::string& message, const std::string& value);
    static std::string arg(const std::string& message, long long value);
    // Shortest of fixed and exponent form with six significant digits ("0.05", "120", "1e+06").
    static std::string arg(const std::string& message, double value);
    static std::string args(const std::string& message, std::initializer_list<std::string> values);
};

} // namespace batch
