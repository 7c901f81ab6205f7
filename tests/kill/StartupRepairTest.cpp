// The start-up repair on the folders that cut-off file work leaves behind, through the real start:
// an undo, a restore or a backup ended halfway is finished or rolled back before the table check, and
// the user is told once. Also the undo's own guards: a snapshot kept until its operation commits, and
// a program folder whose name Windows-1251 cannot spell.
#include "store/StartupRepair.h"
#include "app/Forms.h"
#include "app/Unit1.h"
#include "platform/engine/EngineError.h"
#include "store/Backup.h"
#include "store/Ledger.h"
#include "store/ProgramState.h"
#include "store/UndoSnapshot.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {

const char* const kTables[] = {"realizators.db", "tovar.db", "oper.db", "kassa.db", "info.db"};
const QString kRepaired = QStringLiteral("При запуске исправлены последствия прерванной работы:");

class StartupRepairTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        installPrograms();
        setSalary();
    }

public:
    // The cut-off folders of the cases below are laid out through these.
    using ProgramFolderTest::path;
    using ProgramFolderTest::writeFile;
    // Each table file's name and the digest of its bytes.
    QStringList tables() {
        QStringList all;
        for (const char* name : kTables)
            all << QLatin1String(name) + QLatin1Char(' ') +
                       QString::fromLatin1(
                           QCryptographicHash::hash(readFile(QLatin1String(name)), QCryptographicHash::Md5)
                               .toHex());
        return all;
    }
    void copyTables(const QString& to) {
        QDir().mkpath(path(to));
        for (const char* name : kTables)
            ASSERT_TRUE(
                QFile::copy(path(QLatin1String(name)), path(to + QLatin1Char('/') + QLatin1String(name))));
    }
    // A rename that replaces its target, as the steps of the undo and the restore do.
    void move(const QString& from, const QString& to) {
        ASSERT_EQ(
            std::rename(QFile::encodeName(path(from)).constData(), QFile::encodeName(path(to)).constData()),
            0)
            << qPrintable(from);
    }
    // The ledger with the agent Петров only, and the same with Сидоров added.
    void twoStates(QStringList* first, QStringList* second) {
        addAgent(QStringLiteral("Петров"));
        *first = tables();
        copyTables(QStringLiteral("first"));
        addAgent(QStringLiteral("Сидоров"));
        *second = tables();
    }
    QStringList told() const {
        QStringList texts;
        for (const Messages::Box& box : boxes)
            texts << box.text;
        return texts;
    }
};

struct RepairCase {
    const char* title;
    // Lays the cut-off folder out of two states of the ledger: `first` in "first/", `second` in the
    // folder. Returns the state the start must end in: 1 or 2.
    std::function<int(StartupRepairTest*)> cutOff;
    const char* told; // the sentence of the repair message, or "" for a silent start
};

// Test names and failures show the case's title.
void PrintTo(const RepairCase& c, std::ostream* out) { *out << c.title; }

class StartupRepairCases : public StartupRepairTest, public ::testing::WithParamInterface<RepairCase> {};

// Before the repair each of these folders either refused to start ("База данный повреждена...", and
// reinstalling lost the ledger) or started on a ledger mixed from two states without a word.
TEST_P(StartupRepairCases, TheStartEndsInOneWholeStateAndSaysWhatWasRepaired) {
    QStringList first, second;
    twoStates(&first, &second);
    const int expected = GetParam().cutOff(this);
    ASSERT_TRUE(start());
    EXPECT_EQ(tables(), expected == 1 ? first : second);
    const QString sentence = QString::fromUtf8(GetParam().told);
    if (sentence.isEmpty()) {
        EXPECT_TRUE(boxes.empty()) << qPrintable(told().join(QLatin1Char('\n')));
    } else {
        ASSERT_EQ(boxes.size(), 1u) << qPrintable(told().join(QLatin1Char('\n')));
        EXPECT_EQ(boxes[0].text, kRepaired + QLatin1Char('\n') + sentence);
    }
    for (const char* leftover :
         {"backup/undo", "backup/undo.step", "backup/restore.new", "backup/restore.old",
          "backup/restore.step", "bcp.exe", "backup.bat", "undo.bat"})
        EXPECT_FALSE(QFileInfo::exists(path(QLatin1String(leftover)))) << leftover;
    EXPECT_TRUE(QFile::exists(path("bcp.dll")));
}

