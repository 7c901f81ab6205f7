// Every program the ledger starts (the command interpreter above all, once per snapshot and undo) is
// reaped once it has ended: however long the session, no zombie of ours is left.
#include "platform/Shell.h"
#include "store/BatchWait.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The children of this process that have ended and were not waited for.
int zombieChildren() {
    int zombies = 0;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[0] == "Z" && fields[1].toLong() == long(getpid()))
            ++zombies;
    }
    return zombies;
}

bool isZombie(pid_t pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

const QString kTrue = QStringLiteral("/bin/true");
const QString kSleep = QStringLiteral("/bin/sleep");

TEST(ChildProcessTest, EndedProgramsAreReapedWhenAskedAbout) {
    ASSERT_EQ(zombieChildren(), 0);
    for (int i = 0; i < 20; ++i) {
        const pid_t pid = Shell::startDetached(kTrue, {}, QDir::tempPath());
        ASSERT_GT(pid, 0);
        while (Shell::isRunning(pid))
            QThread::msleep(1);
    }
    EXPECT_EQ(zombieChildren(), 0);
}

// Asked about only once it is already a zombie, the child is reaped by that same question.
TEST(ChildProcessTest, AChildAlreadyEndedIsReapedByTheCheck) {
    const pid_t pid = Shell::startDetached(kTrue, {}, QDir::tempPath());
    ASSERT_GT(pid, 0);
    for (int i = 0; i < 5000 && !isZombie(pid); ++i)
        QThread::msleep(1);
    ASSERT_TRUE(isZombie(pid));
    EXPECT_FALSE(Shell::isRunning(pid));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
}

// A program that was never asked about (started and left to run) is reaped by a later start.
TEST(ChildProcessTest, ProgramsNeverAskedAboutAreReapedByLaterStarts) {
    const pid_t first = Shell::startDetached(kTrue, {}, QDir::tempPath());
    ASSERT_GT(first, 0);
    for (int i = 0; i < 5000 && !isZombie(first); ++i)
        QThread::msleep(1);
    const pid_t second = Shell::startDetached(kTrue, {}, QDir::tempPath());
    ASSERT_GT(second, 0);
    EXPECT_FALSE(isZombie(first));
    while (Shell::isRunning(second))
        QThread::msleep(1);
    EXPECT_EQ(zombieChildren(), 0);
}

// The interpreter that outlives the wait is ended, and reaped too.
TEST(ChildProcessTest, AnInterpreterEndedForItsSlownessIsReaped) {
    QTemporaryDir dir;
    const QString batch = dir.filePath(QStringLiteral("slow.bat"));
    QFile file(batch);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const pid_t pid = Shell::startDetached(kSleep, {QStringLiteral("30")}, dir.path());
    ASSERT_GT(pid, 0);
    EXPECT_EQ(BatchWait::wait(pid, batch, 50), BatchWait::Outcome::TimedOut);
    EXPECT_FALSE(QFile::exists(QStringLiteral("/proc/%1").arg(pid)));
    EXPECT_EQ(zombieChildren(), 0);
}

} // namespace
