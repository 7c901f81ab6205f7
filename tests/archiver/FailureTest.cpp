// Every failure gives a non-zero exit status and a line on standard error, and changes nothing: a
// wrong password, a truncated or damaged archive, a missing archive, no file to add, a wrong command.
#include "tests/archiver/ArchiverFixture.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Takes the bytes by value, so the caller's archive stays intact. XOR with a non-zero mask always
// changes the byte, and `at` must lie within the array.
QByteArray flipped(QByteArray bytes, int at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x5a);
    return bytes;
}

} // namespace

// The snapshot covers `root`, so it takes in the program folder, the backup folder and anything
// written beside them.
TEST_F(ArchiverTest, WrongPasswordFailsAndChangesNothing) {
    makeTables(200);
    backUp();
    // These tables are rewritten after the backup, so any extraction that got past the password
    // check would show up as a changed snapshot.
    for (const char* name : {"realizators.db", "info.dB"})
        writeFile(at(name), "the current state");
    const QMap<QString, QByteArray> before = snapshot(root);
    // Three attempts: two passwords other than the one the archive was made with, and one with no
    // password at all. Each must fail and mention "password".
    for (const QStringList& args :
         {QStringList{"e", "-y", "-hp1234", archivePath()}, QStringList{"e", "-y", "-hp7305", archivePath()},
          QStringList{"e", "-y", archivePath()}}) {
        const BcpRun run = runBcp(work, args);
        ASSERT_TRUE(run.finished);
        EXPECT_NE(run.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(run.standardError.contains("password")) << run.standardError.toStdString();
        // Each attempt is compared with the same `before`, so a partial write from any one of them
        // is caught.
        EXPECT_EQ(snapshot(root), before);
    }
}

TEST_F(ArchiverTest, TruncatedArchiveFailsAndChangesNothing) {
    makeTables(200);
    backUp();
    const QByteArray whole = readFile(archivePath());
    // Gives one table content that differs from the archive, so a wrongly successful extraction
    // would be visible.
    writeFile(at("oper.Db"), "the current state");
    const QString damaged = at("backup/damaged.bcp");
    // Cut lengths run from an empty file and a single byte, through the middle, to a few bytes
    // short of the whole archive.
    for (int size : {0, 1, 21, 22, 100, int(whole.size() / 2), int(whole.size() - 23), int(whole.size() - 22),
                     int(whole.size() - 1)}) {
        writeFile(damaged, whole.left(size));
        // Taken after writing the cut copy, because that write itself changes `root`.
        const QMap<QString, QByteArray> before = snapshot(root);
        const BcpRun run = runBcp(work, {"e", "-y", "-hp7304", damaged});
        ASSERT_TRUE(run.finished);
        EXPECT_NE(run.exitCode, 0) << "cut to " << size;
        EXPECT_FALSE(run.standardError.trimmed().isEmpty());
        EXPECT_EQ(snapshot(root), before) << "cut to " << size;
    }
}

// A damaged byte anywhere in the archive: the extraction either fails and changes nothing, or (for a
// byte that carries nothing that matters, such as a time stamp) yields exactly the archived tables.
// Damaged data fails by its authentication code, a damaged name by the central directory's copy.
TEST_F(ArchiverTest, ByteFlippedAnywhereFailsOrYieldsTheExactTables) {
    // Three rows per table keep the archive small. The assert below holds it under 4000 bytes, so
    // one extraction per byte position stays affordable.
    const QMap<QString, QByteArray> tables = makeSmallArchive();
    const QByteArray whole = readFile(archivePath());
    ASSERT_LT(whole.size(), 4000);
    // The damaged copy and the target lie outside `work`, so the extraction touches nothing but
    // `target`.
    const QString damaged = root + "/damaged.bcp";
    const QString target = root + "/target";
    int failures = 0;
    for (int position = 0; position < whole.size(); ++position) {
        writeFile(damaged, flipped(whole, position));
        // The target is emptied before each position, so files from an earlier run cannot pass for
        // this one.
        QDir(target).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(target));
        const BcpRun run = runBcp(target, {"e", "-y", "-hp7304", damaged});
        ASSERT_TRUE(run.finished) << "byte " << position;
        const QMap<QString, QByteArray> after = snapshot(target);
        if (run.exitCode != 0) {
            ++failures;
            EXPECT_TRUE(after.isEmpty()) << "byte " << position << ": " << run.standardError.toStdString();
            EXPECT_FALSE(run.standardError.trimmed().isEmpty());
        } else {
            EXPECT_EQ(after, tables) << "byte " << position;
        }
    }
    // Most positions must fail. Integer arithmetic: for a 3000-byte archive, more than 2250 of the
    // 3000 runs must exit non-zero.
    EXPECT_GT(failures, whole.size() * 3 / 4);
}

TEST_F(ArchiverTest, DamagedDataFailsAndLeavesExistingTablesUntouched) {
    // With 2000 rows per table, the archive is large enough that its middle byte falls inside
    // table data rather than in headers.
    makeTables(2000);
    backUp();
    QByteArray bytes = readFile(archivePath());
    const QString damaged = at("backup/damaged.bcp");
    writeFile(damaged, flipped(bytes, bytes.size() / 2)); // inside some table's encrypted data
    // Every table gets content unlike its archived copy, so any table written before the damage is
    // detected would change the snapshot.
    for (const char* name : {"realizators.db", "Tovar.DB", "oper.Db", "KASSA.db", "info.dB"})
        writeFile(at(name), QByteArray("current ") + name);
    const QMap<QString, QByteArray> before = snapshot(root);
    const BcpRun run = runBcp(work, {"e", "-y", "-hp7304", damaged});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.standardError.trimmed().isEmpty());
    EXPECT_EQ(snapshot(root), before);
}

