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
//   CardAdd, CardEdit    the agent card's confirmation (a new agent; a new address for an agent)
//   Transfer             one article passed from one agent to another, the window staying open
//   Recount              a recount of an agent's whole holding as it stands
//   Return               three articles, one piece each, given back to the owner
//   Deletion             an agent deleted with his goods, journal and cash
//                        each of these end to end through its window's confirm handler, against cp of
//                        the five files plus raw SQLite running the statements and reads it needs, each
//                        once, and the refresh's reads
//   MakeUndoSnapshot     against cp of the five files
//   UndoLastOperation    against cp of the five files plus raw SQLite running the refresh's reads and
//                        the history's statements
//   FirstStart           the first start of a day (the backup and its three seconds of dots) against
//                        those three seconds
//   Backup               the start-up backup's archiver command against 7-Zip making a ZIP with AES-256
//                        at its best level; the archive sizes and their ratio as counters
// --list-statements prints the statements of each confirmation's first run.
// --write-ledger=FOLDER only lays the program folder with the ledger down there.
// The ledger is written by LedgerGenerator into a fresh program folder with the helper programs.
#include "app/Forms.h"
#include "app/Unit1.h"
#include "bench/LedgerGenerator.h"
#include "bench/PairedTiming.h"
#include "bench/PeakMemory.h"
#include "bench/RatioReporter.h"
#include "bench/RawLedger.h"
#include "operations/Unit2.h"
#include "operations/Unit3.h"
#include "operations/Unit4.h"
#include "operations/Unit5.h"
#include "operations/Unit6.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/RegionalSettings.h"
#include "widgets/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "widgets/PaintedComboBox.h"
#include "store/ProgramState.h"
#include "store/procedures.h"
#include "store/Settings.h"
#include "store/StartupRepair.h"
#include "store/UndoSnapshot.h"
#include "platform/engine/Query.h"
#include "platform/engine/StatementRecorder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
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

// --list-statements: the statements the first run of each confirmation gives the engine go to the
// standard error, to find reads done twice.
bool listStatements = false;

std::function<void()> listed(const char* name, std::function<void()> work) {
    auto first = std::make_shared<bool>(true);
    return [name, work, first] {
        if (!listStatements || !*first) {
            work();
            return;
        }
        *first = false;
        StatementRecorder recorder(Ledger::engine());
        work();
        std::fprintf(stderr, "-- %s: %d statements\n", name, int(recorder.statements().size()));
        for (const QString& statement : recorder.statements())
            std::fprintf(stderr, "   %s\n", qPrintable(statement));
    };
}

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

// The total-goods history's statements for today, as a goods operation runs them on a history in
// daily use: the last month's rows tell that it holds two rows or more.
void rawHistory() {
    const QString today = RegionalSettings::formatDate(QDate::currentDate());
    raw->read(QStringLiteral("SELECT * FROM info WHERE i_date BETWEEN \"%1\" AND \"%2\"")
                  .arg(RegionalSettings::formatDate(QDate::currentDate().addDays(-31)), today));
    raw->read(QStringLiteral("SELECT SUM(t_summ) FROM tovar"));
    raw->read(QStringLiteral("SELECT * FROM info WHERE i_date=\"%1\"").arg(today));
    raw->change(QStringLiteral("UPDATE info SET i_summ=\"1000\" WHERE i_date=\"%1\"").arg(today));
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
    rawHistory();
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
        listed("AddGoods", [&] {
            Form3->ComboBox1->setEditText(article);
            Form3->Edit1->setText(QStringLiteral("10"));
            Form3->Edit2->setText(QStringLiteral("2"));
            Form3->BitBtn1Click();
        }),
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
        listed("Cash", [&] {
            Form5->DateTimePicker1->setDate(QDate::currentDate().addDays(++days));
            Form5->Edit1->setText(QStringLiteral("100"));
            Form5->BitBtn1Click();
        }),
        [&] {
            copyTables(floorCopy);
            rawCash(id, RegionalSettings::formatDate(QDate::currentDate().addDays(1000 + ++days)));
        },
        1.3);
    QDir(floorCopy).removeRecursively();
}

// Selects the agent at `position` in the main window as the user would.
void selectAgent(int position) {
    Form1->ComboBox1->setCurrentIndex(position);
    Form1->ComboBox1Change();
}

// A confirmation that its window refused would be timed for nothing: each confirmation leaves its
// description in the undo snapshot.
void expectUndo(benchmark::State& state, const char* description) {
    QFile text(UndoFolder() + QStringLiteral("/text"));
    QStringDecoder decoder("windows-1251");
    if (!text.open(QIODevice::ReadOnly) || QString(decoder(text.readAll())) != QString::fromUtf8(description))
        state.SkipWithError("the confirmation did not run");
}

