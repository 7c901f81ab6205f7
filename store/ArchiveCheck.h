// An archive is read back before it counts as a backup: every entry decrypted with the archive
// password and inflated to its end (its CRC-32 and AES authentication code checked by the archiver's
// own reader), and its entries held against what it must contain. A failure is said in Russian, in
// words the owner can act on.
#pragma once

#include "platform/archiver/ArchiveVerifier.h"

#include <QString>

#include <vector>

class ArchiveCheck {
public:
    struct Result {
        QString failure; // empty when the archive is sound
        std::vector<VerifiedEntry> entries;
        bool ok() const { return failure.isEmpty(); }
    };

    // The password of every daily archive.
    static std::string password();

    // The archive read back whole, without comparing its entries with anything.
    static Result readBack(const QString& archive);
    // The day's archive against the tables it was made of: every file matching *.db in `tableFolder`
    // (letter case aside, as the archiver takes them) stands in it under its own name with its size,
    // and nothing else does.
    static Result againstTables(const QString& archive, const QString& tableFolder);
    // A copy against the entries its original was read back with.
    static Result againstEntries(const QString& archive, const std::vector<VerifiedEntry>& expected);
};
