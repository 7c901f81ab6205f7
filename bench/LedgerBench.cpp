// The ledger's work at a chosen size (--ledger=S, M or L; M by default) against its floor in the same
// run, each pair A B A B with the median of the pairwise ratios printed beside its goal:
//   Start                the whole process to the filled main window (second start of the day) against
//                        a bare Qt window plus raw SQLite running the first refresh's reads; peak memory
//                        of both as counters
//   RefreshMainWindow    against raw SQLite running the same reads
//   ComboBox1Change      the change of agent, against raw SQLite running the same reads
//   AddGoods             the add-goods confirmation end to end, against cp of the five files plus raw
//                        SQLite running the same statements and the refresh's reads
//   Cash                 a new day's cash entry end to end, the same floor as AddGoods
//   MakeUndoSnapshot     against cp of the five files
//   UndoLastOperation    against cp of the five files plus raw SQLite running the refresh's reads and
//                        the history's statements
//   FirstStart           the first start of a day (the backup and its three seconds of dots) against
//                        those three seconds
//   Backup               the start-up backup's archiver command against 7-Zip making a ZIP with AES-256
//                        at its best level; the archive sizes and their ratio as counters
// --write-ledger=FOLDER only lays the program folder with the ledger down there.
// The ledger is written by LedgerGenerator into a fresh program folder with the helper programs.
#include "app/Forms.h"
#include "app/Unit1.h"
#include "bench/LedgerGenerator.h"
#include "bench/PairedTiming.h"
#include "bench/PeakMemory.h"
#include "bench/RatioReporter.h"
#include "bench/RawLedger.h"
#include "operations/Unit3.h"
#include "operations/Unit5.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/RegionalSettings.h"
#include "store/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "store/PaintedComboBox.h"
#include "store/ProgramState.h"
#include "store/Settings.h"
#include "store/StartupRepair.h"
#include "store/UndoSnapshot.h"
#include "platform/engine/Query.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

QString folder; // the program folder, ending in '/'
QString benchDir;
LedgerGenerator::Size ledgerSize;
const QStringList kTables{"realizators.db", "tovar.db", "oper.db", "kassa.db", "info.db"};

struct Finished {
    double seconds;
};

// The file the start probes write their peak memory into.
const QByteArray kPeakFile = QDir::temp().filePath(QStringLiteral("zelmar-bench-peak")).toLocal8Bit();

// Runs a program to its end; its wall time.
Finished spawnAndWait(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    Finished result{};
    result.seconds = PairedTiming::seconds([&] {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            std::fprintf(stderr, "cannot start %s\n", argv[0]);
            std::exit(1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "%s ended with status %d\n", argv[0], status);
            std::exit(1);
        }
    });
    return result;
}

// cp of the five table files into a folder of their own.
void copyTables(const QString& target) {
    QDir().mkpath(target);
    std::vector<std::string> command{"/usr/bin/cp"};
    for (const QString& table : kTables)
        command.push_back((folder + table).toStdString());
    command.push_back(target.toStdString());
    spawnAndWait(command);
}

QString agentId(int position) { return QString::number(State().agentIds.value(position)); }

RawLedger* raw = nullptr;

void rawReads(const QStringList& reads) {
    for (const QString& read : reads)
        raw->read(read);
}

void Start(benchmark::State& state) {
    std::vector<double> ourMemory;
    std::vector<double> floorMemory;
    const std::string probe = (benchDir + QStringLiteral("/bench_start_probe")).toStdString();
    const std::string floorProbe = (benchDir + QStringLiteral("/bench_start_floor")).toStdString();
    const std::string where = folder.toStdString();
    // The ledger is let go of, as it would be by a program that is not running.
    Ledger::engine().closeTables();
    qputenv("ZELMAR_BENCH_PEAK_FILE", kPeakFile);
    PairedTiming::run(
        state,
        [&] {
            spawnAndWait({probe, where});
            ourMemory.push_back(PeakMemory::takeMegabytes(kPeakFile.constData()));
        },
        [&] {
            spawnAndWait({floorProbe, where});
            floorMemory.push_back(PeakMemory::takeMegabytes(kPeakFile.constData()));
        },
        1.5);
    qunsetenv("ZELMAR_BENCH_PEAK_FILE");
    Ledger::engine().openTables();
    state.counters["zelmar_MB"] = PairedTiming::median(ourMemory);
    state.counters["floor_MB"] = PairedTiming::median(floorMemory);
}

void Refresh(benchmark::State& state) {
    const QString id = agentId(0);
    PairedTiming::run(state, [] { Form1->RefreshMainWindow(); }, [&] { rawReads(RefreshReads(id)); }, 1.2);
}

