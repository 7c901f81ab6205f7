// The undo snapshot, the undo, the start-up backup with its retention and the restore, with the real
// command interpreter and archiver as separate programs in a fresh program folder.
#include "app/Forms.h"
#include "app/Unit1.h"
#include "platform/Application.h"
#include "platform/RegionalSettings.h"
#include "platform/engine/Engine.h"
#include "store/Backup.h"
#include "store/Ledger.h"
#include "widgets/PaintedComboBox.h"
#include "store/ProgramState.h"
#include "store/Restore.h"
#include "store/UndoSnapshot.h"
#include "store/Unit15.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QStringEncoder>
#include <QProcess>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

namespace {

const char* const kTables[] = {"realizators.db", "tovar.db", "oper.db", "kassa.db", "info.db"};

// Fixture on top of MainWindowTest that runs the base SetUp first and then installPrograms and
// setSalary, so every test starts with both already done in a fresh program folder.
class UndoBackupTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        installPrograms();
        setSalary();
    }
    // The archive chooser is cleared before the base teardown, so a lambda set by a test, which
    // may capture this or a loop variable, is not left installed for the next test.
    void TearDown() override {
        SetArchiveChooser(nullptr);
        MainWindowTest::TearDown();
    }

    // Closes the engine's tables, reads the raw bytes of each file in kTables order and opens the
    // tables again, so the result can be compared byte for byte with snapshot copies or with a
    // later call. The tables are open again when it returns.
    QVector<QByteArray> tables() {
        Ledger::engine().closeTables();
        QVector<QByteArray> all;
        for (const char* name : kTables)
            all << readFile(QLatin1String(name));
        Ledger::engine().openTables();
        return all;
    }
    // Counts the rows a statement selects, through a fresh query on the ledger's engine.
    int rows(const QString& statement) {
        Query q(&Ledger::engine());
        q.setSql(statement);
        q.open();
        return q.recordCount();
    }
    void run(const QString& statement) { Ledger::engine().execute(statement); }
    // Lists only *.bcp files directly inside backup, sorted by name, so results can be compared
    // with a sorted expectation.
    QStringList archives() { return QDir(path("backup")).entryList({QStringLiteral("*.bcp")}, QDir::Files, QDir::Name); }
};

TEST_F(UndoBackupTest, SnapshotHoldsByteCopiesOfEveryTableAndTheDescription) {
    const int id = addAgent(QStringLiteral("Петров"));
    addGoods(id, QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("6"));
    ASSERT_TRUE(start());
    // The bytes taken here, before the snapshot, are what each copy in backup/undo must equal
    // after the first change.
    const QVector<QByteArray> before = tables();
    MakeUndoSnapshot(QStringLiteral("добавление товара"));
    // The snapshot leaves no batch file behind and the tables are open again, with the goods row
    // still readable.
    EXPECT_FALSE(QFile::exists(path("makeundo.bat")));
    EXPECT_TRUE(Ledger::engine().tablesOpen());
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tovar")), 1);
    // The copies become the snapshot once the operation's first change is written.
    run(QStringLiteral("DELETE FROM tovar"));
    // Each copy is compared with the table of the same index, since both come from kTables.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(readFile(QStringLiteral("backup/undo/") + QLatin1String(kTables[i])), before[i]) << kTables[i];
    // The description is stored as windows-1251 bytes, not UTF-8.
    QStringEncoder encoder("windows-1251");
    EXPECT_EQ(readFile(QStringLiteral("backup/undo/text")), QByteArray(encoder(QStringLiteral("добавление товара"))));
}