const char* const kUndoFinished = "Отмена последней операции была прервана и теперь завершена: таблицы "
                                  "возвращены к состоянию до этой операции.";
const char* const kRestoreBack =
    "Восстановление из архива было прервано и отменено: таблицы остались такими, какими были до него.";
const char* const kRestoreForward =
    "Восстановление из архива было прервано после замены всех таблиц и теперь завершено.";

INSTANTIATE_TEST_SUITE_P(
    CutOff, StartupRepairCases,
    ::testing::Values(
        RepairCase{"UndoOfTheOlderKindBetweenDeleteAndMove",
                   [](StartupRepairTest* t) {
                       t->move(QStringLiteral("first"), QStringLiteral("backup/undo"));
                       for (const char* name : kTables)
                           QFile::remove(t->path(QLatin1String(name)));
                       return 1;
                   },
                   kUndoFinished},
        // Used to end at "База данный повреждена. Переустановите программу!!!" with every table there.
        RepairCase{"UndoOfTheOlderKindBetweenItsMoves",
                   [](StartupRepairTest* t) {
                       t->move(QStringLiteral("first"), QStringLiteral("backup/undo"));
                       for (const char* name : kTables)
                           QFile::remove(t->path(QLatin1String(name)));
                       t->move(QStringLiteral("backup/undo/oper.db"), QStringLiteral("oper.db"));
                       t->move(QStringLiteral("backup/undo/kassa.db"), QStringLiteral("kassa.db"));
                       return 1;
                   },
                   kUndoFinished},
        RepairCase{"UndoWithItsMarkerAfterTwoCopiesWereMoved",
                   [](StartupRepairTest* t) {
                       t->move(QStringLiteral("first"), QStringLiteral("backup/undo"));
                       StartupRepair::writeMarker(t->path(StartupRepair::undoMarker()), "undo");
                       t->move(QStringLiteral("backup/undo/realizators.db"),
                               QStringLiteral("realizators.db"));
                       t->move(QStringLiteral("backup/undo/tovar.db"), QStringLiteral("tovar.db"));
                       return 1;
                   },
                   kUndoFinished},
        RepairCase{"RestoreWithItsMarkerAfterTwoTablesWereSwapped",
                   [](StartupRepairTest* t) {
                       t->copyTables(QStringLiteral("backup/restore.old"));
                       t->move(QStringLiteral("first"), QStringLiteral("backup/restore.new"));
                       StartupRepair::writeMarker(t->path(StartupRepair::restoreMarker()), "restore");
                       t->move(QStringLiteral("backup/restore.new/realizators.db"),
                               QStringLiteral("realizators.db"));
                       t->move(QStringLiteral("backup/restore.new/tovar.db"), QStringLiteral("tovar.db"));
                       return 2;
                   },
                   kRestoreBack},
        RepairCase{"RestoreWithItsMarkerAfterEveryTableWasSwapped",
                   [](StartupRepairTest* t) {
                       t->copyTables(QStringLiteral("backup/restore.old"));
                       t->move(QStringLiteral("first"), QStringLiteral("backup/restore.new"));
                       StartupRepair::writeMarker(t->path(StartupRepair::restoreMarker()), "restore");
                       for (const char* name : kTables)
                           t->move(QStringLiteral("backup/restore.new/") + QLatin1String(name),
                                   QLatin1String(name));
                       return 1;
                   },
                   kRestoreForward},
        RepairCase{"RestoreOfTheOlderKindWithATableAside",
                   [](StartupRepairTest* t) {
                       QDir().mkpath(t->path(QStringLiteral("backup/restore.old")));
                       t->move(QStringLiteral("realizators.db"),
                               QStringLiteral("backup/restore.old/realizators.db"));
                       t->move(QStringLiteral("first/realizators.db"), QStringLiteral("realizators.db"));
                       t->move(QStringLiteral("tovar.db"), QStringLiteral("backup/restore.old/tovar.db"));
                       t->move(QStringLiteral("first"), QStringLiteral("backup/restore.new"));
                       QFile::remove(t->path(QStringLiteral("backup/restore.new/realizators.db")));
                       return 2;
                   },
                   kRestoreBack},
        RepairCase{"BackupWithTheArchiverUnderItsWorkingName",
                   [](StartupRepairTest* t) {
                       QDir(t->path(QStringLiteral("first"))).removeRecursively();
                       t->move(QStringLiteral("bcp.dll"), QStringLiteral("bcp.exe"));
                       t->writeFile(QStringLiteral("backup.bat"), "ren bcp.dll bcp.exe\r\n");
                       t->writeFile(QStringLiteral("backup/.01.01.2020.bcp.x1y2.tmp"), "PK");
                       return 2;
                   },
                   "Резервное копирование было прервано: архиватор bcp.dll возвращен на место."},
        RepairCase{"SnapshotHalfMadeChangesNothingAndSaysNothing",
                   [](StartupRepairTest* t) {
                       t->move(QStringLiteral("first"), QStringLiteral("backup/undo.new"));
                       QFile::remove(t->path(QStringLiteral("backup/undo.new/kassa.db")));
                       return 2;
                   },
                   ""}),
    [](const ::testing::TestParamInfo<RepairCase>& info) { return std::string(info.param.title); });

