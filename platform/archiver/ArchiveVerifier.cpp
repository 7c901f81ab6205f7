/*
 * Runs the "t" check: it opens the archive through ArchiveReader and reads every entry to its end,
 * keeping only a byte count, and records each name and size. An ArchiverError or any other
 * exception becomes a Problem, together with the name of the entry being read at that moment. A
 * data-bearing entry stored in the clear under a password ends the walk at once.
 */
#include "platform/archiver/ArchiveVerifier.h"

#include "platform/archiver/ArchiveReader.h"
#include "platform/archiver/ArchiverError.h"
#include "platform/archiver/FileFinder.h"

#include <archive_entry.h>

#include <exception>

namespace {

using Problem = ArchiveVerdict::Problem;

// libarchive reports a bad CRC and a bad authentication code only in its message text.
Problem classify(const ArchiverError& error) {
    // Exit codes that already name the problem are mapped first. Any other code falls through to
    // the text match below.
    switch (error.exitCode()) {
    case ArchiverError::OpenError:
        return Problem::Unreadable;
    case ArchiverError::BadPassword:
        return Problem::WrongPassword;
    default:
        break;
    }
    // The message is lowered for ASCII letters only, so "Bad CRC" becomes "bad crc" and matches.
    std::string text = error.what();
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (text.find("bad crc") != std::string::npos)
        return Problem::BadCrc;
    if (text.find("authentication") != std::string::npos || text.find("hmac") != std::string::npos)
        return Problem::BadAuthentication;
    return Problem::Damaged;
}

} // namespace

ArchiveVerdict ArchiveVerifier::verify(const QString& archive, const std::optional<std::string>& password) {
    ArchiveVerdict verdict;
    std::string current;
    try {
        ArchiveReader reader(FileFinder::resolve(archive), password);
        while (reader.next()) {
            current = reader.name();
            // The size starts at zero and grows by each block the reader hands over; none of the
            // data is kept.
            VerifiedEntry entry{current, 0};
            reader.read([&entry](const void*, size_t size) { entry.size += size; });
            // libarchive stores an empty entry in the clear even in an encrypted archive.
            if (password && entry.size > 0 && !archive_entry_is_data_encrypted(reader.entry())) {
                verdict.problem = Problem::NotEncrypted;
                verdict.entry = current;
                verdict.detail = "entry '" + current + "' is not encrypted";
                return verdict;
            }
            verdict.entries.push_back(entry);
        }
        // Cleared before close, so a late error raised by close is reported for the archive as a
        // whole rather than against the last entry.
        current.clear();
        reader.close();
    } catch (const ArchiverError& error) {
        verdict.problem = classify(error);
        verdict.entry = current;
        verdict.detail = error.what();
    } catch (const std::exception& error) {
        verdict.problem = Problem::Damaged;
        verdict.entry = current;
        verdict.detail = error.what();
    }
    // Entries gathered before a caught failure are dropped.
    if (!verdict.ok())
        verdict.entries.clear();
    return verdict;
}
