// What cut-off runs leave beside the tables and the settings file and nobody uses again: a table's
// journal that is not hot, a super-journal no journal names, the temporary files of whole-file writes
// (this version's and earlier ones'). The start removes them, and only them: a hot journal is rolled
// back by SQLite, a journal of a transaction in progress and a file being written stay.
#include "platform/engine/Catalogue.h"
#include "store/StartupRepair.h"
#include "tests/app/MainWindowFixture.h"

#include <QDir>
#include <QFile>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class StartupLeftoversTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        installPrograms();
        setSalary();
    }

    QStringList entries(const QString& sub = QString()) const {
        QStringList names = QDir(path(sub)).entryList(QDir::Files | QDir::Hidden | QDir::System);
        names.sort();
        return names;
    }

    // Runs one statement on a table file of the folder through its own connection.
    static QString single(sqlite3* db, const char* sql) {
        sqlite3_stmt* statement = nullptr;
        QString value;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK && sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return value;
    }
    QString single(const QString& table, const char* sql) const {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path(table)).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const QString value = single(db, sql);
        sqlite3_close_v2(db);
        return value;
    }
};

TEST_F(StartupLeftoversTest, TheStartRemovesWhatNobodyUses) {
    const QStringList before = entries();
    const QStringList beforeBackup = entries(QStringLiteral("backup"));
    writeFile(QStringLiteral("tovar.db-journal"), QByteArray());                // created, header never written
    writeFile(QStringLiteral("oper.db-journal"), QByteArray(512, '\0'));        // header zeroed
    writeFile(QStringLiteral("realizators.db-mj4F3A21B9C"), "kassa.db-journal"); // no journal names it
    writeFile(QStringLiteral(".Zelmar.ini.a1B2c3"), "[Color]\r\n");
    writeFile(QStringLiteral("Zelmar.ini.Xy12Qz"), "");
    writeFile(QStringLiteral(".Zelmar.exe.Qw3Er4"), QByteArray(4096, 'E'));
    writeFile(QStringLiteral("makeundo.bat.new"), "md backup");
    writeFile(QStringLiteral("backup/.undo.step.zZ9yY8"), "undo");
    // The owner's own files of similar names stay.
    writeFile(QStringLiteral("Zelmar.ini.backup"), "mine");
    ASSERT_TRUE(start());
    QStringList expected = before + QStringList{"Zelmar.ini.backup"};
    expected.sort();
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(entries(QStringLiteral("backup")), beforeBackup);
    EXPECT_EQ(single(QStringLiteral("tovar.db"), "PRAGMA integrity_check"), "ok");
}

// A commit cut off after part of the new pages reached the table file: its journal is hot, and only
// playing it back gives the table back. Deleting it would leave the half-written pages.
TEST_F(StartupLeftoversTest, AHotJournalIsRolledBackNotDeleted) {
    const QString original = single(QStringLiteral("tovar.db"), "SELECT count(*) FROM sqlite_master");
    const QByteArray originalBytes = readFile(QStringLiteral("tovar.db"));
    QDir().mkpath(path("cut"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path("tovar.db")).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        // A small cache spills the changed pages into the file before the commit.
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA cache_size=2; BEGIN; CREATE TABLE filler(x); "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<300) "
                               "INSERT INTO filler SELECT randomblob(900) FROM n;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(QFile::exists(path("tovar.db-journal")));
        // The folder as a power cut at this instant leaves it.
        for (const QString& name : entries())
            ASSERT_TRUE(QFile::copy(path(name), path(QStringLiteral("cut/") + name)));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(db);
    }
    for (const QString& name : entries()) {
        QFile::remove(path(name));
        ASSERT_TRUE(QFile::rename(path(QStringLiteral("cut/") + name), path(name)));
    }
    ASSERT_NE(readFile(QStringLiteral("tovar.db")), originalBytes) << "no page reached the file before the cut";
    StartupRepair::run(folder);
    EXPECT_FALSE(QFile::exists(path("tovar.db-journal")));
    EXPECT_EQ(single(QStringLiteral("tovar.db"), "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(single(QStringLiteral("tovar.db"), "SELECT count(*) FROM sqlite_master"), original);
}

// Another program in the middle of a transaction: its journal is its only way back, and its
// temporary file is being written; both stay.
TEST_F(StartupLeftoversTest, WorkInProgressStays) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(path("kassa.db")).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE; CREATE TABLE pending(x);", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_TRUE(QFile::exists(path("kassa.db-journal")));
    writeFile(QStringLiteral(".Zelmar.ini.LiVe01"), "[Color]");
    const int held = ::open(QFile::encodeName(path(".Zelmar.ini.LiVe01")).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    StartupRepair::run(folder);
    EXPECT_TRUE(QFile::exists(path("kassa.db-journal")));
    EXPECT_TRUE(QFile::exists(path(".Zelmar.ini.LiVe01")));
    ::close(held);
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(db);
    EXPECT_FALSE(QFile::exists(path("kassa.db-journal")));
}

} // namespace
