// The batch interpreter's reading of a batch file: decoding, line splitting, labels and commands.
// A line that is no command of ours is refused with a message; nothing may crash or read astray.
#include "platform/batch/BatchText.h"
#include "platform/batch/CommandParser.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : batch::BatchText::decode(bytes)) {
        batch::CommandParser::labelOf(line);
        batch::Command command;
        std::string error;
        batch::CommandParser::parse(line, &command, &error);
    }
    return 0;
}