// Only a folder where no complete set exists anywhere is called damaged.
TEST_F(StartupRepairTest, AFolderWithNoCompleteSetAnywhereIsStillCalledDamaged) {
    copyTables(QStringLiteral("backup/undo"));
    QFile::remove(path("backup/undo/kassa.db"));
    QFile::remove(path("kassa.db"));
    EXPECT_FALSE(start());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, QStringLiteral("База данный повреждена. Переустановите программу!!!"));
    EXPECT_TRUE(QFile::exists(path("backup/undo/realizators.db"))); // nothing thrown away
}

// A missing or damaged table ended every start ("Переустановите программу") with the archives out of
// reach. The start offers the newest archive whose tables are whole, with the restore's warning; Yes
// brings its tables back and the start goes on, the damaged files kept aside; No changes nothing.
TEST_F(StartupRepairTest, ADamagedTableAtStartOffersTheNewestReadableArchive) {
    const struct {
        const char* title;
        const char* table;
        std::function<void(const QString&)> damage;
    } cases[] = {
        {"missing", "realizators.db", [](const QString& file) { QFile::remove(file); }},
        {"cut short", "realizators.db", [](const QString& file) { QFile::resize(file, 1000); }},
        {"overwritten", "kassa.db",
         [](const QString& file) {
             QFile out(file);
             if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                 out.write(QByteArray(8192, 'z'));
         }},
    };
    SetProgressDotPause(0);
    for (const bool yes : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.title) + (yes ? ", Yes" : ", No"));
            QDir(path("backup")).removeRecursively();
            QDir().mkpath(path("backup"));
            for (const char* name : kTables)
                QFile::remove(path(QLatin1String(name)));
            for (const QString& name : QDir(QStringLiteral(ZELMAR_DATA_DIR)).entryList({QStringLiteral("*.db")}, QDir::Files))
                ASSERT_TRUE(QFile::copy(QStringLiteral(ZELMAR_DATA_DIR "/") + name, path(name)));
            Ledger::open(folder);
            addAgent(QStringLiteral("Петров"));
            const QStringList archived = tables();
            Ledger::engine().closeTables();
            ASSERT_TRUE(ArchiveTables(QDate::currentDate().addDays(-2)));
            // A newer archive that does not open is passed over.
            writeFile(QStringLiteral("backup/") + ArchiveName(QDate::currentDate().addDays(-1)), "not an archive");
            Ledger::engine().openTables();
            addAgent(QStringLiteral("Сидоров"));
            Ledger::close();
            c.damage(path(QLatin1String(c.table)));
            const QStringList damaged = tables();
            boxes.clear();
            answer({yes});

            EXPECT_EQ(start(), yes);

            ASSERT_FALSE(boxes.empty());
            EXPECT_EQ(boxes.front().kind, Messages::Kind::Question);
            EXPECT_EQ(boxes.front().caption, QStringLiteral("Внимание!!!"));
            EXPECT_TRUE(boxes.front().text.contains(ArchiveName(QDate::currentDate().addDays(-2))));
            EXPECT_TRUE(boxes.front().text.contains(QStringLiteral("Текущие записи в базе данных будут утеряны! Восстанавливаем?")));
            EXPECT_EQ(tables(), yes ? archived : damaged);
            const QStringList kept = QDir(path("backup")).entryList({QStringLiteral("damaged-*")}, QDir::Dirs);
            EXPECT_EQ(kept.size(), yes ? 1 : 0);
            Forms::destroy();
            Ledger::close();
        }
    }
}

