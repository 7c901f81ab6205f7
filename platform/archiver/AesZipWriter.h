// Writes a new ZIP archive of deflated entries, each encrypted with WinZip AES-256 (AE-1: the CRC-32
// of the data stands in the headers as well as the authentication code), the entries' data deflated
// beforehand by ParallelDeflate. The layout is the one libarchive's own writer gives such an entry:
// a local header with the AES and extended-time extra fields and the sizes known in advance, the
// data, then the central directory.
#pragma once

#include "platform/archiver/ParallelDeflate.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

class TempFile;

class AesZipWriter {
public:
    AesZipWriter(TempFile& out, const std::string& password);

    // One entry: its name (UTF-8), permissions, modification time and the deflated data, which is
    // encrypted where it stands (no second copy of a large entry).
    void add(const std::string& name, unsigned mode, int64_t mtime, ParallelDeflate::Output& deflated);
    // The central directory and its end record.
    void finish();

private:
    struct Central {
        std::string name;
        unsigned mode;
        int64_t mtime;
        uint32_t dosTime;
        uint32_t crc;
        uint64_t compressedSize;
        uint64_t size;
        uint64_t offset;
    };

    void write(const std::vector<unsigned char>& bytes);

    TempFile& out_;
    std::string password_;
    uint64_t offset_ = 0;
    std::vector<Central> entries_;
};