TEST_F(UndoBackupTest, OnlyTheLastOperationIsUndoneAndNoChangesNothing) {
    const int id = addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    MakeUndoSnapshot(QStringLiteral("добавление товара"));
    run(QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"Хлеб\",\"2\",\"5\",\"10\")").arg(id));
    // Timer1Timer refreshes the N6 caption, which names the operation from the current snapshot's
    // description.
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить добавление товара"));
    // The second snapshot takes the place of the first, so the undo can only go back to the state
    // after the insert (t_col 5), not to the empty table.
    MakeUndoSnapshot(QStringLiteral("передачу товара"));
    run(QStringLiteral("UPDATE tovar SET t_col=\"2\", t_summ=\"4\" WHERE r_id=\"%1\" and t_name=\"Хлеб\"").arg(id));
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить передачу товара"));

    const QVector<QByteArray> afterTransfer = tables();
    // Answering No to the confirmation leaves the tables byte-identical and the undo still
    // available.
    answer({false});
    Form1->N6->trigger();
    EXPECT_EQ(boxes.back().text, QStringLiteral("Вы действительно хотите отменить передачу товара?"));
    EXPECT_EQ(boxes.back().caption, QStringLiteral("Зелмар"));
    EXPECT_EQ(tables(), afterTransfer);
    Form1->Timer1Timer();
    EXPECT_TRUE(Form1->N6->isEnabled());

    // Answering Yes brings back t_col 5, removes the undo folder and so disables N6, whose caption
    // falls back to plain "Отменить".
    answer({true});
    Form1->N6->trigger();
    EXPECT_EQ(boxes.back().text, QStringLiteral("передачу товара отменено"));
    Query q(&Ledger::engine());
    q.setSql(QStringLiteral("SELECT * FROM tovar"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("t_col")).asInteger(), 5);
    EXPECT_FALSE(QDir(UndoFolder()).exists());
    Form1->Timer1Timer();
    EXPECT_FALSE(Form1->N6->isEnabled());
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить"));
    // The undo wrote today's history row with the total after the undo.
    q.setSql(QStringLiteral("SELECT * FROM info WHERE i_date=\"%1\"").arg(RegionalSettings::formatDate(QDate::currentDate())));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    // After the undo the only goods row has t_summ 10, so today's history total is 10.0.
    EXPECT_EQ(q.fieldByName(QStringLiteral("i_summ")).asFloat(), 10.0);
}

TEST_F(UndoBackupTest, DeletingTheLastAgentAndUndoingItBringsBackEveryRow) {
    const int id = addAgent(QStringLiteral("Петров"));
    addGoods(id, QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("6"));
    exec(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"05.03.2004\",\"10:00:00\",\"Приход\",\"Хозяин\",\"Хлеб\",\"2\",\"3\",\"6\")").arg(id));
    exec(QStringLiteral("INSERT INTO kassa VALUES(\"%1\",\"05.03.2004\",\"100\",\"55\")").arg(id));
    exec(QStringLiteral("INSERT INTO info VALUES(\"05.03.2004\",\"6\")"));
    ASSERT_TRUE(start());

    // Yes to the first question and No to the second: nothing is deleted and no undo folder is
    // made, so the snapshot is taken only after both confirmations.
    answer({true, false});
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    EXPECT_EQ(boxes.back().text, QStringLiteral("Подумайте еще разок!!! Удаляем?"));
    EXPECT_EQ(boxes.back().caption, QStringLiteral("Внимание!!!"));
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM realizators")), 1);
    EXPECT_FALSE(QDir(UndoFolder()).exists());

    boxes.clear();
    // With both answers Yes every row goes, including the history in info, since no agent remains.
    answer({true, true});
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    EXPECT_EQ(boxes.front().text, QStringLiteral("Вы действительно хотите удалить реализатора Петров Иван Петрович? Это приведет "
                                                 "к удалению записей о его товаре и о его операциях! Продолжить?"));
    for (const char* table : {"realizators", "tovar", "oper", "kassa", "info"})
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))), 0) << table;
    EXPECT_EQ(Form1->ComboBox1->count(), 0);
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить удаление реализатора"));

    // The undo brings back the one row in each of the four agent tables and the agent in the list.
    answer({true});
    Form1->N6->trigger();
    for (const char* table : {"realizators", "tovar", "oper", "kassa"})
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))), 1) << table;
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM info")), 2); // the old day and today's recomputed row
    EXPECT_EQ(Form1->ComboBox1->currentText(), QStringLiteral("Петров Иван Петрович"));
}

