// The reports against their floor, in the same run, at the three ledger sizes of LedgerGenerator (S: 100
// agents and 20,000 journal rows, M: 1,000 and 200,000, L: 10,000 and 2,000,000): opening the statement of one agent for
// a year, the delivery note of one agent's whole journal and the grid "Товар у реализаторов" through
// the program's own reads, against raw SQLite running the same reads through the C API; and the
// window "Товар у реализаторов" activated and painted, against a bare grid window over the raw lines
// (its goal: answering within half a second on the 10,000-agent ledger). Both sides
// then do the same layout: the printed document laid out on A4 pages, or the grid's lines sorted and
// handed to its model. Prints the ratio per report and size.
#include "bench/LedgerGenerator.h"
#include "bench/RatioReporter.h"
#include "platform/RegionalSettings.h"
#include "platform/engine/Collations.h"
#include "platform/engine/Query.h"
#include "reports/AgentStatement.h"
#include "reports/GoodsAtAgents.h"
#include "reports/GoodsAtAgentsModel.h"
#include "reports/JournalShown.h"
#include "reports/NoteDocument.h"
#include "reports/ReportPages.h"
#include "reports/StatementDocument.h"
#include "reports/Unit17.h"
#include "store/Ledger.h"
#include "store/procedures.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextDocument>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

using Size = LedgerGenerator::Size;

// All eight benchmarks of a size are registered before the next size's, so Ledgers::use switches
// ledgers only twice in a full run.
const Size kSizes[] = {LedgerGenerator::size('S'), LedgerGenerator::size('M'), LedgerGenerator::size('L')};
// The generated history runs over three years, 2024 to 2026; the statement covers the middle one.
const QDate kLastDay(2026, 12, 31);
// kFrom and kTo bound both the journal and the cash reads of the statement, and the balances are
// taken at its ends.
const QDate kFrom(2025, 1, 1);
const QDate kTo(2025, 12, 31);

// Any failure prints the SQL with SQLite's message and ends the process with code 1.
void run(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error);
        std::exit(1);
    }
}

// The caller owns the statement and must finalize it after stepping.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    return s;
}

// SQLITE_TRANSIENT makes SQLite copy the text at bind time, which is needed because `bytes` is
// destroyed when this returns, before the statement is stepped.
void bindText(sqlite3_stmt* s, int i, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    sqlite3_bind_text(s, i, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
}

// Dates go to SQLite as yyyy-MM-dd text, whose text order is date order, so BETWEEN selects the
// period. For example, 2025-06-30 falls between 2025-01-01 and 2025-12-31.
QString iso(const QDate& day) {
    return day.toString(Qt::ISODate);
}

// realizators.db is opened as main, and the other four files are attached under their own names,
// so the raw reads name tables such as oper.oper and tovar.tovar.
sqlite3* openFolder(const QString& folder) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QDir(folder).filePath(QStringLiteral("realizators.db")).toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE, nullptr);
    // Registered before any statement is prepared, since a read ordering by COLLATE ZELMAR_ORDER
    // fails to prepare without it.
    Collations::registerOn(db);
    for (const char* name : {"tovar", "oper", "kassa", "info"})
        run(db,
            QStringLiteral("ATTACH '%1' AS \"%2\"")
                .arg(QDir(folder).filePath(QLatin1String(name) + QStringLiteral(".db")), QLatin1String(name))
                .toUtf8()
                .constData());
    return db;
}

// One ledger per size, made when its first benchmark runs; the program's engine and the raw
// connection both stand over it.
struct Ledgers {
    // Each size's generated files stay in their own temporary folder for the whole run, so a size
    // is generated only once.
    std::map<char, std::unique_ptr<QTemporaryDir>> folders;
    // The name of the size whose ledger is open now, or 0 before the first use.
    char open = 0;
    sqlite3* raw = nullptr;
    std::vector<int> agentIds; // of the open ledger, as the table numbered them

