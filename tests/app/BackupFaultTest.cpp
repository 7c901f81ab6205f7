// The start-up backup when the machine misbehaves: a full disk, an archiver that stops working or
// works slowly, a day's archive under an upper-case name, empty or cut short. The real command
// interpreter and archiver run as separate programs in a fresh program folder.
#include "platform/RegionalSettings.h"
#include "store/Backup.h"
#include "store/DayArchive.h"
#include "store/VerifiedBackup.h"
#include "tests/support/ProgramFolderTest.h"
#include "tests/support/SmallDisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

// The processes whose program file lies in `folder` (the interpreter, the archiver), zombies aside.
QList<pid_t> programsRunningFrom(const QString& folder) {
    QList<pid_t> found;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        const QString program = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (!program.startsWith(folder))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray line = stat.readAll();
            const int close = line.lastIndexOf(')');
            if (close > 0 && close + 2 < line.size() && line.at(close + 2) == 'Z')
                continue;
        }
        found << pid_t(pid.toInt());
    }
    return found;
}

// The archiver's process once the batch has started it; -1 when it did not appear in time.
pid_t awaitArchiver(const QString& folder) {
    for (int look = 0; look < 20000; ++look) {
        for (pid_t pid : programsRunningFrom(folder))
            if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QLatin1String("/bcp.exe")))
                return pid;
        QThread::usleep(500);
    }
    return -1;
}

class BackupFaultTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        installPrograms();
        QDir(folder).mkdir(QStringLiteral("backup"));
        SetProgressDotPause(0);
        // A batch that loops on a failing archiver ends within seconds, whatever the program does.
        qputenv("ZELMAR_CMD_LOOP_LIMIT_MS", "5000");
    }
    void TearDown() override {
        for (pid_t pid : programsRunningFrom(folder))
            kill(pid, SIGKILL);
        SetArchiverStallLimit(kArchiverStallLimitMs);
        qunsetenv("ZELMAR_CMD_LOOP_LIMIT_MS");
        ProgramFolderTest::TearDown();
    }

    // A table-like file of incompressible bytes, so the archiver has minutes' worth of work in slices.
    void addLargeTable(int megabytes) {
        QByteArray bytes(megabytes * 1024 * 1024, Qt::Uninitialized);
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        writeFile(QStringLiteral("large.db"), bytes);
    }
    QStringList backupFiles() const {
        return QDir(path("backup")).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QString today() const { return ArchiveName(QDate::currentDate()); }
    QString lastMessage() const { return boxes.empty() ? QString() : boxes.back().text; }
    // What a stopped or failed run must leave: the archiver under its own name, no batch file, nothing
    // of the run alive.
    void expectRunCleanedUp() {
        EXPECT_TRUE(QFile::exists(path("bcp.dll")));
        EXPECT_FALSE(QFile::exists(path("bcp.exe")));
        EXPECT_FALSE(QFile::exists(path("backup.bat")));
        EXPECT_TRUE(programsRunningFrom(folder).isEmpty());
    }
};

TEST_F(BackupFaultTest, AFullDiskIsNamedAndNoPartialArchiveIsLeft) {
    SmallDisk disk(path("backup"), 256);
    if (!disk.mounted())
        GTEST_SKIP() << disk.failure().toStdString();
    disk.fill();

    EXPECT_FALSE(ArchiveTables(QDate::currentDate()));

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("на диске не хватает места"))) << lastMessage().toStdString();
    EXPECT_TRUE(lastMessage().contains(QDir::toNativeSeparators(path("backup")))) << lastMessage().toStdString();
    EXPECT_EQ(backupFiles(), QStringList{QStringLiteral("filler.bin")});
    expectRunCleanedUp();
}

TEST_F(BackupFaultTest, AnArchiverThatStopsWorkingIsStoppedAndItsPartialFileRemoved) {
    addLargeTable(24);
    SetArchiverStallLimit(1000);
    std::thread stopper([this] {
        const pid_t archiver = awaitArchiver(folder);
        if (archiver > 0)
            kill(archiver, SIGSTOP);
    });

    EXPECT_FALSE(ArchiveTables(QDate::currentDate()));
    stopper.join();

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(lastMessage().contains(QStringLiteral("перестал работать"))) << lastMessage().toStdString();
    EXPECT_TRUE(backupFiles().isEmpty()) << backupFiles().join(QLatin1Char(' ')).toStdString();
    expectRunCleanedUp();
}

// The archiver is held stopped in short slices for longer than the stall limit in all: it is slow,
// but never quiet for as long as the limit, and the start waits for its archive.
TEST_F(BackupFaultTest, ASlowArchiverIsWaitedForAsLongAsItWorks) {
    addLargeTable(24);
    SetArchiverStallLimit(2000);
    std::thread slower([this] {
        const pid_t archiver = awaitArchiver(folder);
        for (int slice = 0; archiver > 0 && slice < 10; ++slice) {
            kill(archiver, SIGSTOP);
            QThread::msleep(300);
            kill(archiver, SIGCONT);
            QThread::msleep(30);
        }
    });

    const bool made = ArchiveTables(QDate::currentDate());
    slower.join();

    EXPECT_TRUE(made) << lastMessage().toStdString();
    EXPECT_TRUE(boxes.empty()) << lastMessage().toStdString();
    EXPECT_EQ(backupFiles(), QStringList{today()});
    EXPECT_TRUE(DayArchive::looksWhole(path(QStringLiteral("backup/") + today())));
    expectRunCleanedUp();
}

