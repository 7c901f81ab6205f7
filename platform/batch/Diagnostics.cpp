/*
 * Writes interpreter messages to standard error, each prefixed "cmd.exe:" and, through report, the
 * batch name and current line.
 */
#include "Diagnostics.h"

#include "MessageText.h"

#include <cstdio>

namespace batch {

namespace {

void write(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    // Flushed at once so each message is out before the next step runs.
    std::fflush(stderr);
}

} // namespace

void Diagnostics::report(const std::string& message) const {
    std::string text = "cmd.exe: " + batchName_;
    if (line_ > 0)
        text += MessageText::arg(", строка %1", static_cast<long long>(line_));
    text += ": " + message + '\n';
    write(text);
}

void Diagnostics::reportGeneral(const std::string& message) {
    write("cmd.exe: " + message + '\n');
}

} // namespace batch
