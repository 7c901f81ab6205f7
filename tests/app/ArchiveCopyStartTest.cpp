// The start-up backup with its read-back and its copy into the second folder, through the real start:
// the copy made under the archive's name, a missing folder told once a day and caught up on later,
// a day's archive that does not read back removed with the reason and made again at the next start.
#include "tests/app/MainWindowFixture.h"

#include "app/Forms.h"
#include "store/ArchiveCopySetting.h"
#include "store/Backup.h"
#include "store/Ledger.h"
#include "store/VerifiedBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

class ArchiveCopyStartTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        installPrograms();
        setSalary();
        stick = path("stick");
        today = ArchiveName(QDate::currentDate());
        QFile::remove(path("backup/" + today)); // the fixture's stand-in for an archive made earlier today
    }
    void restart() {
        Forms::destroy();
        Ledger::close();
        boxes.clear();
        ASSERT_TRUE(start());
    }
    QStringList texts() const {
        QStringList out;
        for (const auto& box : boxes)
            out << box.text;
        return out;
    }
    QString stick;
    QString today;
};

TEST_F(ArchiveCopyStartTest, TheDayArchiveIsCopiedIntoTheSecondFolder) {
    QDir().mkpath(stick);
    ArchiveCopySetting::setFolder(stick);
    addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    EXPECT_TRUE(boxes.empty()) << texts().join('\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(path("backup/" + today)));
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList{today});
    EXPECT_EQ(readFile("stick/" + today), readFile("backup/" + today));
}

// The stick is not plugged in: the start that makes the day's archive says so, later starts that day
// keep quiet, and the first start that finds the folder copies what it missed.
TEST_F(ArchiveCopyStartTest, MissingFolderIsToldOnceAndCaughtUpOn) {
    ArchiveCopySetting::setFolder(stick);
    ASSERT_TRUE(start());
    EXPECT_EQ(texts(), QStringList{QStringLiteral("Копия архива не сделана: папка %1 недоступна").arg(stick)});
    EXPECT_TRUE(QFileInfo::exists(path("backup/" + today)));
    restart();
    EXPECT_TRUE(boxes.empty()) << texts().join('\n').toStdString();
    QDir().mkpath(stick);
    restart();
    EXPECT_TRUE(boxes.empty()) << texts().join('\n').toStdString();
    EXPECT_EQ(readFile("stick/" + today), readFile("backup/" + today));
}

TEST_F(ArchiveCopyStartTest, DayArchiveThatDoesNotReadBackIsRemovedAndMadeAgain) {
    QDir().mkpath(path("backup"));
    QProcess bcp;
    bcp.setWorkingDirectory(folder);
    bcp.start(path("bcp.dll"), {"a", "-ep", "-m5", "-hp7304", "backup/" + today, "*.db"});
    ASSERT_TRUE(bcp.waitForFinished(60000));
    ASSERT_EQ(bcp.exitCode(), 0);
    QByteArray archive = readFile("backup/" + today);
    archive[archive.size() / 3] = char(archive[archive.size() / 3] ^ 0x10);
    writeFile("backup/" + today, archive);

    VerifiedBackup checked;
    EXPECT_FALSE(checked.verify(QDate::currentDate()));
    EXPECT_FALSE(QFileInfo::exists(path("backup/" + today)));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Резервная копия %1 не прошла проверку: ").arg(today)))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(boxes[0].text.endsWith(QStringLiteral("Архив удален, при следующем запуске программа создаст его "
                                                      "заново. Таблицы не изменены.")));

    boxes.clear();
    ASSERT_TRUE(start());
    EXPECT_TRUE(boxes.empty()) << texts().join('\n').toStdString();
    EXPECT_TRUE(VerifiedBackup().verify(QDate::currentDate()));
}

} // namespace