// Deleting one of several agents takes exactly his rows; the history stays, since agents remain, and
// the list keeps the position, or the last one when the deleted agent was last.
TEST_F(UndoBackupTest, DeletingOneOfSeveralAgentsKeepsTheOthersAndTheHistory) {
    const int first = addAgent(QStringLiteral("Петров"));
    const int last = addAgent(QStringLiteral("Сидоров"));
    for (int id : {first, last}) {
        addGoods(id, QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("6"));
        exec(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"05.03.2004\",\"10:00:00\",\"Приход\",\"Хозяин\",\"Хлеб\",\"2\",\"3\",\"6\")").arg(id));
        exec(QStringLiteral("INSERT INTO kassa VALUES(\"%1\",\"05.03.2004\",\"100\",\"55\")").arg(id));
    }
    exec(QStringLiteral("INSERT INTO info VALUES(\"05.03.2004\",\"12\")"));
    ASSERT_TRUE(start());
    // Selecting index 1 picks the second agent, the last in the list, so after his deletion the
    // list must fall back to the first agent.
    Form1->ComboBox1->setCurrentIndex(1);
    Form1->ComboBox1Change();

    answer({true, true});
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);

    for (const char* table : {"realizators", "tovar", "oper", "kassa"}) {
        // Each agent had one row in every table, so the deleted agent must have 0 and the other 1.
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM %1 WHERE r_id=\"%2\"").arg(QLatin1String(table)).arg(last)), 0) << table;
        EXPECT_EQ(rows(QStringLiteral("SELECT * FROM %1 WHERE r_id=\"%2\"").arg(QLatin1String(table)).arg(first)), 1) << table;
    }
    // The single history row stays, because one agent remains.
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM info")), 1);
    EXPECT_EQ(Form1->ComboBox1->count(), 1);
    EXPECT_EQ(Form1->ComboBox1->currentText(), QStringLiteral("Петров Иван Петрович"));
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить удаление реализатора"));
}

TEST_F(UndoBackupTest, AnUndoIsNeverCarriedOutWithoutAllFiveCopies) {
    addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    MakeUndoSnapshot(QStringLiteral("изменение реализатора"));
    run(QStringLiteral("UPDATE realizators SET r_name=\"Пётр\""));
    // With one of the five copies gone the undo must refuse, even though the other four are
    // present.
    QFile::remove(UndoFolder() + QStringLiteral("/kassa.db"));
    // Taken after the change, so a refused undo must leave the renamed agent as it is.
    const QVector<QByteArray> before = tables();
    Form1->Timer1Timer();
    answer({true});
    Form1->N6->trigger();
    EXPECT_EQ(boxes.back().text, QStringLiteral("Отмена невозможна: копии таблиц не найдены."));
    EXPECT_EQ(tables(), before);
}

TEST_F(UndoBackupTest, AFailedSnapshotCopyStopsTheOperationAndSaysSo) {
    const int id = addAgent(QStringLiteral("Петров"));
    // 200 operation rows give oper.db enough bytes that its copy runs into the 6000-byte limit set
    // below.
    for (int i = 0; i < 200; ++i)
        exec(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"05.03.2004\",\"10:00:00\",\"Приход\",\"Хозяин\",\"Хлеб\",\"2\",\"3\",\"6\")").arg(id));
    ASSERT_TRUE(start());
    // A disk that fills up: files the interpreter writes may not grow past 6000 bytes.
    std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
    // process; child processes started while the limit is set inherit it.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 6000;
    setrlimit(RLIMIT_FSIZE, &small);
    answer({true, true});
    QTest::mouseClick(Form1->Button3, Qt::LeftButton);
    // The old limit comes back before any assertion, so a failing ASSERT cannot leave later tests
    // under 6000 bytes.
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_FALSE(boxes.empty());
    // The failure is shown as an error, the agent and all 200 operations remain, and no undo is
    // offered.
    EXPECT_EQ(boxes.back().kind, Messages::Kind::Error);
    EXPECT_TRUE(boxes.back().text.startsWith(QStringLiteral("Операция не выполнена"))) << boxes.back().text.toStdString();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM realizators")), 1);
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM oper")), 200);
    Form1->Timer1Timer();
    EXPECT_FALSE(Form1->N6->isEnabled());
}

TEST_F(UndoBackupTest, TwoStartsOnOneDayMakeOneArchiveWithSixDots) {
    // Today's archive is removed first, so this start has to make it.
    QFile::remove(path(QStringLiteral("backup/") + ArchiveName(QDate::currentDate())));
    addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    EXPECT_EQ(archives(), QStringList{ArchiveName(QDate::currentDate())});
    // The first start of the day leaves the label with six dots and hides the progress window; the
    // archiver remains only as bcp.dll, with no bcp.exe or backup.bat left behind.
    EXPECT_EQ(Form15->Label1->text(), QStringLiteral("Резервное копирование......"));
    EXPECT_FALSE(Form15->isVisible());
    EXPECT_TRUE(QFile::exists(path("bcp.dll")));
    EXPECT_FALSE(QFile::exists(path("bcp.exe")));
    EXPECT_FALSE(QFile::exists(path("backup.bat")));
    const QByteArray first = readFile(QStringLiteral("backup/") + ArchiveName(QDate::currentDate()));

    // The second start of the day: no progress window, no new archive.
    Forms::destroy();
    Ledger::close();
    // Adding a second agent changes the tables, so identical archive bytes after the second start
    // show the archive was not rewritten.
    addAgent(QStringLiteral("Сидоров"));
    ASSERT_TRUE(start());
    EXPECT_EQ(Form15->Label1->text(), QStringLiteral("Резервное копирование"));
    EXPECT_EQ(archives(), QStringList{ArchiveName(QDate::currentDate())});
    EXPECT_EQ(readFile(QStringLiteral("backup/") + ArchiveName(QDate::currentDate())), first);
}

