/*
 * Builds a ZIP archive in the TempFile. Each add derives keys from the password and a fresh random
 * salt with PBKDF2-SHA1, encrypts the already deflated data in place with AES-256 in counter mode,
 * and computes an HMAC-SHA1 over the ciphertext. It then writes the local header, salt, verifier,
 * data, authentication code and a data descriptor. Every write goes through write, which advances
 * offset_, so each entry records where its local header starts. The entries collected in entries_
 * become the central directory in finish, which must follow the last add.
 */
#include "platform/archiver/AesZipWriter.h"

#include "platform/archiver/ArchiverError.h"
#include "platform/archiver/TempFile.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <ctime>
#include <memory>

namespace {

// Salt of 16 and key of 32 bytes are the sizes for AES-256; the stored authentication code is the
// first 10 bytes of the HMAC; PBKDF2 runs 1000 rounds.
constexpr int kSaltSize = 16;   // AES-256
constexpr int kKeySize = 32;
constexpr int kAuthSize = 10;
constexpr int kIterations = 1000;
// Below this size the CRC is left out (AE-2), as libarchive does: it would give away short contents.
constexpr uint64_t kSmallEntry = 20;

// Little-endian byte builder, the byte order every ZIP field uses; u32 writes its low half first.
class Bytes {
public:
    void u16(unsigned v) {
        b.push_back(static_cast<unsigned char>(v));
        b.push_back(static_cast<unsigned char>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void u8(unsigned v) { b.push_back(static_cast<unsigned char>(v)); }
    void text(const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
    std::vector<unsigned char> b;
};

// Packs local time into the DOS date (high 16 bits) and time (low 16 bits, seconds halved); a year
// before 1980 cannot be stored and gives 1 January 1980 at midnight, month 1 at bit 21 and day 1
// at bit 16.
uint32_t dosTime(int64_t mtime) {
    const time_t t = static_cast<time_t>(mtime);
    struct tm local {};
    localtime_r(&t, &local);
    if (local.tm_year < 80)
        return (0u << 25) | (1u << 21) | (1u << 16);
    return uint32_t(local.tm_year - 80) << 25 | uint32_t(local.tm_mon + 1) << 21 | uint32_t(local.tm_mday) << 16 |
           uint32_t(local.tm_hour) << 11 | uint32_t(local.tm_min) << 5 | uint32_t(local.tm_sec / 2);
}

// The extra fields of both headers: extended time, Unix owner, AES.
void extras(Bytes& out, int64_t mtime, bool small) {
    // The three fields total 35 bytes, the extra length both headers declare: 4+5 for extended
    // time with only the modification time (flag 1), 4+11 for the Unix owner with 4-byte uid and
    // gid both 0, and 4+7 for AES.
    out.u16(0x5455);
    out.u16(5);
    out.u8(1);
    out.u32(uint32_t(mtime));
    out.u16(0x7875);
    out.u16(11);
    out.u8(1);
    out.u8(4);
    out.u32(0);
    out.u8(4);
    out.u32(0);
    out.u16(0x9901);
    out.u16(7);
    // AES vendor version 2 for a small entry, whose CRC is stored as 0; version 1 otherwise.
    out.u16(small ? 2 : 1);
    out.text("AE");
    out.u8(3); // AES-256
    out.u16(8); // deflate
}

[[noreturn]] void cryptoFailure(const char* what) {
    throw ArchiverError(ArchiverError::Fatal, std::string("cannot encrypt: ") + what);
}

// AES-256 in counter mode with the WinZip counter: a 128-bit little-endian number from 1.
void encrypt(std::vector<unsigned char>& data, const unsigned char* key) {
    // ECB over a buffer of counter blocks yields the key stream; padding is off because that
    // buffer is always whole blocks.
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, key, nullptr) != 1)
        cryptoFailure("AES");
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    constexpr size_t kBlocks = 4096;
    std::vector<unsigned char> counters(kBlocks * 16);
    std::vector<unsigned char> stream(kBlocks * 16 + 16);
    uint64_t counter = 1;
    for (size_t done = 0; done < data.size();) {
        // Works in chunks of up to 4096 blocks, rounding a partial last block up: 40 bytes give 3
        // blocks with counters 1 to 3, of which 40 key-stream bytes are used.
        const size_t blocks = std::min(kBlocks, (data.size() - done + 15) / 16);
        // Zeroed first so the upper 8 bytes of each 16-byte counter stay 0; only the low 64 bits
        // are set.
        std::fill(counters.begin(), counters.begin() + long(blocks * 16), 0);
        for (size_t i = 0; i < blocks; ++i, ++counter) {
            for (int k = 0; k < 8; ++k)
                counters[i * 16 + size_t(k)] = static_cast<unsigned char>(counter >> (8 * k));
        }
        int produced = 0;
        if (EVP_EncryptUpdate(ctx.get(), stream.data(), &produced, counters.data(), int(blocks * 16)) != 1)
            cryptoFailure("AES");
        const size_t count = std::min(blocks * 16, data.size() - done);
        for (size_t i = 0; i < count; ++i)
            data[done + i] ^= stream[i];
        done += count;
    }
}

} // namespace

AesZipWriter::AesZipWriter(TempFile& out, const std::string& password) : out_(out), password_(password) {}

void AesZipWriter::write(const std::vector<unsigned char>& bytes) {
    out_.write(bytes.data(), bytes.size());
    offset_ += bytes.size();
}

void AesZipWriter::add(const std::string& name, unsigned mode, int64_t mtime, ParallelDeflate::Output& deflated) {
    // deflated.size is the uncompressed size, the value stored in the size fields below.
    const bool small = deflated.size < kSmallEntry;
    unsigned char salt[kSaltSize];
    if (RAND_bytes(salt, kSaltSize) != 1)
        cryptoFailure("no random salt");
    // 66 derived bytes: the first 32 are the AES key, the next 32 the HMAC key, the last 2 the
    // password verification value written after the salt.
    unsigned char keys[2 * kKeySize + 2];
    if (PKCS5_PBKDF2_HMAC_SHA1(password_.data(), int(password_.size()), salt, kSaltSize, kIterations, sizeof keys,
                               keys) != 1)
        cryptoFailure("key derivation");
    std::vector<unsigned char>& data = deflated.data;
    encrypt(data, keys);
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macSize = 0;
    // The code authenticates the ciphertext, so it must be computed after encrypt.
    if (!HMAC(EVP_sha1(), keys + kKeySize, kKeySize, data.data(), data.size(), mac, &macSize))
        cryptoFailure("authentication code");

    // The stored compressed size counts salt, verifier, data and code: 100 data bytes give
    // 16+2+100+10 = 128.
    Central entry{name, mode, mtime, dosTime(mtime), small ? 0u : deflated.crc,
                  uint64_t(kSaltSize + 2 + data.size() + kAuthSize), deflated.size, offset_};
    Bytes local;
    local.u32(0x04034b50);
    local.u16(20);
    // Bit 0 marks encryption and bit 3 a data descriptor; method 99 is the AES marker, and the
    // real method, deflate, sits in the AES extra field.
    local.u16(0x0009); // encrypted, sizes after the data
    local.u16(99);
    local.u32(entry.dosTime);
    // CRC and compressed size are 0 here; the descriptor after the data carries them.
    local.u32(0);
    local.u32(0);
    local.u32(uint32_t(entry.size));
    local.u16(unsigned(name.size()));
    local.u16(35);
    local.text(name);
    extras(local, mtime, small);
    local.b.insert(local.b.end(), salt, salt + kSaltSize);
    local.b.insert(local.b.end(), keys + 2 * kKeySize, keys + 2 * kKeySize + 2);
    write(local.b);
    write(data);
    Bytes tail;
    tail.b.assign(mac, mac + kAuthSize);
    tail.u32(0x08074b50);
    tail.u32(entry.crc);
    tail.u32(uint32_t(entry.compressedSize));
    tail.u32(uint32_t(entry.size));
    write(tail.b);
    entries_.push_back(entry);
}

void AesZipWriter::finish() {
    Bytes directory;
    for (const Central& e : entries_) {
        directory.u32(0x02014b50);
        directory.u16(0x0314); // made on Unix, version 2.0
        directory.u16(20);
        directory.u16(0x0009);
        directory.u16(99);
        directory.u32(e.dosTime);
        directory.u32(e.crc);
        directory.u32(uint32_t(e.compressedSize));
        directory.u32(uint32_t(e.size));
        directory.u16(unsigned(e.name.size()));
        directory.u16(35);
        directory.u16(0);
        directory.u16(0);
        directory.u16(0);
        // External attributes hold the Unix mode as a regular file in the upper 16 bits: 0644
        // becomes 0100644 shifted left by 16.
        directory.u32(uint32_t((0100000u | (e.mode & 07777u)) << 16));
        directory.u32(uint32_t(e.offset));
        directory.text(e.name);
        extras(directory, e.mtime, e.size < kSmallEntry);
    }
    // The directory starts where the last entry ended; the end record stores that offset and the
    // directory's length.
    const uint64_t start = offset_;
    write(directory.b);
    Bytes end;
    end.u32(0x06054b50);
    // A single-disk archive: both disk numbers are 0 and the entry count appears twice, for this
    // disk and in total.
    end.u16(0);
    end.u16(0);
    end.u16(unsigned(entries_.size()));
    end.u16(unsigned(entries_.size()));
    end.u32(uint32_t(directory.b.size()));
    end.u32(uint32_t(start));
    // No archive comment.
    end.u16(0);
    write(end.b);
}