// "Выход" after an undo whose interpreter died started del.bat, which deleted the only copies of the
// tables. While the undo's marker says it is unfinished, del.bat leaves the copies for the next start.
TEST_F(StartupRepairTest, DelBatLeavesTheCopiesOfAnUnfinishedUndo) {
    copyTables(QStringLiteral("backup/undo"));
    ASSERT_TRUE(StartupRepair::writeMarker(path(StartupRepair::undoMarker()), "undo"));
    ASSERT_TRUE(StartUndoCleanup());
    for (int i = 0; i < 500 && QFile::exists(path("del.bat")); ++i)
        QThread::msleep(10);
    EXPECT_FALSE(QFile::exists(path("del.bat")));
    for (const char* name : kTables)
        EXPECT_TRUE(QFile::exists(path(QStringLiteral("backup/undo/") + QLatin1String(name)))) << name;

    // Without the marker del.bat removes the snapshot, as it always did.
    QFile::remove(path(StartupRepair::undoMarker()));
    ASSERT_TRUE(StartUndoCleanup());
    for (int i = 0; i < 500 && QFile::exists(path("del.bat")); ++i)
        QThread::msleep(10);
    EXPECT_FALSE(QDir(path("backup/undo")).exists());
}

// A failed operation (its statement refused after the snapshot) used to replace the snapshot of the
// previous one: the menu offered to undo what did not happen, and the real last operation was lost.
TEST_F(StartupRepairTest, ASnapshotWhoseOperationFailedLeavesThePreviousUndo) {
    const int id = addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    const QStringList beforeGoods = tables();
    MakeUndoSnapshot(QStringLiteral("добавление товара"));
    Ledger::engine().execute(
        QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"Хлеб\",\"2\",\"5\",\"10\")").arg(id));
    MakeUndoSnapshot(QStringLiteral("передачу товара"));
    EXPECT_THROW(
        Ledger::engine().execute(
            QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"Хлеб\",\"два\",\"5\",\"10\")").arg(id)),
        EngineError);
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить добавление товара"));
    answer({true});
    Form1->N6->trigger();
    EXPECT_EQ(boxes.back().text, QStringLiteral("добавление товара отменено"));
    Ledger::engine().closeTables();
    const QStringList after = tables();
    Ledger::engine().openTables();
    for (int i = 0; i < 4; ++i) // the history table gets today's row again
        EXPECT_EQ(after[i], beforeGoods[i]) << kTables[i];
    EXPECT_FALSE(QDir(path("backup/undo.new")).exists());
}

// A program folder named outside Windows-1251: the batch files carried its absolute name, "é" became
// another byte, every operation was refused as if the disk were full, a stray folder was made
// elsewhere and del.bat removed a folder outside the program folder.
TEST_F(StartupRepairTest, AProgramFolderNamedWithALetterOutsideWindows1251Works) {
    const QString parent = folder;
    const QString named = parent + QStringLiteral("josé/");
    QDir().mkpath(named);
    for (const QString& name : QDir(parent).entryList(QDir::Files))
        ASSERT_TRUE(QFile::rename(parent + name, named + name));
    ASSERT_TRUE(QDir().rename(parent + QStringLiteral("backup"), named + QStringLiteral("backup")));
    // A folder that the faulty lines' "jos?" could name instead: it must survive.
    QDir().mkpath(parent + QStringLiteral("josa/backup/undo"));
    QDir::setCurrent(named);
    State().programFolder = named;
    folder = named;

    const int id = addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    MakeUndoSnapshot(QStringLiteral("добавление товара"));
    Ledger::engine().execute(
        QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"Хлеб\",\"2\",\"5\",\"10\")").arg(id));
    EXPECT_TRUE(QFile::exists(path("backup/undo/tovar.db")));
    Form1->Timer1Timer();
    answer({true});
    Form1->N6->trigger();
    EXPECT_EQ(boxes.back().text, QStringLiteral("добавление товара отменено"));
    Form1->close();
    for (int i = 0; i < 200 && QFile::exists(path("del.bat")); ++i)
        QThread::msleep(10);
    EXPECT_FALSE(QFile::exists(path("del.bat")));
    EXPECT_TRUE(QDir(parent + QStringLiteral("josa/backup/undo")).exists());
    QStringList entries = QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    entries.sort();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("josa"), QStringLiteral("josé")}));
}

} // namespace
