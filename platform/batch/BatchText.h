// The text of a batch file: read whole before anything runs (so a batch that deletes itself as its last
// line still runs to its end), decoded from Windows-1251, split into lines at CR LF, LF or a lone CR.
// The lines are kept in UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace batch {

class BatchText {
public:
    // Reads and decodes the file; false with a message when it cannot be read.
    bool load(const std::string& path, std::string* error);
    // Decodes Windows-1251 bytes and splits them into lines (line ends removed).
    static std::vector<std::string> decode(std::string_view bytes);

    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

} // namespace batch
