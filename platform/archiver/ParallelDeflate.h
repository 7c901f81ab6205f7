// Deflates one file on several cores at once: the file is cut into pieces of a megabyte, each piece
// compressed on its own with the 32 KB before it as its dictionary and ended on a byte boundary, so
// that the pieces joined in order are one raw deflate stream, within a few bytes a piece as small as
// the file deflated in one go at the same level.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class ParallelDeflate {
public:
    struct Output {
        std::vector<unsigned char> data; // the raw deflate stream
        uint32_t crc = 0;                // CRC-32 of the file's bytes
        uint64_t size = 0;               // the file's size
    };

    // Reads `expectedSize` bytes from `fd` (ArchiverError when the file shrinks or grows meanwhile,
    // or cannot be read; `path` names it in messages).
    static Output compress(int fd, uint64_t expectedSize, const QString& path, int level, unsigned threads);
};