// The dots window stays painted while the archiver works: window messages run during the wait. A
// message posted while the archiver is held stopped lets it go on; unserviced, the archiver would stay
// stopped until the start gave up on it.
TEST_F(BackupFaultTest, WindowMessagesRunWhileTheArchiverWorks) {
    addLargeTable(24);
    SetArchiverStallLimit(5000);
    std::atomic<bool> serviced{false};
    std::thread poster([&] {
        const pid_t archiver = awaitArchiver(folder);
        if (archiver <= 0)
            return;
        kill(archiver, SIGSTOP);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [&serviced, archiver] {
                serviced = true;
                kill(archiver, SIGCONT);
            },
            Qt::QueuedConnection);
    });

    const bool made = ArchiveTables(QDate::currentDate());
    poster.join();

    EXPECT_TRUE(serviced);
    EXPECT_TRUE(made) << lastMessage().toStdString();
    EXPECT_TRUE(DayArchive::looksWhole(path(QStringLiteral("backup/") + today())));
    expectRunCleanedUp();
}

// What already stands under today's name decides whether the start archives: a whole archive in any
// letter case is today's backup; an empty or cut-short file is not, and a new archive is made.
TEST_F(BackupFaultTest, TodaysArchiveIsFoundInAnyLetterCaseAndOnlyWhenWhole) {
    ASSERT_TRUE(ArchiveTables(QDate::currentDate()));
    const QByteArray whole = readFile(QStringLiteral("backup/") + today());
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("backup/") + today())));
    const QString upper = today().left(today().size() - 3) + QStringLiteral("BCP");
    struct Case {
        const char* title;
        QString name;
        QByteArray bytes;
        QStringList filesAfter;
        bool archived;
    } cases[] = {
        {"upper-case whole archive", upper, whole, {upper}, false},
        {"empty file", today(), QByteArray(), {today()}, true},
        {"upper-case empty file", upper, QByteArray(), {today()}, true},
        {"archive cut short", upper, whole.left(whole.size() / 2), {today(), upper + QStringLiteral(".damaged")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        for (const QString& name : backupFiles())
            QFile::remove(path(QStringLiteral("backup/") + name));
        writeFile(QStringLiteral("backup/") + c.name, c.bytes);
        boxes.clear();

        VerifiedBackup checked;
        BackupTablesOfDay(QDate::currentDate(), checked);

        EXPECT_TRUE(boxes.empty()) << lastMessage().toStdString();
        QStringList files = backupFiles();
        files.sort();
        QStringList expected = c.filesAfter;
        expected.sort();
        EXPECT_EQ(files, expected);
        const QString archive = path(QStringLiteral("backup/") + c.filesAfter.front());
        EXPECT_TRUE(DayArchive::looksWhole(archive));
        EXPECT_EQ(readFile(QStringLiteral("backup/") + c.filesAfter.front()) == c.bytes, !c.archived);
    }
}


class RetentionClockTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        QDir(folder).mkdir(QStringLiteral("backup"));
    }
    QStringList archives() const {
        return QDir(path("backup")).entryList({QStringLiteral("*.bcp")}, QDir::Files, QDir::Name);
    }
    static QStringList sorted(QStringList names) {
        names.sort();
        return names;
    }
};

// A clock set a year ahead made every archive look older than the setting, and the start deleted them
// all. The newest archives stay, as many days of them as the setting keeps, and the user is told;
// they stay on the following days of the wrong clock too, and once the clock is right again the
// setting applies as before.
TEST_F(RetentionClockTest, AClockSetAheadKeepsTheNewestArchives) {
    const QDate today = QDate::currentDate();
    QStringList history;
    for (int age = 0; age < 40; ++age)
        history << ArchiveName(today.addDays(-age));
    const QStringList lastMonth = history.mid(0, 31);
    for (const QString& name : history)
        writeFile(QStringLiteral("backup/") + name, "x");

    const QDate ahead = today.addYears(1);
    const QString told = DeleteOldArchives(path("backup"), ahead, QStringLiteral("30"));
    EXPECT_EQ(archives(), sorted(lastMonth));
    EXPECT_TRUE(told.contains(ArchiveName(today))) << told.toStdString();
    EXPECT_TRUE(told.contains(RegionalSettings::formatDate(ahead))) << told.toStdString();

    writeFile(QStringLiteral("backup/") + ArchiveName(ahead), "x");
    EXPECT_EQ(DeleteOldArchives(path("backup"), ahead.addDays(1), QStringLiteral("30")), QString());
    EXPECT_EQ(archives(), sorted(lastMonth + QStringList{ArchiveName(ahead)}));

    // The clock put right the next day: the archive dated ahead of it stays, the rest age as usual.
    EXPECT_EQ(DeleteOldArchives(path("backup"), today.addDays(1), QStringLiteral("30")), QString());
    EXPECT_EQ(archives(), sorted(lastMonth.mid(0, 30) + QStringList{ArchiveName(ahead)}));
}

TEST_F(RetentionClockTest, TheUsualSettingStillAppliesWithinARunOfDays) {
    const QDate today = QDate::currentDate();
    const struct {
        const char* days;
        QList<int> ages;
        QList<int> kept;
    } cases[] = {
        {"30", {1, 2, 30, 31, 32}, {1, 2, 30}},
        {"0", {1, 2, 3, 20}, {}},
        {"7", {0, 1, 7, 8, 20}, {0, 1, 7}},
        // Nothing made for more than a month: the newest archives before each such pause stay.
        {"30", {45, 46, 77, 78, 120}, {45, 46, 120}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        for (const QString& name : archives())
            QFile::remove(path(QStringLiteral("backup/") + name));
        QStringList kept;
        for (int age : c.ages)
            writeFile(QStringLiteral("backup/") + ArchiveName(today.addDays(-age)), "x");
        for (int age : c.kept)
            kept << ArchiveName(today.addDays(-age));
        DeleteOldArchives(path("backup"), today, QLatin1String(c.days));
        EXPECT_EQ(archives(), sorted(kept));
    }
}

} // namespace
