// The test command "t" and the verifier behind it: an archive is read back whole with its password,
// every entry's size is reported as read, and any damage (one byte anywhere that matters, a cut, a
// wrong password, data stored in the clear) is refused with its kind and the entry it hit.
#include "tests/archiver/ArchiverFixture.h"

#include "platform/archiver/ArchiveVerifier.h"

#include <QFile>

#include <algorithm>
#include <map>

namespace {

using Problem = ArchiveVerdict::Problem;

QByteArray flipped(QByteArray bytes, qsizetype at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    return bytes;
}

std::map<std::string, uint64_t> sizes(const std::vector<VerifiedEntry>& entries) {
    std::map<std::string, uint64_t> result;
    for (const VerifiedEntry& entry : entries)
        result[entry.name] = entry.size;
    return result;
}

} // namespace

TEST_F(ArchiverTest, TestCommandListsEveryEntryWithItsSize) {
    const QMap<QString, QByteArray> tables = makeTables(300);
    backUp();
    const BcpRun run = runBcp(work, {"t", "-hp7304", "backup\\05.03.2004.bcp"});
    ASSERT_TRUE(run.finished);
    ASSERT_EQ(run.exitCode, 0) << run.standardError.toStdString();
    QStringList expected;
    for (auto table = tables.begin(); table != tables.end(); ++table)
        expected << QStringLiteral("%1 %2").arg(table.value().size()).arg(table.key());
    QStringList lines = run.standardOutput.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.takeLast(), "All OK");
    lines.sort();
    expected.sort();
    EXPECT_EQ(lines, expected);

    const ArchiveVerdict verdict = ArchiveVerifier::verify(archivePath(), std::string("7304"));
    ASSERT_TRUE(verdict.ok()) << verdict.detail;
    std::map<std::string, uint64_t> wanted;
    for (auto table = tables.begin(); table != tables.end(); ++table)
        wanted[table.key().toStdString()] = uint64_t(table.value().size());
    EXPECT_EQ(sizes(verdict.entries), wanted);
}

TEST_F(ArchiverTest, TestCommandRefusesWhatCannotBeTrusted) {
    makeTables(50);
    backUp();
    const QString plain = at("backup/plain.bcp");
    ZipItem clear;
    clear.name = "tovar.db";
    clear.data = "not encrypted at all";
    craftZip(plain, {clear}, std::nullopt);
    struct Case {
        QStringList args;
        int exitCode;
        Problem problem;
    } cases[] = {
        {{"t", "-hp7305", "backup/05.03.2004.bcp"}, 11, Problem::WrongPassword},
        {{"t", "backup/05.03.2004.bcp"}, 11, Problem::WrongPassword},
        {{"t", "-hp7304", "backup/missing.bcp"}, 6, Problem::Unreadable},
        {{"t", "-hp7304", "backup/plain.bcp"}, 3, Problem::NotEncrypted},
    };
    for (const Case& c : cases) {
        const BcpRun run = runBcp(work, c.args);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_FALSE(run.standardOutput.contains("All OK"));
        EXPECT_FALSE(run.standardError.trimmed().isEmpty());
        const std::optional<std::string> password =
            c.args.size() == 3 ? std::optional<std::string>(c.args[1].mid(3).toStdString()) : std::nullopt;
        EXPECT_EQ(ArchiveVerifier::verify(at(c.args.last()), password).problem, c.problem)
            << c.args.join(' ').toStdString();
    }
    EXPECT_NE(runBcp(work, {"t", "-hp7304", "backup/05.03.2004.bcp", "*.db"}).exitCode, 0);
}

// One byte changed anywhere: the verifier refuses the archive, or the byte carried nothing the tables
// depend on (a time stamp, a version field) and the archive still reads back as exactly the tables.
// A byte inside an entry's encrypted data is refused by its authentication code or its CRC, naming
// the entry; a changed authentication code by that code; a changed CRC-32 by the CRC.
TEST_F(ArchiverTest, OneChangedByteIsRefusedOrHarmless) {
    const QMap<QString, QByteArray> tables = makeSmallArchive();
    const QByteArray whole = readFile(archivePath());
    ASSERT_LT(whole.size(), 4000);
    const QString damaged = root + "/damaged.bcp";
    int refused = 0;
    for (qsizetype position = 0; position < whole.size(); ++position) {
        writeFile(damaged, flipped(whole, position));
        const ArchiveVerdict verdict = ArchiveVerifier::verify(damaged, std::string("7304"));
        if (!verdict.ok()) {
            ++refused;
            EXPECT_FALSE(verdict.detail.empty());
            continue;
        }
        const ZipListing listing = readZip(damaged, std::string("7304"));
        ASSERT_TRUE(listing.ok) << "byte " << position;
        QMap<QString, QByteArray> read;
        for (const ZipItem& item : listing.items)
            read.insert(QString::fromStdString(item.name), item.data);
        EXPECT_EQ(read, tables) << "byte " << position << " passed the verification";
    }
    EXPECT_GT(refused, whole.size() / 2);

    // The first entry: a local header of 30 bytes, its name and extra field, then the AES salt and
    // password check (18 bytes), the encrypted data and the 10-byte authentication code; with bit 3
    // of its flags a data descriptor follows, holding the CRC-32 that the header leaves empty. Its
    // central directory record holds the CRC-32 again at offset 16.
    const auto u16 = [&whole](qsizetype at) { return int(uchar(whole[at])) | int(uchar(whole[at + 1])) << 8; };
    const auto u32 = [&u16](qsizetype at) { return qsizetype(u16(at)) | qsizetype(u16(at + 2)) << 16; };
    const qsizetype nameLength = u16(26);
    const qsizetype headerEnd = 30 + nameLength + u16(28);
    const bool descriptor = (u16(6) & 8) != 0;
    const qsizetype central = whole.indexOf(QByteArray("PK\x01\x02", 4));
    ASSERT_GT(central, 0);
    const qsizetype dataEnd = headerEnd + u32(central + 20); // the compressed size, salt to code
    const std::string firstName = whole.mid(30, nameLength).toStdString();
    struct Damage {
        const char* what;
        std::vector<qsizetype> bytes;
        std::vector<Problem> problems;
    } damages[] = {
        {"encrypted data", {headerEnd + 18 + 1},
         {Problem::BadAuthentication, Problem::BadCrc, Problem::Damaged}},
        {"authentication code", {dataEnd - 3}, {Problem::BadAuthentication}},
        {"CRC-32", {descriptor ? dataEnd + 4 : qsizetype(14), central + 16}, {Problem::BadCrc}},
    };
    for (const Damage& damage : damages) {
        QByteArray bytes = whole;
        for (qsizetype at : damage.bytes)
            bytes = flipped(bytes, at);
        writeFile(damaged, bytes);
        const ArchiveVerdict verdict = ArchiveVerifier::verify(damaged, std::string("7304"));
        EXPECT_NE(std::find(damage.problems.begin(), damage.problems.end(), verdict.problem), damage.problems.end())
            << damage.what << ": " << verdict.detail;
        EXPECT_EQ(verdict.entry, firstName) << damage.what;
    }
}

TEST_F(ArchiverTest, CutArchiveIsRefused) {
    makeTables(200);
    backUp();
    const QByteArray whole = readFile(archivePath());
    const QString cut = at("backup/cut.bcp");
    for (qsizetype size : {qsizetype(0), qsizetype(100), whole.size() / 2, whole.size() - 1}) {
        writeFile(cut, whole.left(size));
        EXPECT_FALSE(ArchiveVerifier::verify(cut, std::string("7304")).ok()) << "cut to " << size;
    }
}