// One read of the refresh opened through the statement layer against raw SQLite.
void OneRead(benchmark::State& state, int index) {
    const QString statement = RefreshReads(agentId(0)).at(index);
    Query query(&Ledger::engine());
    PairedTiming::run(
        state,
        [&] {
            query.close();
            query.setSql(statement);
            query.open();
            benchmark::DoNotOptimize(query.recordCount());
        },
        [&] { raw->read(statement); }, 1.2);
}

void AgentChange(benchmark::State& state) {
    const int count = Form1->ComboBox1->count();
    int position = 0;
    PairedTiming::run(
        state, [&] { Form1->ComboBox1Change(); }, [&] { rawReads(AgentChangeReads(agentId(position))); }, 1.2,
        [&] {
            position = (position + 37) % count;
            Form1->ComboBox1->setCurrentIndex(position);
        });
}

// The statements and reads an add-goods confirmation needs, each once, on the agent's first goods line.
void rawAddGoods(const QString& id, const QString& article) {
    const QString today = RegionalSettings::formatDate(QDate::currentDate());
    raw->exec("BEGIN");
    raw->read(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(id));
    raw->read(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" and t_name=\"%2\"").arg(id, article));
    raw->change(QStringLiteral("UPDATE tovar SET t_col=\"5\", t_summ=\"50\" WHERE r_id=\"%1\" and t_name=\"%2\"").arg(id, article));
    raw->change(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"%2\",\"10:00:00\",\"Приход\",\"Хозяин\",\"%3\",\"10\",\"2\",\"20\")")
                    .arg(id, today, article));
    raw->read(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(id));
    raw->change(QStringLiteral("UPDATE realizators SET ostatok=\"100\" WHERE r_id=\"%1\"").arg(id));
    raw->read(QStringLiteral("SELECT * FROM info"));
    raw->read(QStringLiteral("SELECT SUM(t_summ) FROM tovar"));
    raw->read(QStringLiteral("SELECT * FROM info WHERE i_date=\"%1\"").arg(today));
    raw->change(QStringLiteral("UPDATE info SET i_summ=\"1000\" WHERE i_date=\"%1\"").arg(today));
    raw->exec("COMMIT");
    rawReads(RefreshReads(id));
}

void AddGoods(benchmark::State& state) {
    Form1->ComboBox1->setCurrentIndex(0);
    Form1->ComboBox1Change();
    const QString id = agentId(0);
    const QString article = State().heldGoods.count > 0 ? State().heldGoods.name(0) : QStringLiteral("Товар 00001");
    const QString floorCopy = folder + QStringLiteral("floor-copy");
    PairedTiming::run(
        state,
        [&] {
            Form3->ComboBox1->setEditText(article);
            Form3->Edit1->setText(QStringLiteral("10"));
            Form3->Edit2->setText(QStringLiteral("2"));
            Form3->BitBtn1Click();
        },
        [&] {
            copyTables(floorCopy);
            rawAddGoods(id, article);
        },
        1.3);
    QDir(floorCopy).removeRecursively();
}

// The statements and reads a new day's cash entry needs, each once, and the window's view of the agent.
void rawCash(const QString& id, const QString& day) {
    raw->read(QStringLiteral("SELECT * FROM kassa WHERE r_id=\"%1\" AND k_date=\"%2\"").arg(id, day));
    raw->exec("BEGIN");
    raw->change(QStringLiteral("INSERT INTO kassa VALUES(\"%1\",\"%2\",\"100\",\"30\")").arg(id, day));
    raw->read(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(id));
    raw->change(QStringLiteral("UPDATE realizators SET ostatok=\"100\" WHERE r_id=\"%1\"").arg(id));
    raw->exec("COMMIT");
    raw->read(QStringLiteral("SELECT * FROM kassa WHERE r_id=\"%1\" ORDER BY k_date").arg(id));
    rawReads(RefreshReads(id));
}

void Cash(benchmark::State& state) {
    Form1->ComboBox1->setCurrentIndex(1);
    Form1->ComboBox1Change();
    State().percent = QStringLiteral("10");
    State().laborRate = QStringLiteral("20");
    const QString id = agentId(1);
    Form5->FormActivate();
    const QString floorCopy = folder + QStringLiteral("floor-copy");
    // Each entry on a day of its own, ahead of the history, so that none asks to replace another.
    int days = 0;
    PairedTiming::run(
        state,
        [&] {
            Form5->DateTimePicker1->setDate(QDate::currentDate().addDays(++days));
            Form5->Edit1->setText(QStringLiteral("100"));
            Form5->BitBtn1Click();
        },
        [&] {
            copyTables(floorCopy);
            rawCash(id, RegionalSettings::formatDate(QDate::currentDate().addDays(1000 + ++days)));
        },
        1.3);
    QDir(floorCopy).removeRecursively();
}