TEST_F(UndoBackupTest, RetentionDeletesOnlyArchivesOlderThanTheSetting) {
    const QDate today = QDate::currentDate();
    // For a setting of 30, ages 0, 1 and 30 are kept and 31 is deleted; for 0 only today's archive
    // stays; the non-numeric "x" deletes nothing. notes.bcp, which is not named like a dated
    // archive, is kept in every case.
    const struct {
        const char* days;
        QStringList kept;
    } cases[] = {
        {"30", {ArchiveName(today), ArchiveName(today.addDays(-1)), ArchiveName(today.addDays(-30)), QStringLiteral("notes.bcp")}},
        {"0", {ArchiveName(today), QStringLiteral("notes.bcp")}},
        {"x", {ArchiveName(today), ArchiveName(today.addDays(-31)), ArchiveName(today.addDays(-30)),
               ArchiveName(today.addDays(-1)), QStringLiteral("notes.bcp")}},
    };
    for (const auto& c : cases) {
        // The files are written again on each pass, because the previous case deleted some of
        // them.
        for (int age : {0, 1, 30, 31})
            writeFile(QStringLiteral("backup/") + ArchiveName(today.addDays(-age)), "x");
        writeFile(QStringLiteral("backup/notes.bcp"), "x");
        DeleteOldArchives(path("backup"), today, QLatin1String(c.days));
        // Sorted because archives() returns names in name order while the kept lists are written
        // by age.
        QStringList expected = c.kept;
        expected.sort();
        EXPECT_EQ(archives(), expected) << "setting " << c.days;
    }
}

TEST_F(UndoBackupTest, ARestoreBringsBackTheArchivedTables) {
    QFile::remove(path(QStringLiteral("backup/") + ArchiveName(QDate::currentDate())));
    const int id = addAgent(QStringLiteral("Петров"));
    addGoods(id, QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("6"));
    ASSERT_TRUE(start()); // makes today's archive
    // Taken after start() has archived, so these bytes are what the restore must give back.
    const QVector<QByteArray> archived = tables();
    // The snapshot and the changes after it make the current tables differ from the archive.
    MakeUndoSnapshot(QStringLiteral("добавление реализатора"));
    addAgent(QStringLiteral("Сидоров"));
    run(QStringLiteral("DELETE FROM tovar"));
    Form1->RefreshMainWindow();

    // The chooser must be opened on the backup folder, and it answers with today's archive.
    SetArchiveChooser([this](const QString& start) {
        EXPECT_EQ(start, path("backup"));
        return path(QStringLiteral("backup/") + ArchiveName(QDate::currentDate()));
    });
    boxes.clear();
    answer({true});
    Form1->N4->trigger();
    // Only the confirmation is shown; a successful restore adds no further message box.
    ASSERT_EQ(boxes.size(), 1u) << boxes.back().text.toStdString();
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Внимание!!!"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Текущие записи в базе данных будут утеряны! Восстанавливаем?"));
    EXPECT_EQ(tables(), archived);
    // One agent and one goods row, as in the archive, so the main window is refreshed from the
    // restored tables.
    EXPECT_EQ(Form1->ComboBox1->count(), 1);
    EXPECT_EQ(Form1->DBGrid1->model()->rowCount(), 1);
    // The temporary restore.new folder is gone afterwards.
    EXPECT_FALSE(QDir(path("backup/restore.new")).exists());
    // The undo of this run still offers its last operation.
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить добавление реализатора"));
}