    // Points both the program's engine and the raw connection at the size's ledger, generating it
    // on first use. A call for the size already open returns at once, so every benchmark calls it
    // unconditionally.
    void use(const Size& size) {
        if (open == size.name)
            return;
        if (raw)
            sqlite3_close(raw);
        auto& folder = folders[size.name];
        if (!folder) {
            folder = std::make_unique<QTemporaryDir>();
            LedgerGenerator::write(folder->path(), size, kLastDay);
        }
        // The engine's current ledger is closed before the next folder is opened, and its tables
        // are opened before the raw connection starts reading.
        Ledger::close();
        Ledger::open(folder->path() + QLatin1Char('/'));
        Ledger::engine().openTables();
        raw = openFolder(folder->path());
        // Refilled for each ledger, so agentFor only picks agents of the open one.
        agentIds.clear();
        sqlite3_stmt* ids = prepare(raw, "SELECT R_id FROM main.realizators ORDER BY R_id");
        while (sqlite3_step(ids) == SQLITE_ROW)
            agentIds.push_back(sqlite3_column_int(ids, 0));
        sqlite3_finalize(ids);
        open = size.name;
    }
};

Ledgers ledgers;

// Steps through the agents by 37 so that successive iterations read different agents. For example,
// with 100 agents, iterations 0 to 3 pick indexes 0, 37, 74 and 11 (111 mod 100). Each side starts
// at i = 0, so both sides of a pair read the same agents.
int agentFor(const Size&, int iteration) {
    return ledgers.agentIds[size_t(iteration * 37) % ledgers.agentIds.size()];
}

// The layout both sides do: the document laid out on A4 pages as the preview and the PDF get them.
int layOut(const ReportHtml& html) {
    // The page count depends on the whole layout, which gives DoNotOptimize a result that cannot
    // be skipped.
    return ReportPages(html, QStringLiteral("report")).pageCount();
}

// Raw rows of one statement, read into the program's own row values.
AgentDetails rawAgent(int agent) {
    // The id is set even when no row matches, and the other fields then keep their defaults.
    AgentDetails details;
    details.id = agent;
    sqlite3_stmt* s = prepare(ledgers.raw, "SELECT * FROM main.realizators WHERE R_id = ?1");
    sqlite3_bind_int(s, 1, agent);
    if (sqlite3_step(s) == SQLITE_ROW) {
        const auto text = [s](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
        };
        details.surname = text(1);
        details.name = text(2);
        details.patronymic = text(3);
        details.passport = text(4);
        details.address = text(5);
        details.remainder = sqlite3_column_double(s, 6);
        details.debt = sqlite3_column_double(s, 7);
    }
    sqlite3_finalize(s);
    return details;
}

// Reads by position the current row of a SELECT * on oper.oper. The caller must already have
// stepped to SQLITE_ROW.
JournalRow rawJournalRow(sqlite3_stmt* s) {
    const auto text = [s](int c) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
    };
    JournalRow row;
    row.date = QDate::fromString(text(1), Qt::ISODate);
    row.time = QTime::fromString(text(2), QStringLiteral("HH:mm:ss"));
    row.kind = text(3);
    row.counterpart = text(4);
    // A NULL in column 7 marks a row without goods, and its count then reads as 0.
    row.hasGoods = sqlite3_column_type(s, 7) != SQLITE_NULL;
    row.article = text(5);
    row.price = sqlite3_column_double(s, 6);
    row.count = qint64(sqlite3_column_double(s, 7));
    row.sum = sqlite3_column_double(s, 8);
    return row;
}

// Every movement of the agent, read raw, for the balances at the period's ends.
BalanceHistory rawHistory(int agent, const AgentDetails& details) {
    // Gathers all movements of the agent, both in and outside the period. BalanceHistory::of then
    // works out the balances, starting from the agent's stored remainder and debt.
    QVector<BalanceHistory::Movement> movements;
    sqlite3_stmt* s = prepare(ledgers.raw, "SELECT * FROM oper.oper WHERE R_id = ?1 ORDER BY O_date, O_time, rowid");
    sqlite3_bind_int(s, 1, agent);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const JournalRow row = rawJournalRow(s);
        movements.append({row.date, row.time, false, row.kind, row.counterpart, row.sum, 0});
    }
    sqlite3_finalize(s);
    s = prepare(ledgers.raw, "SELECT * FROM kassa.kassa WHERE R_id = ?1 ORDER BY K_date, rowid");
    sqlite3_bind_int(s, 1, agent);
    // Cash rows carry only a day, so each one is stamped 23:59:59, flagged true and labelled
    // "Касса", with its columns 2 and 3 as its two amounts.
    while (sqlite3_step(s) == SQLITE_ROW)
        movements.append(
            {QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))), Qt::ISODate),
             QTime(23, 59, 59), true, QStringLiteral("Касса"), QString(), sqlite3_column_double(s, 2),
             sqlite3_column_double(s, 3)});
    sqlite3_finalize(s);
    return BalanceHistory::of(movements, details.remainder, details.debt);
}