QString floorFolder() { return folder + QStringLiteral("floor-copy"); }

void CardAdd(benchmark::State& state) {
    selectAgent(4);
    const QString id = agentId(4);
    int added = 0;
    PairedTiming::run(
        state,
        listed("CardAdd", [&] {
            const QString letters = QStringLiteral("абвгдежзик");
            const QString surname = QStringLiteral("Яковенко") + letters.at(added % 10) + letters.at(added / 10 % 10);
            ++added;
            Form2->Edit1->setText(surname);
            Form2->Edit2->setText(QStringLiteral("Олег"));
            Form2->Edit3->setText(QStringLiteral("Петрович"));
            Form2->Edit4->setText(QStringLiteral("АБ123456"));
            Form2->Edit5->setText(QStringLiteral("г. Киев, ул. Садовая, 5"));
            Form2->BitBtn1Click();
        }),
        [&] {
            copyTables(floorFolder());
            raw->exec("BEGIN");
            raw->change(QStringLiteral("INSERT INTO realizators(r_fam,r_name,r_otch,r_pasport,r_adres,ostatok,dolg)"
                                       "VALUES(\"Юрченко\",\"Олег\",\"Петрович\",\"АБ123456\",\"г. Киев\",\"0\",\"0\")"));
            raw->exec("COMMIT");
            rawReads(RefreshReads(id));
        },
        1.3,
        [] {
            // The card opened in add mode, as the main window's button opens it.
            State().cardMode = QStringLiteral("add");
            Form2->FormActivate();
        });
    expectUndo(state, "добавление реализатора");
    QDir(floorFolder()).removeRecursively();
}

void CardEdit(benchmark::State& state) {
    selectAgent(5);
    const QString id = agentId(5);
    int edits = 0;
    PairedTiming::run(
        state,
        listed("CardEdit", [&] {
            Form2->Edit5->setText(QStringLiteral("г. Киев, ул. Садовая, %1").arg(++edits));
            Form2->BitBtn1Click();
        }),
        [&] {
            copyTables(floorFolder());
            raw->exec("BEGIN");
            raw->change(QStringLiteral("UPDATE realizators SET r_fam=\"%1\",r_name=\"Олег\",r_otch=\"Петрович\","
                                       "r_pasport=\"АБ123456\",r_adres=\"г. Киев\" WHERE r_id=\"%2\"")
                            .arg(QStringLiteral("Юрченко"), agentId(6)));
            raw->exec("COMMIT");
            rawReads(RefreshReads(id));
        },
        1.3,
        [] {
            selectAgent(5);
            State().cardMode = QStringLiteral("update");
            Form2->FormActivate();
        });
    expectUndo(state, "изменение реализатора");
    QDir(floorFolder()).removeRecursively();
}

// The statements and reads a transfer needs, each once: the giver's line checked, both lines, both
// journal rows and both remainders written, then the main window's and the window's view of the giver.
void rawTransfer(const QString& giver, const QString& receiver, const QString& article) {
    const QString today = RegionalSettings::formatDate(QDate::currentDate());
    raw->read(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" AND t_name=\"%2\"").arg(giver, article));
    raw->exec("BEGIN");
    raw->change(QStringLiteral("UPDATE tovar SET t_col=\"5\", t_summ=\"50\" WHERE t_name=\"%1\" and r_id=\"%2\"")
                    .arg(article, giver));
    raw->read(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" AND t_name=\"%2\"").arg(receiver, article));
    raw->change(QStringLiteral("UPDATE tovar SET t_col=\"7\",t_summ=\"70\" WHERE r_id=\"%1\" AND t_name=\"%2\"")
                    .arg(receiver, article));
    const QString journal = QStringLiteral(
        "INSERT INTO oper VALUES(\"%1\",\"%2\",\"10:00:00\",\"%3\",\"Петренко И.П.\",\"%4\",\"10\",\"1\",\"10\")");
    raw->change(journal.arg(giver, today, QStringLiteral("Уход"), article));
    raw->read(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(giver));
    raw->change(QStringLiteral("UPDATE realizators SET ostatok=\"100\" WHERE r_id=\"%1\"").arg(giver));
    raw->change(journal.arg(receiver, today, QStringLiteral("Приход"), article));
    raw->read(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(receiver));
    raw->change(QStringLiteral("UPDATE realizators SET ostatok=\"100\" WHERE r_id=\"%1\"").arg(receiver));
    raw->exec("COMMIT");
    rawReads(RefreshReads(giver));
}