void Snapshot(benchmark::State& state) {
    const QString floorCopy = folder + QStringLiteral("floor-copy");
    // Both sides start with no copies where they write theirs. In the program an operation commits
    // after its snapshot and the snapshot becomes the undo, so the next snapshot finds no earlier one to
    // remove; here nothing commits, and the earlier snapshot is removed outside the timing, as the floor's
    // copy is.
    PairedTiming::run(
        state, [] { MakeUndoSnapshot(QStringLiteral("добавление товара")); }, [&] { copyTables(floorCopy); }, 1.2,
        [&] {
            QDir(floorCopy).removeRecursively();
            QDir(folder + StartupRepair::undoStaging()).removeRecursively();
        });
    QDir(floorCopy).removeRecursively();
}

void Undo(benchmark::State& state) {
    Form1->ComboBox1->setCurrentIndex(0);
    const QString floorCopy = folder + QStringLiteral("floor-copy");
    const QString id = agentId(0);
    const QString today = RegionalSettings::formatDate(QDate::currentDate());
    PairedTiming::run(
        state, [] { UndoLastOperation(); },
        [&] {
            // The tables put back, then the refresh and the day's history as the undo runs them.
            copyTables(floorCopy);
            rawReads(RefreshReads(id));
            raw->read(QStringLiteral("SELECT * FROM info"));
            raw->read(QStringLiteral("SELECT SUM(t_summ) FROM tovar"));
            raw->read(QStringLiteral("SELECT * FROM info WHERE i_date=\"%1\"").arg(today));
            raw->change(QStringLiteral("UPDATE info SET i_summ=\"1000\" WHERE i_date=\"%1\"").arg(today));
        },
        1.3,
        [&] {
            QDir(floorCopy).removeRecursively();
            if (!QFile::exists(UndoFolder() + QStringLiteral("/text")))
                MakeUndoSnapshot(QStringLiteral("добавление товара"));
            State().undoDescription = QStringLiteral("добавление товара");
        });
    QDir(floorCopy).removeRecursively();
}

QString todaysArchive() {
    return folder + QStringLiteral("backup/") + RegionalSettings::formatDate(QDate::currentDate()) + QStringLiteral(".bcp");
}

void FirstStart(benchmark::State& state) {
    const std::string probe = (benchDir + QStringLiteral("/bench_start_probe")).toStdString();
    const std::string where = folder.toStdString();
    Ledger::engine().closeTables();
    std::vector<double> times;
    for (auto _ : state) {
        QFile::remove(todaysArchive());
        const double seconds = spawnAndWait({probe, where}).seconds;
        state.SetIterationTime(seconds);
        times.push_back(seconds);
    }
    Ledger::engine().openTables();
    state.counters["zelmar_ms"] = PairedTiming::median(times) * 1000;
    state.counters["floor_ms"] = 3000;
    state.counters["ratio"] = PairedTiming::median(times) / 3.0;
    // Three seconds and a tenth more at S and M; at L half of the 34.6 s the first start took before
    // the archiver used both cores.
    state.counters["goal"] = ledgerSize.name == 'L' ? 17.3 / 3.0 : 1.1;
}

qint64 fileSize(const QString& path) { return QFileInfo(path).size(); }

void Backup(benchmark::State& state) {
    const QString ours = folder + QStringLiteral("bench-ours.bcp");
    const QString theirs = folder + QStringLiteral("bench-7zip.zip");
    std::vector<std::string> bcp{(folder + QStringLiteral("bcp.dll")).toStdString(), "a", "-ep", "-m5", "-hp7304",
                                 ours.toStdString()};
    std::vector<std::string> sevenZip{"/usr/bin/7zz", "a", "-bso0", "-bsp0", "-tzip", "-mem=AES256", "-mx=9", "-p7304",
                                      theirs.toStdString()};
    for (const QString& table : kTables) {
        bcp.push_back((folder + table).toStdString());
        sevenZip.push_back((folder + table).toStdString());
    }
    qint64 ourSize = 0;
    qint64 theirSize = 0;
    Ledger::engine().closeTables();
    PairedTiming::run(
        state,
        [&] {
            QFile::remove(ours);
            spawnAndWait(bcp);
            ourSize = fileSize(ours);
        },
        [&] {
            QFile::remove(theirs);
            spawnAndWait(sevenZip);
            theirSize = fileSize(theirs);
        },
        0.5);
    Ledger::engine().openTables();
    state.counters["zelmar_MB"] = ourSize / 1048576.0;
    state.counters["floor_MB"] = theirSize / 1048576.0;
    state.counters["size_ratio"] = theirSize > 0 ? double(ourSize) / double(theirSize) : 0;
    QFile::remove(ours);
    QFile::remove(theirs);
}