TEST_F(UndoBackupTest, ARestoreThatCannotReadItsArchiveChangesNothing) {
    addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    QDir().mkpath(path("backup"));
    Ledger::engine().closeTables();
    QFile::copy(path("realizators.db"), path("backup/plain.db"));
    Ledger::engine().openTables();
    // A file with a .bcp name whose contents the archiver cannot unpack.
    writeFile(QStringLiteral("backup/damaged.bcp"), QByteArray("PK\x03\x04 not really an archive"));
    const QVector<QByteArray> before = tables();

    struct Case {
        const char* name;
        std::function<void()> prepare;
        const char* reason;
    };
    // The first case has the archiver present and an empty reason, which any message contains; the
    // second removes bcp.dll, and the message must then say "нет архиватора".
    const Case cases[] = {
        {"damaged.bcp", [] {}, ""},
        {"damaged.bcp", [this] { QFile::remove(path("bcp.dll")); }, "нет архиватора"},
    };
    // The order matters: the second case deletes bcp.dll for good, so it must come last.
    for (const Case& c : cases) {
        c.prepare();
        SetArchiveChooser([&](const QString&) { return path(QStringLiteral("backup/") + QLatin1String(c.name)); });
        boxes.clear();
        answer({true});
        Form1->N4->trigger();
        // Two boxes: the confirmation first, then the failure, which names the archive and ends by
        // saying the current records are unchanged.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_TRUE(boxes[1].text.startsWith(QStringLiteral("Восстановление из %1 не выполнено").arg(QLatin1String(c.name))))
            << boxes[1].text.toStdString();
        EXPECT_TRUE(boxes[1].text.contains(QString::fromUtf8(c.reason))) << boxes[1].text.toStdString();
        EXPECT_TRUE(boxes[1].text.endsWith(QStringLiteral("Текущие записи не изменены.")));
        EXPECT_EQ(tables(), before);
    }
    // Cancelled in the dialog, or answered No: nothing happens.
    SetArchiveChooser([](const QString&) { return QString(); });
    boxes.clear();
    // An empty path from the chooser ends the restore before any confirmation is shown.
    Form1->N4->trigger();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(tables(), before);
}

TEST_F(UndoBackupTest, ARestoreWithAWrongPasswordArchiveChangesNothing) {
    addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    // The tables are closed so the archiver reads complete files.
    Ledger::engine().closeTables();
    // An archive made under another password.
    QProcess bcp;
    bcp.setWorkingDirectory(folder);
    bcp.start(path("bcp.dll"), {"a", "-ep", "-m5", "-hp1111", "backup/other.bcp", "*.db"});
    ASSERT_TRUE(bcp.waitForFinished(30000));
    ASSERT_EQ(bcp.exitCode(), 0);
    Ledger::engine().openTables();
    // Deleting after archiving makes the tables differ from the archive, so equal bytes afterwards
    // show that nothing was restored.
    run(QStringLiteral("DELETE FROM realizators"));
    const QVector<QByteArray> before = tables();
    SetArchiveChooser([this](const QString&) { return path("backup/other.bcp"); });
    answer({true});
    Form1->N4->trigger();
    EXPECT_TRUE(boxes.back().text.endsWith(QStringLiteral("Текущие записи не изменены."))) << boxes.back().text.toStdString();
    EXPECT_EQ(tables(), before);
}

// In a read-only program folder the restore cannot even lay out the archive's tables: it names the
// folder and the system's reason (it used to blame the archiver: "архиватор не запускается").
TEST_F(UndoBackupTest, ARestoreInAReadOnlyFolderNamesTheFolder) {
    // The test is skipped when the small disk cannot be set up.
    if (!moveToSmallDisk(16 * 1024))
        GTEST_SKIP() << disk().failure().toStdString();
    addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    const QVector<QByteArray> before = tables();
    // A file system with files open for writing stays writable: the tables are opened again after.
    Ledger::engine().closeTables();
    ASSERT_TRUE(disk().setReadOnly(true));
    Ledger::engine().openTables();
    SetArchiveChooser([this](const QString&) { return path(QStringLiteral("backup/") + ArchiveName(QDate::currentDate())); });
    boxes.clear();
    answer({true});
    Form1->N4->trigger();
    ASSERT_EQ(boxes.size(), 2u);
    // The failure must name the backup folder in native separators and give the system's read-only
    // text, without mentioning the archiver.
    EXPECT_TRUE(boxes[1].text.contains(QDir::toNativeSeparators(path("backup")))) << boxes[1].text.toStdString();
    EXPECT_TRUE(boxes[1].text.contains(QString::fromLocal8Bit(std::strerror(EROFS)))) << boxes[1].text.toStdString();
    EXPECT_FALSE(boxes[1].text.contains(QStringLiteral("архиватор"))) << boxes[1].text.toStdString();
    EXPECT_EQ(tables(), before);
    // Writing is allowed again so the fixture can clean up the folder.
    ASSERT_TRUE(disk().setReadOnly(false));
}

} // namespace