void Transfer(benchmark::State& state) {
    selectAgent(2);
    const QString giver = agentId(2);
    Form4->FormActivate();
    const QString receiver = QString::number(State().receiverIds.value(0));
    const QString article = Form4->ComboBox2->currentText();
    PairedTiming::run(
        state,
        listed("Transfer", [&] {
            Form4->Edit2->setText(QStringLiteral("1"));
            Form4->BitBtn1Click();
        }),
        [&] {
            copyTables(floorFolder());
            rawTransfer(giver, receiver, article);
        },
        1.3);
    expectUndo(state, "передачу товара");
    QDir(floorFolder()).removeRecursively();
}

// The goods-count window opened on the agent at `position` with `mode`, as the main window opens it.
void openGoodsCount(int position, const char* mode) {
    selectAgent(position);
    State().countMode = QLatin1String(mode);
    Form6->show();
    Form6->FormActivate();
}

// Puts `count` pieces of the article at `index` of the article box into the entry table.
void enterArticle(int index, const QString& count) {
    Form6->ComboBox1->setCurrentIndex(index);
    Form6->Edit2->setText(count);
    Form6->BitBtn1Click();
}

// The agent's goods lines as the table holds them: names, prices and counts.
struct HeldLine {
    QString name;
    QString price;
    QString count;
};

QVector<HeldLine> heldLines(const QString& id) {
    Query query(&Ledger::engine());
    query.setSql(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(id));
    query.open();
    QVector<HeldLine> lines;
    for (query.first(); !query.eof(); query.next())
        lines.push_back({query.fieldByName(QStringLiteral("t_name")).asString(),
                         CommaToPoint(query.fieldByName(QStringLiteral("t_price")).asString()),
                         query.fieldByName(QStringLiteral("t_col")).asString()});
    return lines;
}

void Recount(benchmark::State& state) {
    const int position = 3;
    selectAgent(position);
    const QString id = agentId(position);
    const QString today = RegionalSettings::formatDate(QDate::currentDate());
    const QVector<HeldLine> lines = heldLines(id);
    PairedTiming::run(
        state,
        listed("Recount", [&] { Form6->BitBtn3Click(); }),
        [&] {
            copyTables(floorFolder());
            raw->exec("BEGIN");
            // The same lines deleted and written again, as the recount of the whole holding does.
            raw->change(QStringLiteral("DELETE FROM tovar WHERE r_id=\"%1\"").arg(id));
            for (const HeldLine& line : lines)
                raw->change(QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"%2\",\"%3\",\"%4\",\"%5\")")
                                .arg(id, line.name, line.price, line.count,
                                     StatementNumber(line.price.toDouble() * line.count.toDouble())));
            raw->read(QStringLiteral("SELECT ostatok FROM realizators WHERE r_id=\"%1\"").arg(id));
            raw->read(QStringLiteral("SELECT dolg FROM realizators WHERE r_id=\"%1\"").arg(id));
            raw->change(QStringLiteral("UPDATE realizators SET ostatok=\"100\", dolg=\"10\" WHERE r_id=\"%1\"").arg(id));
            raw->change(QStringLiteral("INSERT INTO oper(r_id, o_date, o_time, o_name, o_komu) "
                                       "VALUES(\"%1\",\"%2\",\"10:00:00\",\"Переучет\",\"Петренко И.П.\")")
                            .arg(id, today));
            raw->exec("COMMIT");
            rawReads(RefreshReads(id));
            rawHistory();
        },
        1.3,
        [&] {
            // The whole holding counted as it stands, so that every recount finds the same lines.
            openGoodsCount(position, "true");
            for (int i = 0; i < Form6->ComboBox1->count(); ++i) {
                Form6->ComboBox1->setCurrentIndex(i);
                enterArticle(i, Form6->Edit3->text());
            }
        });
    expectUndo(state, "переучет");
    Form6->hide();
    QDir(floorFolder()).removeRecursively();
}