TEST_F(ArchiverTest, MissingArchiveFails) {
    makeTables(10);
    const QMap<QString, QByteArray> before = snapshot(root);
    // No archive of this name is ever made; the error must name it.
    const BcpRun run = runBcp(work, {"e", "-y", "-hp7304", "backup\\01.01.2004.bcp"});
    ASSERT_TRUE(run.finished);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.standardError.contains("01.01.2004.bcp")) << run.standardError.toStdString();
    EXPECT_EQ(snapshot(root), before);
}

TEST_F(ArchiverTest, NoMatchingInputFileFailsAndWritesNoArchive) {
    // Only a non-table file exists, so the mask matches nothing. The backup folder must then hold
    // no archive and no leftover temporary.
    writeFile(at("notes.txt"), "no tables here");
    const BcpRun run = runBcp(work, {"a", "-ep", "-m5", "-hp7304", "backup\\05.03.2004.bcp", "*.db"});
    ASSERT_TRUE(run.finished);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.standardError.contains("*.db")) << run.standardError.toStdString();
    EXPECT_TRUE(
        QDir(at("backup")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // An existing archive is left as it was.
    writeFile(at("x.db"), "x");
    backUp();
    const QByteArray archived = readFile(archivePath());
    // With x.db gone, the repeated add again matches nothing. The existing archive must keep its
    // exact bytes.
    ASSERT_TRUE(QFile::remove(at("x.db")));
    EXPECT_NE(runBcp(work, {"a", "-ep", "-m5", "-hp7304", "backup\\05.03.2004.bcp", "*.db"}).exitCode, 0);
    EXPECT_EQ(readFile(archivePath()), archived);
}

TEST_F(ArchiverTest, MissingArchiveFolderFails) {
    makeTables(10);
    // The folder in the archive path does not exist, and the archiver must not create it.
    const BcpRun run = runBcp(work, {"a", "-ep", "-m5", "-hp7304", "nowhere\\05.03.2004.bcp", "*.db"});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.standardError.trimmed().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(at("nowhere")));
}

TEST_F(ArchiverTest, ArchiveWithoutFilesFails) {
    // One archive with no entries and one with only a folder entry, both written into `root` and
    // made with the same password.
    craftZip(root + "/empty.bcp", {}, std::string("7304"));
    craftZip(root + "/folders.bcp", {{"folder/", {}, ZipItem::Folder, {}}}, std::string("7304"));
    for (const char* name : {"/empty.bcp", "/folders.bcp"}) {
        const BcpRun run = runBcp(work, {"e", "-y", "-hp7304", root + name});
        EXPECT_NE(run.exitCode, 0) << name;
        EXPECT_FALSE(run.standardError.trimmed().isEmpty());
    }
    // `work` still holds nothing but its empty backup folder.
    EXPECT_EQ(snapshot(work).keys(), QStringList{"backup"});
}

TEST_F(ArchiverTest, NotAnArchiveFails) {
    // Non-archive bytes under the archive's own name.
    writeFile(at("backup/05.03.2004.bcp"), tableContent("junk", 100));
    const BcpRun run = runBcp(work, {"e", "-y", "-hp7304", archivePath()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_FALSE(run.standardError.trimmed().isEmpty());
    EXPECT_EQ(snapshot(work).keys(), (QStringList{"backup", "backup/05.03.2004.bcp"}));
}

TEST_F(ArchiverTest, AFolderAtATargetNameFailsAndChangesNothing) {
    makeTables(20);
    backUp();
    ASSERT_TRUE(QFile::remove(at("oper.Db")));
    // A folder stands where an archived table would be written. Extraction must fail, name it, and
    // leave info.dB with its "current" content.
    ASSERT_TRUE(QDir().mkpath(at("oper.Db")));
    writeFile(at("info.dB"), "current");
    const QMap<QString, QByteArray> before = snapshot(root);
    const BcpRun run = runBcp(work, {"e", "-y", "-hp7304", archivePath()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.standardError.contains("oper.Db")) << run.standardError.toStdString();
    EXPECT_EQ(snapshot(root), before);
}

TEST_F(ArchiverTest, WrongCommandLinesFailWithUsage) {
    makeTables(10);
    const QList<QStringList> wrong{
        {},
        {""},
        {"x", "-y", "a.bcp"},                    // a command the archiver does not take
        {"a", "-ep", "-zz", "a.bcp", "*.db"},    // an unknown switch
        {"a", "-ep", "-m9", "a.bcp", "*.db"},    // no such method
        {"a", "-ep", "-hp", "a.bcp", "*.db"},    // a password switch without a password
        {"a", "-ep", "-m5", "-hp7304", "a.bcp"}, // nothing to add
        {"e", "-y", "-hp7304"},                  // no archive
        {"e", "-y", "-hp7304", "a.bcp", "*.db"}, // extraction takes no file masks
    };
    for (const QStringList& args : wrong) {
        const BcpRun run = runBcp(work, args);
        ASSERT_TRUE(run.finished);
        EXPECT_NE(run.exitCode, 0) << args.join(' ').toStdString();
        EXPECT_TRUE(run.standardError.contains("usage")) << run.standardError.toStdString();
    }
    // None of the add lines may leave an archive behind.
    EXPECT_FALSE(QFileInfo::exists(at("a.bcp")));
}