// Fills the same AgentStatement that StatementDocument::layout takes, from four raw reads: the
// period's journal, the period's cash, the whole history and the goods held.
AgentStatement rawStatement(int agent) {
    AgentStatement st;
    st.agent = rawAgent(agent);
    st.from = kFrom;
    st.to = kTo;
    st.asOf = QDate::currentDate();
    sqlite3_stmt* s =
        prepare(ledgers.raw, "SELECT * FROM oper.oper WHERE R_id = ?1 AND O_date BETWEEN ?2 AND ?3 "
                             "ORDER BY O_date, O_time, rowid");
    sqlite3_bind_int(s, 1, agent);
    bindText(s, 2, iso(kFrom));
    bindText(s, 3, iso(kTo));
    // Maps a kind to its index in st.kinds, so the groups keep the order of each kind's first row
    // in the period.
    QHash<QString, int> groups;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const JournalRow row = rawJournalRow(s);
        // "Переучет" rows go only to recounts and count neither in a group nor in the turnover.
        if (row.kind == QStringLiteral("Переучет")) {
            st.recounts.append(row);
            continue;
        }
        if (!groups.contains(row.kind)) {
            groups.insert(row.kind, st.kinds.size());
            st.kinds.append({row.kind, {}, 0, 0});
        }
        st.countTurnover(row);
        AgentStatement::KindGroup& g = st.kinds[groups.value(row.kind)];
        g.rows.append(row);
        g.count += row.count;
        g.sum += row.sum;
    }
    sqlite3_finalize(s);
    s = prepare(
        ledgers.raw,
        "SELECT * FROM kassa.kassa WHERE K_date BETWEEN ?1 AND ?2 AND R_id = ?3 ORDER BY K_date, rowid");
    bindText(s, 1, iso(kFrom));
    bindText(s, 2, iso(kTo));
    sqlite3_bind_int(s, 3, agent);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const AgentStatement::CashEntry entry{
            QDate::fromString(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
                              Qt::ISODate),
            sqlite3_column_double(s, 2), sqlite3_column_double(s, 3)};
        st.cash.append(entry);
        st.cashTotal += entry.cash;
        st.salaryTotal += entry.salary;
        // Cash counts both in the cash section's own totals and in the period's turnover.
        st.turnovers.cash += entry.cash;
        st.turnovers.salary += entry.salary;
    }
    sqlite3_finalize(s);
    st.history = rawHistory(agent, st.agent);
    // All three balances come from the full history, so movements outside the period count too.
    st.opening = st.history.atStartOf(kFrom);
    st.closing = st.history.atEndOf(kTo);
    st.later = st.history.after(kTo);
    s = prepare(ledgers.raw,
                "SELECT * FROM tovar.tovar WHERE R_id = ?1 ORDER BY T_name COLLATE ZELMAR_ORDER, rowid");
    sqlite3_bind_int(s, 1, agent);
    while (sqlite3_step(s) == SQLITE_ROW) {
        const AgentStatement::HeldLine line{
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))),
            sqlite3_column_double(s, 2), qint64(sqlite3_column_double(s, 3)), sqlite3_column_double(s, 4)};
        st.held.append(line);
        st.heldCount += line.count;
        st.heldTotal += line.sum;
    }
    sqlite3_finalize(s);
    return st;
}

// The program's side: the engine's AgentStatement::read, then the same layout the floor does.
void statementZelmar(benchmark::State& state, Size size) {
    ledgers.use(size);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(layOut(StatementDocument::layout(
            AgentStatement::read(agentFor(size, i++), kFrom, kTo, QDate::currentDate()), QDate::currentDate())));
}