void Return(benchmark::State& state) {
    const int position = 7;
    selectAgent(position);
    const QString id = agentId(position);
    const QString today = RegionalSettings::formatDate(QDate::currentDate());
    QVector<HeldLine> lines;
    PairedTiming::run(
        state,
        listed("Return", [&] { Form6->BitBtn3Click(); }),
        [&] {
            copyTables(floorFolder());
            raw->exec("BEGIN");
            for (int i = 0; i < 3 && i < lines.size(); ++i) {
                const HeldLine& line = lines.at(i);
                raw->change(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"%2\",\"10:00:00\",\"Возврат\",\"Хозяин\","
                                           "\"%3\",\"%4\",\"1\",\"%4\")")
                                .arg(id, today, line.name, line.price));
                raw->read(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" AND t_name=\"%2\"").arg(id, line.name));
                raw->change(QStringLiteral("UPDATE tovar SET t_col=\"%1\", t_summ=\"%2\" WHERE r_id=\"%3\" AND t_name=\"%4\"")
                                .arg(line.count, line.price, id, line.name));
            }
            raw->read(QStringLiteral("SELECT ostatok FROM realizators WHERE r_id=\"%1\"").arg(id));
            raw->change(QStringLiteral("UPDATE realizators SET ostatok=\"100\" WHERE r_id=\"%1\"").arg(id));
            raw->exec("COMMIT");
            rawReads(RefreshReads(id));
            rawHistory();
        },
        1.3,
        [&] {
            // One piece each of the first three articles the agent holds.
            openGoodsCount(position, "false");
            lines = heldLines(id);
            for (int i = 0; i < 3 && i < Form6->ComboBox1->count(); ++i)
                enterArticle(i, QStringLiteral("1"));
        });
    expectUndo(state, "возврат");
    Form6->hide();
    QDir(floorFolder()).removeRecursively();
}

// The first agent of the list goes each time; the floor deletes agents from the end of the list, so
// that both sides delete an agent with all his rows.
void Deletion(benchmark::State& state) {
    selectAgent(0);
    // Agents of the generated ledger only: a card's new agent has no rows to delete.
    QVector<int> floorVictims;
    for (int id : State().agentIds) {
        if (id <= ledgerSize.agents)
            floorVictims.push_back(id);
    }
    // An undo before may have put other files in place of those the floor had open.
    raw->close();
    PairedTiming::run(
        state, listed("Deletion", [] { Form1->Button3Click(); }),
        [&] {
            const QString id = QString::number(floorVictims.takeLast());
            copyTables(floorFolder());
            raw->exec("BEGIN");
            for (const char* table : {"realizators", "tovar", "oper", "kassa"})
                raw->change(QStringLiteral("DELETE FROM %1 WHERE r_id=\"%2\"").arg(QLatin1String(table), id));
            // The refresh's list of agents also tells whether one is left.
            rawReads(RefreshReads(agentId(0)));
            raw->exec("COMMIT");
        },
        1.3, [] { selectAgent(0); });
    expectUndo(state, "удаление реализатора");
    QDir(floorFolder()).removeRecursively();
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

// A snapshot as an operation leaves it: taken, then kept by the operation's committed change.
void takeKeptSnapshot(const QString& id) {
    MakeUndoSnapshot(QStringLiteral("изменение реализатора"));
    Transaction transaction(Ledger::engine());
    ExecWorkQuery(QStringLiteral("UPDATE realizators SET r_adres=\"г. Киев, ул. Садовая, 7\" WHERE r_id=\"%1\"").arg(id));
    transaction.commit();
    State().undoDescription = QStringLiteral("изменение реализатора");
}

void Undo(benchmark::State& state) {
    Form1->ComboBox1->setCurrentIndex(0);
    const QString floorCopy = folder + QStringLiteral("floor-copy");
    const QString id = agentId(0);
    bool undone = true;
    PairedTiming::run(
        state,
        listed("Undo",
               [&] {
                   UndoLastOperation();
                   undone = undone && !QFile::exists(UndoFolder() + QStringLiteral("/text"));
               }),
        [&] {
            // The tables put back (the tables' files opened afresh), then the refresh and the day's
            // history as the undo runs them.
            copyTables(floorCopy);
            rawReads(RefreshReads(id));
            rawHistory();
        },
        1.3,
        [&] {
            QDir(floorCopy).removeRecursively();
            if (!QFile::exists(UndoFolder() + QStringLiteral("/text")))
                takeKeptSnapshot(id);
            // The undo put other files in place of those the floor had open.
            raw->close();
        });
    QDir(floorCopy).removeRecursively();
    if (!undone)
        state.SkipWithError("the undo did not run");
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
        else if (std::strcmp(argv[i], "--list-statements") == 0)
            listStatements = true;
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
    // The confirmations wait on the disk, whose time varies most: more pairs for a steady median.
    const int pairs = ledgerSize.name == 'L' ? runs : 9;
    const auto confirmation = [&](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Iterations(pairs)->UseManualTime()->Unit(benchmark::kMillisecond);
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
    confirmation("AddGoods", AddGoods);
    confirmation("Cash", Cash);
    confirmation("CardAdd", CardAdd);
    confirmation("CardEdit", CardEdit);
    confirmation("Transfer", Transfer);
    confirmation("Recount", Recount);
    confirmation("Return", Return);
    timed("MakeUndoSnapshot", Snapshot);
    confirmation("UndoLastOperation", Undo);
    confirmation("Deletion", Deletion);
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
