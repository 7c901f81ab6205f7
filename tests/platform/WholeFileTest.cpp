// The one way files are written whole: on a full disk, in a read-only folder and cut off, the file
// under its final name is the old one or the new one, the failure names the system's reason, and no
// temporary file stays; left-over temporary files that nobody writes are swept, others are not.
#include "platform/WholeFile.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

class WholeFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    void put(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray read(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    QStringList entries(const QString& sub = QString()) const {
        return QDir(path(sub)).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }

    QTemporaryDir dir;
};

TEST_F(WholeFileTest, WritesTheFileWholeAndKeepsItsPermissions) {
    put("a.ini", "old");
    ASSERT_TRUE(QFile::setPermissions(path("a.ini"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    EXPECT_EQ(WholeFile::write(path("a.ini"), "new text"), QString());
    EXPECT_EQ(read("a.ini"), "new text");
    struct stat written {};
    ASSERT_EQ(::stat(QFile::encodeName(path("a.ini")).constData(), &written), 0);
    EXPECT_EQ(written.st_mode & 0777, 0640u);
    EXPECT_EQ(WholeFile::write(path("run.sh"), "#!/bin/sh\n", true), QString());
    EXPECT_TRUE(QFile::permissions(path("run.sh")) & QFile::ExeOwner);
    EXPECT_EQ(entries(), QStringList({"a.ini", "run.sh"}));
}

TEST_F(WholeFileTest, AFolderInPlaceOfTheFileIsRefused) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("a.ini"));
    EXPECT_EQ(WholeFile::write(path("a.ini"), "x"), reason(EISDIR));
    EXPECT_TRUE(QFileInfo(path("a.ini")).isDir());
}

// A small write fails at once; a large one fails part-way, after the first blocks went in; a writer
// that does not look at what write() returns (as the PDF writer does) is caught at the commit.
TEST_F(WholeFileTest, AFullDiskKeepsTheOldFileAndSaysWhy) {
    SmallDisk disk(path("disk"), 64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.failure().toStdString();
    put("disk/a.ini", "old contents");
    for (const qsizetype size : {qsizetype(10), qsizetype(200 * 1024)}) {
        disk.fill();
        EXPECT_EQ(WholeFile::write(path("disk/a.ini"), QByteArray(size, 'n')), reason(ENOSPC)) << size;
        EXPECT_EQ(read("disk/a.ini"), "old contents") << size;
        disk.release();
    }
    disk.fill();
    WholeFile file(path("disk/a.ini"));
    if (file.open()) {
        for (int i = 0; i < 100; ++i)
            file.device()->write(QByteArray(4096, 'p'));
        EXPECT_FALSE(file.commit());
        EXPECT_EQ(file.errorString(), reason(ENOSPC));
    }
    EXPECT_EQ(read("disk/a.ini"), "old contents");
    EXPECT_EQ(entries("disk"), QStringList({"a.ini", "filler.bin"}));
}

TEST_F(WholeFileTest, AReadOnlyFolderKeepsTheOldFileAndSaysWhy) {
    SmallDisk disk(path("disk"), 64);
    if (!disk.mounted())
        GTEST_SKIP() << disk.failure().toStdString();
    put("disk/a.ini", "old contents");
    ASSERT_TRUE(disk.setReadOnly(true));
    EXPECT_EQ(WholeFile::write(path("disk/a.ini"), "new"), reason(EROFS));
    EXPECT_EQ(read("disk/a.ini"), "old contents");
    ASSERT_TRUE(disk.setReadOnly(false));
    EXPECT_EQ(entries("disk"), QStringList({"a.ini"}));
}

// A temporary file is swept only when its name is one a write of the named files makes (this class's
// own, or an earlier version's save file or ".new" file) and nobody holds it locked.
TEST_F(WholeFileTest, SweepsOnlyLeftoversNobodyWrites) {
    const QStringList leftovers{".Zelmar.ini.a1B2c3", ".Zelmar.exe.QwErTy", "Zelmar.ini.k3J9aQ", "backup.bat.new",
                                ".ZELMAR.INI.zzzzzz"};
    const QStringList kept{"Zelmar.ini", "Zelmar.ini.backup", "Zelmar.ini.201612", ".Zelmar.ini.toolong1",
                           ".other.ini.a1B2c3", "notes.txt"};
    for (const QString& name : leftovers + kept)
        put(name, "x");
    // A write in progress elsewhere holds its temporary file locked.
    put(".Zelmar.ini.LiVe01", "being written");
    const int held = ::open(QFile::encodeName(path(".Zelmar.ini.LiVe01")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    EXPECT_EQ(WholeFile::removeStale(dir.path(), {"Zelmar.ini", "Zelmar.exe", "backup.bat"}), leftovers.size());
    ::close(held);
    QStringList expected = kept;
    expected << ".Zelmar.ini.LiVe01";
    expected.sort();
    QStringList left = entries();
    left.sort();
    EXPECT_EQ(left, expected);
}

// The sweep and a write at the same moment: the write holds its file from the start, so the sweep
// leaves it, and the file arrives whole.
TEST_F(WholeFileTest, AWriteInProgressIsNotSwept) {
    WholeFile file(path("Zelmar.ini"));
    ASSERT_TRUE(file.open());
    file.device()->write("written while the sweep runs");
    EXPECT_EQ(WholeFile::removeStale(dir.path(), {"Zelmar.ini"}), 0);
    EXPECT_TRUE(file.commit()) << file.errorString().toStdString();
    EXPECT_EQ(read("Zelmar.ini"), "written while the sweep runs");
}

} // namespace
