// The archiver's reader: any bytes as an archive, read entry by entry to the end with the password
// the backups carry and without one. A damaged archive is an ArchiverError.
#include "fuzz/FuzzFolder.h"
#include "platform/archiver/ArchiveReader.h"
#include "platform/archiver/ArchiverError.h"

#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = FuzzFolder::write(QStringLiteral("fuzz.zip"), data, size);
    for (const std::optional<std::string>& password :
         {std::optional<std::string>("7304"), std::optional<std::string>()}) {
        try {
            ArchiveReader reader(path, password);
            while (reader.next())
                reader.read([](const void*, size_t) {});
            reader.close();
        } catch (const ArchiverError&) {
        }
    }
    return 0;
}