void statementFloor(benchmark::State& state, Size size) {
    ledgers.use(size);
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            layOut(StatementDocument::layout(rawStatement(agentFor(size, i++)), QDate::currentDate())));
}

// The note of the main window's whole journal of the agent, newest first.
void noteZelmar(benchmark::State& state, Size size) {
    ledgers.use(size);
    int i = 0;
    for (auto _ : state) {
        const int agent = agentFor(size, i++);
        Query journal(&Ledger::engine());
        // The agent id goes into the SQL text as a quoted literal.
        journal.setSql(
            QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\" ORDER BY o_date DESC, o_time DESC")
                .arg(agent));
        journal.open();
        benchmark::DoNotOptimize(layOut(NoteDocument::layout(
            JournalShown::of(journal), AgentDetails::read(agent), QDate::currentDate())));
    }
}

void noteFloor(benchmark::State& state, Size size) {
    ledgers.use(size);
    int i = 0;
    for (auto _ : state) {
        const int agent = agentFor(size, i++);
        // The kind "ВСЕ" and a period from the earliest to the latest day read are what the note
        // is laid out with. With no rows, both ends stay invalid.
        JournalShown shown;
        shown.agentId = agent;
        shown.kind = QStringLiteral("ВСЕ");
        sqlite3_stmt* s = prepare(
            ledgers.raw, "SELECT * FROM oper.oper WHERE R_id = ?1 ORDER BY O_date DESC, O_time DESC, rowid");
        sqlite3_bind_int(s, 1, agent);
        while (sqlite3_step(s) == SQLITE_ROW) {
            shown.rows.append(rawJournalRow(s));
            const QDate day = shown.rows.last().date;
            if (!shown.from.isValid() || day < shown.from)
                shown.from = day;
            if (!shown.to.isValid() || day > shown.to)
                shown.to = day;
        }
        sqlite3_finalize(s);
        benchmark::DoNotOptimize(layOut(NoteDocument::layout(shown, rawAgent(agent), QDate::currentDate())));
    }
}

// Each iteration loads a new GoodsAtAgents, while one model is kept across iterations and given
// every line through an empty filter.
void goodsZelmar(benchmark::State& state, Size size) {
    ledgers.use(size);
    GoodsAtAgentsModel model;
    for (auto _ : state) {
        GoodsAtAgents goods;
        goods.load();
        model.setLines(goods.matching(QString()));
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// The same lines read raw, grouped by article and ordered by the agent list's order.
QVector<GoodsAtAgents::Line> rawGoodsLines() {
    // rank gives each agent's position in the list ordered by surname under the engine's
    // collation, and names holds "surname name patronymic".
    QHash<int, int> rank;
    QHash<int, QString> names;
    sqlite3_stmt* s = prepare(ledgers.raw, "SELECT R_id, R_fam, R_name, R_otch FROM main.realizators "
                                           "ORDER BY R_fam COLLATE ZELMAR_ORDER, rowid");
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto text = [s](int c) {
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
        };
        const int id = sqlite3_column_int(s, 0);
        // The size before the insert is the next position, so the first agent gets 0.
        rank.insert(id, rank.size());
        names.insert(id, text(1) + QLatin1Char(' ') + text(2) + QLatin1Char(' ') + text(3));
    }
    sqlite3_finalize(s);
    struct Ranked {
        GoodsAtAgents::Line line;
        int group;
        int rank;
        int order;
    };
    // As the program does it: the few articles sorted by the engine's order, the lines read as stored.
    QHash<QString, int> groups;
    s = prepare(ledgers.raw, "SELECT DISTINCT T_name FROM tovar.tovar ORDER BY T_name COLLATE ZELMAR_ORDER");
    int group = -1;
    QString key;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const QString article = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        const QString folded = LowerCaseRu(article);
        // A new group starts when an article's lower-case form differs from the previous one's.
        // For example, "Мыло", "мыло", "Соль" in that order give groups 0, 0, 1.
        if (group < 0 || folded != key) {
            ++group;
            key = folded;
        }
        groups.insert(article, group);
    }
    sqlite3_finalize(s);
    std::vector<Ranked> ranked;
    s = prepare(ledgers.raw, "SELECT * FROM tovar.tovar");
    while (sqlite3_step(s) == SQLITE_ROW) {
        GoodsAtAgents::Line line;
        line.agentId = sqlite3_column_int(s, 0);
        line.article = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
        line.agent = names.value(line.agentId);
        line.price = sqlite3_column_double(s, 2);
        line.count = qint64(sqlite3_column_double(s, 3));
        line.sum = sqlite3_column_double(s, 4);
        // An article or agent missing from these maps gets 0 from value(), and a missing agent
        // also gets an empty name.
        const int lineGroup = groups.value(line.article);
        const int lineRank = rank.value(line.agentId);
        // order is the position in the read, the last sort key, so lines with equal group and rank
        // keep their stored order.
        ranked.push_back({std::move(line), lineGroup, lineRank, int(ranked.size())});
    }
    sqlite3_finalize(s);
    // For example, two lines of group 0 for agents ranked 5 and 2 come out rank 2 first, both
    // ahead of any group 1 line.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return std::tie(a.group, a.rank, a.order) < std::tie(b.group, b.rank, b.order);
    });
    QVector<GoodsAtAgents::Line> lines;
    lines.reserve(int(ranked.size()));
    for (const Ranked& r : ranked)
        lines.append(r.line);
    return lines;
}

