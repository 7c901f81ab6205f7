/*
 * Reads an archive back through the archive verifier with the fixed password, turns the verdict
 * into a Russian failure text, and can also compare the entries it read with a map from name to
 * size. readBack is the first step of both againstTables and againstEntries. A read-back failure
 * returns before any comparison, so entries are compared only for an archive that opened whole.
 * The comparison stops at the first mismatch, checking duplicate names first, then missing or
 * wrongly sized expected files, then extra files.
 */
#include "store/ArchiveCheck.h"

#include "platform/archiver/FileFinder.h"

#include <QFileInfo>

#include <map>

namespace {

using Problem = ArchiveVerdict::Problem;

QString entryName(const std::string& name) { return QString::fromStdString(name); }

// Problem::Damaged breaks out of the switch to the last line, which names the entry when the
// verifier gave one; an empty entry name gives the text for the whole archive.
QString describe(const ArchiveVerdict& verdict) {
    const QString entry = entryName(verdict.entry);
    switch (verdict.problem) {
    case Problem::None:
        return QString();
    case Problem::Unreadable:
        return QStringLiteral("архив не открывается");
    case Problem::WrongPassword:
        return QStringLiteral("архив не открывается паролем резервных копий");
    case Problem::BadCrc:
        return QStringLiteral("контрольная сумма файла %1 не сходится").arg(entry);
    case Problem::BadAuthentication:
        return QStringLiteral("код подлинности файла %1 не сходится").arg(entry);
    case Problem::NotEncrypted:
        return QStringLiteral("файл %1 хранится в архиве без шифрования").arg(entry);
    case Problem::Damaged:
        break;
    }
    return entry.isEmpty() ? QStringLiteral("архив поврежден") : QStringLiteral("файл %1 в архиве поврежден").arg(entry);
}

// The entries by name; a name stored twice is damage the comparison reports.
ArchiveCheck::Result compare(ArchiveCheck::Result result, const std::map<std::string, uint64_t>& expected) {
    std::map<std::string, uint64_t> found;
    for (const VerifiedEntry& entry : result.entries) {
        // emplace leaves .second false when the name is already in the map, so a second entry with
        // the same name ends the comparison here, before any size is checked.
        if (!found.emplace(entry.name, entry.size).second) {
            result.failure = QStringLiteral("файл %1 стоит в архиве дважды").arg(entryName(entry.name));
            return result;
        }
    }
    // The expected map is walked in key order, so of several missing files the one whose name
    // sorts first is the one reported.
    for (const auto& [name, size] : expected) {
        const auto it = found.find(name);
        if (it == found.end()) {
            result.failure = QStringLiteral("в архиве нет файла %1").arg(entryName(name));
            return result;
        }
        if (it->second != size) {
            result.failure = QStringLiteral("файл %1 в архиве занимает %2 байт, а должен %3")
                                 .arg(entryName(name))
                                 .arg(it->second)
                                 .arg(size);
            return result;
        }
    }
    // This is reached only when every expected name was found with its size, so any name left over
    // is one the archive holds beyond what was expected.
    for (const auto& [name, size] : found) {
        if (expected.count(name) == 0) {
            result.failure = QStringLiteral("в архиве лишний файл %1").arg(entryName(name));
            return result;
        }
    }
    return result;
}

} // namespace

std::string ArchiveCheck::password() { return "7304"; }

ArchiveCheck::Result ArchiveCheck::readBack(const QString& archive) {
    ArchiveVerdict verdict = ArchiveVerifier::verify(archive, password());
    Result result;
    result.failure = describe(verdict);
    result.entries = std::move(verdict.entries);
    return result;
}

ArchiveCheck::Result ArchiveCheck::againstTables(const QString& archive, const QString& tableFolder) {
    Result result = readBack(archive);
    if (!result.ok())
        return result;
    // The slash keeps the "*.db" pattern inside the folder instead of gluing it onto the folder's
    // last name.
    QString folder = tableFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    std::map<std::string, uint64_t> tables;
    for (const FoundFile& file : FileFinder::find(folder + QStringLiteral("*.db")))
        tables[file.name.toStdString()] = uint64_t(QFileInfo(file.path).size());
    return compare(std::move(result), tables);
}

ArchiveCheck::Result ArchiveCheck::againstEntries(const QString& archive, const std::vector<VerifiedEntry>& expected) {
    Result result = readBack(archive);
    if (!result.ok())
        return result;
    std::map<std::string, uint64_t> sizes;
    // When the expected entries repeat a name, the size of the last one is the one compared.
    for (const VerifiedEntry& entry : expected)
        sizes[entry.name] = entry.size;
    return compare(std::move(result), sizes);
}