void layDownProgramFolder() {
    const QDir data(QStringLiteral(ZELMAR_DATA_DIR));
    for (const QString& name : data.entryList(QDir::Files)) {
        if (!kTables.contains(name))
            QFile::copy(data.filePath(name), folder + name);
    }
    for (const char* program : {"cmd.exe", "bcp.dll"})
        QFile::copy(QStringLiteral(ZELMAR_PROGRAM_DIR "/") + QLatin1String(program), folder + QLatin1String(program));
    std::fprintf(stderr, "writing ledger %c into %s\n", ledgerSize.name, qPrintable(folder));
    LedgerGenerator::write(folder, ledgerSize, QDate::currentDate().addDays(-1));
    // The day's backup exists already: the start measured is the second of the day.
    QDir().mkpath(folder + QStringLiteral("backup"));
}

} // namespace

int main(int argc, char** argv) {
    char letter = 'M';
    QString writeOnly;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ledger=", 9) == 0)
            letter = argv[i][9];
        else if (std::strncmp(argv[i], "--write-ledger=", 15) == 0)
            writeOnly = QString::fromLocal8Bit(argv[i] + 15);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    benchDir = QCoreApplication::applicationDirPath();
    ledgerSize = LedgerGenerator::size(letter);
    QTemporaryDir dir;
    folder = dir.path() + QLatin1Char('/');
    // --write-ledger=FOLDER lays the program folder down there for a look by hand, and ends.
    if (!writeOnly.isEmpty()) {
        dir.setAutoRemove(true);
        folder = QDir(writeOnly).absolutePath() + QLatin1Char('/');
        QDir().mkpath(folder);
    }
    QDir::setCurrent(folder);
    State() = ProgramState();
    State().programFolder = folder;
    layDownProgramFolder();
    Messages::setResponder([](const Messages::Box&) { return true; });
    WriteSetting(QStringLiteral("Money"), QStringLiteral("Percent"), QStringLiteral("10"));
    WriteSetting(QStringLiteral("Money"), QStringLiteral("Labor Rate"), QStringLiteral("20"));
    {
        QFile backup(folder + QStringLiteral("backup/") + RegionalSettings::formatDate(QDate::currentDate()) +
                     QStringLiteral(".bcp"));
        backup.open(QIODevice::WriteOnly);
    }
    if (!writeOnly.isEmpty())
        return 0;
    Ledger::open(folder);
    Forms::create();
    Ledger::engine().openTables();
    Form1->RefreshMainWindow();
    RawLedger floorLedger(folder);
    raw = &floorLedger;

    const int runs = 5;
    const auto timed = [&](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Iterations(runs)->UseManualTime()->Unit(benchmark::kMillisecond);
    };
    timed("Start", Start);
    timed("RefreshMainWindow", Refresh);
    timed("ComboBox1Change", AgentChange);
    const QStringList reads = RefreshReads(QStringLiteral("0"));
    for (int i = 0; i < reads.size(); ++i) {
        const std::string name = "Read/" + std::to_string(i) + " " + reads[i].left(40).toStdString();
        benchmark::RegisterBenchmark(name.c_str(), [i](benchmark::State& state) { OneRead(state, i); })
            ->Iterations(runs)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    timed("AddGoods", AddGoods);
    timed("Cash", Cash);
    timed("MakeUndoSnapshot", Snapshot);
    timed("UndoLastOperation", Undo);
    benchmark::RegisterBenchmark("FirstStart", FirstStart)->Iterations(ledgerSize.name == 'L' ? 1 : 3)
        ->UseManualTime()->Unit(benchmark::kMillisecond);
    if (QFile::exists(QStringLiteral("/usr/bin/7zz"))) {
        benchmark::RegisterBenchmark("Backup", Backup)->Iterations(ledgerSize.name == 'L' ? 1 : 3)
            ->UseManualTime()->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&restCount, rest.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("ledger %c: %d agents, %d goods lines, %d journal rows, %d cash entries, %d days of history\n",
                ledgerSize.name, ledgerSize.agents, ledgerSize.goodsLines, ledgerSize.journalRows,
                ledgerSize.cashEntries, ledgerSize.historyDays);
    raw = nullptr;
    floorLedger.close();
    Forms::destroy();
    Ledger::close();
    QDir::setCurrent(QDir::tempPath());
    return 0;
}
