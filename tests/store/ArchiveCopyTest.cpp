// The archives read back before they count, and their copies in a second folder: a real folder, a
// missing one, a read-only one, one on a full small file system; an archive damaged in one byte is
// refused; the retention there leaves every file that is not an archive alone; what an interrupted
// copy left is removed. Archives are made by the real archiver.
#include "tests/support/ProgramFolderTest.h"
#include "tests/support/SmallDisk.h"

#include "store/ArchiveCheck.h"
#include "store/ArchiveCopy.h"
#include "store/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

const QDate kToday(2026, 12, 13);

class ArchiveCopyTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        installPrograms();
        ASSERT_TRUE(QDir().mkpath(path("backup")));
        ASSERT_TRUE(copies.isValid());
        second = copies.path() + QStringLiteral("/stick");
        ASSERT_TRUE(QDir().mkpath(second));
    }

    // Archives the tables of the program folder as the start-up backup does.
    QString archive(const QDate& day) {
        const QString name = ArchiveName(day);
        QProcess bcp;
        bcp.setWorkingDirectory(folder);
        bcp.start(path("bcp.dll"), {"a", "-ep", "-m5", "-hp7304", "backup/" + name, "*.db"});
        EXPECT_TRUE(bcp.waitForFinished(60000));
        EXPECT_EQ(bcp.exitCode(), 0) << bcp.readAllStandardError().toStdString();
        return name;
    }

    QByteArray bytesAt(const QString& file) const {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QStringList namesIn(const QString& dir) const {
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    ArchiveCopy::Report copyTo(const QString& target, const QString& days = QStringLiteral("30")) {
        return ArchiveCopy(path("backup"), target).run(kToday, days);
    }

    QTemporaryDir copies;
    QString second;
};

TEST_F(ArchiveCopyTest, DayArchiveReadsBackAgainstTheTables) {
    const QString name = archive(kToday);
    const ArchiveCheck::Result result = ArchiveCheck::againstTables(path("backup/" + name), folder);
    ASSERT_TRUE(result.ok()) << result.failure.toStdString();
    EXPECT_EQ(result.entries.size(), 5u);
}

// What the owner is told when the day's archive does not hold the tables as they are.
TEST_F(ArchiveCopyTest, ArchiveThatDoesNotHoldTheTablesIsRefusedWithTheReason) {
    const QString name = archive(kToday);
    const QString archivePath = path("backup/" + name);
    QByteArray whole = bytesAt(archivePath);

    // One byte of the first entry's data, past its header, name, extra field, salt and password check.
    const auto u16 = [&whole](int at) { return int(uchar(whole[at])) | int(uchar(whole[at + 1])) << 8; };
    const int dataAt = 30 + u16(26) + u16(28) + 18 + 5;
    QByteArray damaged = whole;
    damaged[dataAt] = char(damaged[dataAt] ^ 0x01);
    writeFile("backup/" + name, damaged);
    ArchiveCheck::Result result = ArchiveCheck::againstTables(archivePath, folder);
    const QString firstEntry = QString::fromUtf8(whole.mid(30, u16(26)));
    // Damaged data fails its inflation, its authentication code or its CRC, whichever comes first.
    EXPECT_TRUE(result.failure == QStringLiteral("файл %1 в архиве поврежден").arg(firstEntry) ||
                result.failure.endsWith(QStringLiteral("файла %1 не сходится").arg(firstEntry)))
        << result.failure.toStdString();
    writeFile("backup/" + name, whole);

    const QByteArray kassa = readFile("kassa.db");
    writeFile("kassa.db", kassa + QByteArray(512, '\0'));
    result = ArchiveCheck::againstTables(archivePath, folder);
    EXPECT_EQ(result.failure, QStringLiteral("файл kassa.db в архиве занимает %1 байт, а должен %2")
                                  .arg(kassa.size())
                                  .arg(kassa.size() + 512));
    writeFile("kassa.db", kassa);

    writeFile("spare.db", "a table the archive was made without");
    result = ArchiveCheck::againstTables(archivePath, folder);
    EXPECT_TRUE(result.failure.contains(QStringLiteral("нет файла spare.db"))) << result.failure.toStdString();
}

TEST_F(ArchiveCopyTest, CopiesTheArchivesDueVerifiedUnderTheirNames) {
    const QString today = archive(kToday);
    const QString yesterday = archive(kToday.addDays(-1));
    const QString tooOld = archive(kToday.addDays(-31));
    const ArchiveCopy::Report report = copyTo(second);
    ASSERT_TRUE(report.ok()) << report.failure.toStdString();
    EXPECT_EQ(report.copied, QStringList({today, yesterday}));
    EXPECT_EQ(namesIn(second), QStringList({yesterday, today})); // sorted by name, no temporary file
    for (const QString& name : {today, yesterday}) {
        EXPECT_EQ(bytesAt(second + "/" + name), readFile("backup/" + name)) << name.toStdString();
        EXPECT_TRUE(ArchiveCheck::readBack(second + "/" + name).ok());
    }
    EXPECT_FALSE(QFileInfo::exists(second + "/" + tooOld));
    // A second run finds everything there and copies nothing.
    EXPECT_TRUE(copyTo(second).copied.isEmpty());
}

// The stick was away for days: the next start copies every archive it missed that is still kept,
// replaces a copy cut short, and leaves the copies it has.
TEST_F(ArchiveCopyTest, CatchesUpOnTheDaysItMissed) {
    QStringList names;
    for (int back : {0, 1, 2, 5})
        names << archive(kToday.addDays(-back));
    QFile::copy(path("backup/" + names[1]), second + "/" + names[1]);
    const QByteArray cut = readFile("backup/" + names[2]).left(100);
    QFile shortCopy(second + "/" + names[2]);
    ASSERT_TRUE(shortCopy.open(QIODevice::WriteOnly));
    shortCopy.write(cut);
    shortCopy.close();
    const ArchiveCopy::Report report = copyTo(second);
    ASSERT_TRUE(report.ok()) << report.failure.toStdString();
    EXPECT_EQ(report.copied, QStringList({names[0], names[2], names[3]}));
    for (const QString& name : names)
        EXPECT_EQ(bytesAt(second + "/" + name), readFile("backup/" + name)) << name.toStdString();
}

TEST_F(ArchiveCopyTest, RetentionThereTouchesOnlyArchives) {
    const QString today = archive(kToday);
    // Copies of a run of days without a gap longer than the setting (a longer gap reads as a jump of
    // the clock, and the archives before it are kept): the one 31 days old goes, the others stay.
    const QString oldCopy = ArchiveName(kToday.addDays(-31));
    for (int back : {10, 29}) {
        QFile kept(second + "/" + ArchiveName(kToday.addDays(-back)));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        kept.write("a copy still kept");
    }
    const QStringList foreign{"notes.txt", "photo.bcp", oldCopy + ".txt", "13.13.2026.bcp", ".hidden",
                              ".notes.Ab12Cd34.tmp"};
    for (const QString& name : foreign + QStringList{oldCopy}) {
        QFile file(second + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept by its owner");
    }
    ASSERT_TRUE(QDir().mkpath(second + "/" + ArchiveName(kToday.addDays(-50)))); // a folder, not an archive
    const ArchiveCopy::Report report = copyTo(second);
    ASSERT_TRUE(report.ok()) << report.failure.toStdString();
    EXPECT_FALSE(QFileInfo::exists(second + "/" + oldCopy));
    for (int back : {10, 29})
        EXPECT_TRUE(QFileInfo::exists(second + "/" + ArchiveName(kToday.addDays(-back)))) << back;
    for (const QString& name : foreign)
        EXPECT_EQ(bytesAt(second + "/" + name), QByteArray("kept by its owner")) << name.toStdString();
    EXPECT_TRUE(QFileInfo(second + "/" + ArchiveName(kToday.addDays(-50))).isDir());
    EXPECT_TRUE(QFileInfo::exists(second + "/" + today));
}

TEST_F(ArchiveCopyTest, LeftoverOfAnInterruptedCopyIsRemoved) {
    const QString today = archive(kToday);
    const QString leftover = "." + ArchiveName(kToday.addDays(-1)) + ".Xy12Ab"; // the writer's temporary name
    QFile file(second + "/" + leftover);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("half an archive");
    file.close();
    ASSERT_TRUE(copyTo(second).ok());
    EXPECT_EQ(namesIn(second), QStringList({today}));
}

TEST_F(ArchiveCopyTest, DamagedOriginalIsNotCopied) {
    const QString yesterday = archive(kToday.addDays(-1));
    QByteArray whole = readFile("backup/" + yesterday);
    whole[whole.size() / 2] = char(whole[whole.size() / 2] ^ 0x01);
    writeFile("backup/" + yesterday, whole);
    const ArchiveCopy::Report report = copyTo(second);
    EXPECT_TRUE(report.failure.contains(yesterday));
    EXPECT_TRUE(report.failure.contains(QStringLiteral("не прошел проверку"))) << report.failure.toStdString();
    EXPECT_TRUE(namesIn(second).isEmpty());
}

// A stick that is not plugged in, or one that cannot be written: one line to tell, nothing written,
// nothing waited for.
TEST_F(ArchiveCopyTest, UnavailableFolderIsReportedAndNothingElseHappens) {
    archive(kToday);
    const QStringList backupBefore = namesIn(path("backup"));
    const QString missing = copies.path() + "/not plugged in";
    const ArchiveCopy::Report report = copyTo(missing);
    EXPECT_TRUE(report.folderUnavailable);
    EXPECT_EQ(report.failure, QStringLiteral("Копия архива не сделана: папка %1 недоступна").arg(missing));
    EXPECT_FALSE(QFileInfo::exists(missing));
    EXPECT_EQ(namesIn(path("backup")), backupBefore);

    const QString readOnly = copies.path() + "/read-only";
    SmallDisk disk(readOnly, 64);
    if (!disk.mounted() || !disk.setReadOnly(true))
        GTEST_SKIP() << disk.failure().toStdString();
    const ArchiveCopy::Report readOnlyReport = copyTo(readOnly);
    EXPECT_TRUE(readOnlyReport.folderUnavailable);
    EXPECT_TRUE(readOnlyReport.failure.contains(QStringLiteral("недоступна")));
    EXPECT_TRUE(namesIn(readOnly).isEmpty());
}

// A medium too small for the archive: the copy fails with the system's words, and the folder holds
// no archive and no part of one.
TEST_F(ArchiveCopyTest, FullFileSystemLeavesNoPartialCopy) {
    writeFile("bulk.db", [] {
        QByteArray noise(256 * 1024, '\0');
        quint32 x = 2463534242u;
        for (char& c : noise) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            c = char(x);
        }
        return noise;
    }());
    const QString today = archive(kToday);
    const QString small = copies.path() + "/small";
    SmallDisk disk(small, 64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.failure().toStdString();
    const ArchiveCopy::Report report = copyTo(small);
    EXPECT_FALSE(report.folderUnavailable);
    EXPECT_TRUE(report.failure.startsWith(QStringLiteral("Копия архива %1 в папке %2 не сделана: ").arg(today, small)))
        << report.failure.toStdString();
    EXPECT_TRUE(report.copied.isEmpty());
    EXPECT_TRUE(namesIn(small).isEmpty()) << namesIn(small).join(' ').toStdString();
}

} // namespace
