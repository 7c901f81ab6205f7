// The undo snapshot, the undo and the start-up backup's archive on tables of about 20 MB in all,
// each against its floor in the same run: cp of the same five files for the snapshot and the undo,
// 7-Zip (zip, AES-256, -mx=9) of the same files for the archive. Prints the ratios and the sizes.
#include "bench/RatioReporter.h"
#include "platform/Messages.h"
#include "platform/RegionalSettings.h"
#include "platform/engine/Catalogue.h"
#include "platform/engine/TableFiles.h"
#include "store/Backup.h"
#include "store/Ledger.h"
#include "store/ProgramState.h"
#include "store/UndoSnapshot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>

namespace {

QString folder; // ends in '/'
const QStringList kTables{"realizators.db", "tovar.db", "oper.db", "kassa.db", "info.db"};

// Every catalogue table is created empty, then only oper is filled with 200000 rows. Row i gets
// agent 21 + i % 1000, the date 2004-01-01 plus i % 700 days and the goods name "Товар " + i %
// 500. For example, row 1234 gets agent 255, 2004-01-01 plus 534 days, and "Товар 234".
void fillTables() {
    for (const TableDef& table : Catalogue::tables())
        TableFiles::createEmpty(table, folder + table.fileName);
    sqlite3* db = nullptr;
    sqlite3_open((folder + QStringLiteral("oper.db")).toUtf8().constData(), &db);
    // A single transaction commits all 200000 inserts at once instead of once per row.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    // Time, kind, recipient, price, count and sum are fixed; only agent, date and name vary.
    sqlite3_prepare_v2(db, "INSERT INTO oper VALUES(?,?,'10:00:00','Приход','Хозяин',?,2.5,3,7.5)", -1, &s, nullptr);
    for (int i = 0; i < 200000; ++i) {
        const QByteArray date = QDate(2004, 1, 1).addDays(i % 700).toString(Qt::ISODate).toLatin1();
        const QByteArray name = (QStringLiteral("Товар ") + QString::number(i % 500)).toUtf8();
        sqlite3_bind_int(s, 1, 21 + i % 1000);
        sqlite3_bind_text(s, 2, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 3, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    // cmd.exe and bcp.dll are copied into the folder that main later makes the program folder.
    for (const char* program : {"cmd.exe", "bcp.dll"})
        QFile::copy(QStringLiteral(ZELMAR_PROGRAM_DIR "/") + QLatin1String(program), folder + QLatin1String(program));
}

// QFileInfo::size gives 0 for a file that does not exist, so a missing table adds nothing.
qint64 tablesSize() {
    qint64 total = 0;
    for (const QString& name : kTables)
        total += QFileInfo(folder + name).size();
    return total;
}

// Waits with no time limit; the exit code is not read.
void run(const QString& program, const QStringList& arguments, const QString& workingFolder) {
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    process.waitForFinished(-1);
}

// This builds "cp <from>realizators.db ... <from>info.db <to>". With several sources, cp needs
// `to` to be a folder.
void cpTables(const QString& from, const QString& to) {
    QStringList arguments;
    for (const QString& name : kTables)
        arguments << from + name;
    arguments << to;
    run(QStringLiteral("cp"), arguments, folder);
}

// The bytes counter reports the table size, so the snapshot's time can be read against the amount
// copied.
void Snapshot_Zelmar(benchmark::State& state) {
    for (auto _ : state)
        MakeUndoSnapshot(QStringLiteral("добавление товара"));
    state.counters["bytes"] = double(tablesSize());
}

void Snapshot_Floor(benchmark::State& state) {
    // The copy's folder is made once, outside the timed loop.
    QDir().mkpath(folder + QStringLiteral("backup/cp"));
    for (auto _ : state)
        cpTables(folder, folder + QStringLiteral("backup/cp/"));
}

void Undo_Zelmar(benchmark::State& state) {
    for (auto _ : state) {
        // Making the snapshot and the write that keeps it are untimed; only the undo is measured.
        state.PauseTiming();
        MakeUndoSnapshot(QStringLiteral("добавление товара"));
        // The snapshot is kept once its operation has written a change.
        Ledger::engine().execute(QStringLiteral("DELETE FROM info WHERE i_date=\"01.01.1900\""));
        state.ResumeTiming();
        UndoLastOperation();
    }
}

void Undo_Floor(benchmark::State& state) {
    QDir().mkpath(folder + QStringLiteral("backup/cp"));
    // One untimed copy is made first; each iteration then copies it back over the tables.
    cpTables(folder, folder + QStringLiteral("backup/cp/"));
    for (auto _ : state)
        cpTables(folder + QStringLiteral("backup/cp/"), folder);
}

void Backup_Zelmar(benchmark::State& state) {
    const QString archive = folder + QStringLiteral("backup/") + ArchiveName(QDate::currentDate());
    // The ledger's tables stay closed through every archiving run and are reopened only after the
    // loop.
    Ledger::engine().closeTables();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(archive);
        state.ResumeTiming();
        ArchiveTables(QDate::currentDate());
    }
    Ledger::engine().openTables();
    state.counters["archive_bytes"] = double(QFileInfo(archive).size());
}

void Backup_Floor(benchmark::State& state) {
    // 7zz is preferred, then 7z; the pair is skipped when neither is found.
    QString sevenZip = QStandardPaths::findExecutable(QStringLiteral("7zz"));
    if (sevenZip.isEmpty())
        sevenZip = QStandardPaths::findExecutable(QStringLiteral("7z"));
    if (sevenZip.isEmpty()) {
        state.SkipWithError("7-Zip is not installed");
        return;
    }
    const QString archive = folder + QStringLiteral("backup/7z.zip");
    for (auto _ : state) {
        state.PauseTiming();
        // "7z a" adds to an existing archive, so the old one is removed, untimed, before each run.
        QFile::remove(archive);
        state.ResumeTiming();
        QStringList arguments{QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mem=AES256"), QStringLiteral("-mx=9"),
                              QStringLiteral("-p7304"), archive};
        arguments << kTables;
        run(sevenZip, arguments, folder);
    }
    state.counters["archive_bytes"] = double(QFileInfo(archive).size());
}

} // namespace

// The pairs share a prefix and end in Zelmar and Floor, which are the names RatioReporter pairs.
BENCHMARK(Snapshot_Zelmar)->Name("Snapshot/Zelmar")->Unit(benchmark::kMillisecond);
BENCHMARK(Snapshot_Floor)->Name("Snapshot/Floor")->Unit(benchmark::kMillisecond);
BENCHMARK(Undo_Zelmar)->Name("Undo/Zelmar")->Unit(benchmark::kMillisecond);
BENCHMARK(Undo_Floor)->Name("Undo/Floor")->Unit(benchmark::kMillisecond);
BENCHMARK(Backup_Zelmar)->Name("Backup/Zelmar")->Unit(benchmark::kMillisecond);
BENCHMARK(Backup_Floor)->Name("Backup/Floor")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Dates, times and the decimal comma are set before any ledger work, so queries such as the
    // Undo delete's "01.01.1900" are read in this format.
    RegionalSettings::set(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QLatin1Char(','));
    // Every message box is answered yes at once, so no dialog waits for a user during timing.
    Messages::setResponder([](const Messages::Box&) { return true; });
    QTemporaryDir dir;
    folder = dir.path() + QLatin1Char('/');
    fillTables();
    // The working folder and the program folder both point at the temporary folder before the
    // ledger opens.
    QDir::setCurrent(folder);
    State().programFolder = folder;
    Ledger::open(folder);
    Ledger::engine().openTables();
    std::printf("tables: %lld bytes\n", static_cast<long long>(tablesSize()));
    // The library reads its arguments only after the tables are built, so they are built once
    // whatever filter is given.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The ledger is closed before the temporary folder is removed at the end of main.
    Ledger::close();
    return 0;
}
