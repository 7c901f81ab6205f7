// The batch interpreter's reading of a batch file: decoding, line splitting, labels and commands.
// A line that is no command of ours is refused with a message; nothing may crash or read astray.
#include "platform/batch/BatchText.h"
#include "platform/batch/CommandParser.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : batch::BatchText::decode(bytes)) {
        batch::CommandParser::labelOf(line);
        batch::Command command;
        QString error;
        batch::CommandParser::parse(line, &command, &error);
    }
    return 0;
}