void goodsFloor(benchmark::State& state, Size size) {
    ledgers.use(size);
    GoodsAtAgentsModel model;
    for (auto _ : state) {
        // Every iteration rereads and re-sorts all lines, then replaces the model's lines as
        // goodsZelmar does.
        model.setLines(rawGoodsLines());
        benchmark::DoNotOptimize(model.rowCount());
    }
}

// The window itself as the user opens it: its activation reads the ledger, fills the grid, the totals
// and the article summary, and the window is painted.
void goodsWindowZelmar(benchmark::State& state, Size size) {
    ledgers.use(size);
    // Built with a callback that does nothing and shown before timing starts, so each iteration
    // costs one activation and one paint.
    TForm17 window([](int) {});
    window.show();
    for (auto _ : state) {
        window.FormActivate();
        // grab renders the window into a pixmap, which forces a full paint, and its width feeds
        // DoNotOptimize.
        benchmark::DoNotOptimize(window.grab().width());
    }
}

// Its floor: a bare window with a grid over the raw lines, painted.
void goodsWindowFloor(benchmark::State& state, Size size) {
    ledgers.use(size);
    QTableView view;
    GoodsAtAgentsModel model;
    view.setModel(&model);
    // A fixed size keeps the painted area the same on every run.
    view.resize(720, 520);
    view.show();
    for (auto _ : state) {
        model.setLines(rawGoodsLines());
        benchmark::DoNotOptimize(view.grab().width());
    }
}

} // namespace

int main(int argc, char** argv) {
    // Set before QApplication exists, so windows can be shown and grabbed without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The date, time and decimal formats are fixed before any report is laid out.
    RegionalSettings::set(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QLatin1Char(','));
    for (const Size& size : kSizes) {
        const std::string s(1, size.name);
        // Names take the form Report_Size/Zelmar for the program and Report_Size/Floor for raw
        // SQLite.
        benchmark::RegisterBenchmark(("Statement_" + s + "/Zelmar").c_str(), statementZelmar, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Statement_" + s + "/Floor").c_str(), statementFloor, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Note_" + s + "/Zelmar").c_str(), noteZelmar, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("Note_" + s + "/Floor").c_str(), noteFloor, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GoodsAtAgents_" + s + "/Zelmar").c_str(), goodsZelmar, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GoodsAtAgents_" + s + "/Floor").c_str(), goodsFloor, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GoodsWindow_" + s + "/Zelmar").c_str(), goodsWindowZelmar, size)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("GoodsWindow_" + s + "/Floor").c_str(), goodsWindowFloor, size)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The engine's ledger is closed only after every benchmark has run.
    Ledger::close();
    benchmark::Shutdown();
    return 0;
}
