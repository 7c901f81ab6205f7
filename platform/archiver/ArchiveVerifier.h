// The "t" command, and the program's check of an archive before it counts as a backup: the archive is
// read back whole. Every entry is decrypted with the password and inflated to its end, so libarchive
// checks its CRC-32 and its AES authentication code; the names are held against the central directory
// (ArchiveReader); with a password, every entry holding data must be encrypted. Nothing is written.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VerifiedEntry {
    std::string name; // as stored (UTF-8)
    uint64_t size = 0; // bytes read back
};

struct ArchiveVerdict {
    enum class Problem {
        None,
        Unreadable,        // missing, not a file, or no ZIP archive at all
        WrongPassword,     // the password does not open it
        BadCrc,            // an entry's data differs from its CRC-32
        BadAuthentication, // an entry's AES authentication code does not match
        NotEncrypted,      // a password was given, but an entry's data is stored in the clear
        Damaged,           // any other damage to its structure
    };

    Problem problem = Problem::None;
    std::string entry;  // the entry being read when it failed; empty for the archive as a whole
    std::string detail; // the reader's own words
    std::vector<VerifiedEntry> entries;

    bool ok() const { return problem == Problem::None; }
};

class ArchiveVerifier {
public:
    static ArchiveVerdict verify(const QString& archive, const std::optional<std::string>& password);
};
