/*
 * Fills the five table files of a folder with synthetic rows whose content depends only on the
 * chosen Size and the last day. write creates any missing table file, opens realizators.db and
 * attaches the other four files by name, then inserts all tables in one transaction with
 * journaling off. Agents go in first and their ids are read back, because goods, journal and cash
 * rows refer to agents by those ids. A fixed-seed Sequence supplies counts, dates, times and
 * amounts, so two runs with the same Size and last day draw the same numbers.
 */
#include "bench/LedgerGenerator.h"

#include "platform/engine/Catalogue.h"
#include "platform/engine/TableFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Runs a statement that returns no rows; any error prints the SQL and ends the process, so callers
// never check a result.
void run(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "?");
        std::exit(1);
    }
}

// Prepares one statement or ends the process; the caller owns the statement and finalizes it.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
        std::exit(1);
    }
    return statement;
}

// Expects an insert to finish in one step, then resets the statement so the next row can reuse it;
// each row rebinds every column.
void step(sqlite3_stmt* statement) {
    if (sqlite3_step(statement) != SQLITE_DONE) {
        std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(sqlite3_db_handle(statement)));
        std::exit(1);
    }
    sqlite3_reset(statement);
}

void bindText(sqlite3_stmt* statement, int index, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is destroyed when
    // this function returns.
    sqlite3_bind_text(statement, index, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
}

const char* const kSurnames[] = {"Петренко", "Сидоренко", "Иваненко", "Ковальчук", "Шевченко", "Бондаренко",
                                 "Ткаченко", "Мельник", "Кравченко", "Олейник", "Лысенко", "Руденко"};
const char* const kNames[] = {"Иван", "Петр", "Олег", "Сергей", "Анна", "Мария", "Елена", "Андрей"};
const char* const kPatronymics[] = {"Иванович", "Петрович", "Олегович", "Сергеевич", "Андреевич"};

// A small deterministic generator, so that every run of a size writes the same ledger.
struct Sequence {
    quint64 state = 0x2545F4914F6CDD1DULL;
    // A xorshift step on the 64-bit state; the result is the 32 bits that start at bit 11 of the
    // new state.
    quint32 next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return quint32(state >> 11);
    }
    // The remainder of next() by bound, so 0 to bound-1; bound must be positive. For example, 1 +
    // below(30) gives a count from 1 to 30.
    int below(int bound) { return int(next() % quint32(bound)); }
};

// The index is zero-padded to five digits, e.g. article(7) gives "Товар 00007", so names sort as
// text in index order.
QString article(int index) { return QStringLiteral("Товар %1").arg(index, 5, 10, QLatin1Char('0')); }
// The name as an agent's goods line holds it: every fifth agent's lines were typed in lower case, so
// lists that group articles regardless of case meet both spellings.
QString heldArticle(int index, int agent) {
    return agent % 5 == 4 ? article(index).toLower() : article(index);
}
// Prices repeat every 97 articles in steps of 1.25: index 100 gives 2.5 + 3 * 1.25 = 6.25.
double articlePrice(int index) { return 2.5 + (index % 97) * 1.25; }

} // namespace

// Fields in order are name, agents, goods lines, journal rows, cash entries and history days;
// every size keeps 1096 days.
LedgerGenerator::Size LedgerGenerator::size(char letter) {
    switch (letter) {
    case 'S':
    case 's':
        return {'S', 100, 2000, 20000, 5000, 1096};
    case 'L':
    case 'l':
        return {'L', 10000, 200000, 2000000, 500000, 1096};
    default:
        return {'M', 1000, 20000, 200000, 50000, 1096};
    }
}

void LedgerGenerator::write(const QString& folder, const Size& size, const QDate& lastDay) {
    const QDir dir(folder);
    for (const TableDef& table : Catalogue::tables()) {
        // Only missing files are created; an existing file is written into as it is.
        if (!QFileInfo::exists(dir.filePath(table.fileName)))
            TableFiles::createEmpty(table, dir.filePath(table.fileName));
    }
    sqlite3* db = nullptr;
    // The other four files are attached to this connection under their own names, so the SQL below
    // can address tovar, oper, kassa and info.
    if (sqlite3_open(dir.filePath(QStringLiteral("realizators.db")).toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open the agents' table in %s\n", qPrintable(folder));
        std::exit(1);
    }
    for (const char* name : {"tovar", "oper", "kassa", "info"}) {
        const QString attach = QStringLiteral("ATTACH '%1' AS %2").arg(dir.filePath(QLatin1String(name) + QStringLiteral(".db")), QLatin1String(name));
        run(db, attach.toUtf8().constData());
    }
    // Journaling stays off only for the bulk insert; every schema is set back to DELETE after the
    // commit.
    run(db, "PRAGMA main.journal_mode=OFF");
    for (const char* name : {"tovar", "oper", "kassa", "info"})
        run(db, QStringLiteral("PRAGMA %1.journal_mode=OFF").arg(QLatin1String(name)).toUtf8().constData());
    run(db, "BEGIN");
    Sequence random;
    // With 1096 history days, firstDay is lastDay minus 1095 days, so the range includes both
    // ends.
    const QDate firstDay = lastDay.addDays(-(size.historyDays - 1));
    // There is one article name per ten goods lines, with at least one: M gives 2000 articles.
    const int articles = size.goodsLines / 10 > 0 ? size.goodsLines / 10 : 1;

    sqlite3_stmt* agent = prepare(db, "INSERT INTO realizators(R_fam,R_name,R_otch,R_pasport,R_adres,Ostatok,Dolg) "
                                      "VALUES(?,?,?,?,?,?,?)");
    // The surname gets i appended, so every agent's surname is distinct. Column 6 runs from 0 to
    // 487.5 and column 7 from -20 to 40.
    for (int i = 0; i < size.agents; ++i) {
        bindText(agent, 1, QString::fromUtf8(kSurnames[i % 12]) + QString::number(i));
        bindText(agent, 2, QString::fromUtf8(kNames[i % 8]));
        bindText(agent, 3, QString::fromUtf8(kPatronymics[i % 5]));
        bindText(agent, 4, QStringLiteral("АА%1").arg(100000 + i));
        bindText(agent, 5, QStringLiteral("г. Киев, ул. Крещатик, %1").arg(1 + i % 200));
        sqlite3_bind_double(agent, 6, (i % 40) * 12.5);
        sqlite3_bind_double(agent, 7, (i % 7) * 10.0 - 20.0);
        step(agent);
    }
    sqlite3_finalize(agent);
    // The agents' ids as the table numbered them.
    std::vector<int> ids;
    // Ids are not bound on insert, so they are read back in ascending order; ids[a] is the a-th of
    // them.
    sqlite3_stmt* idList = prepare(db, "SELECT R_id FROM realizators ORDER BY R_id");
    while (sqlite3_step(idList) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int(idList, 0));
    sqlite3_finalize(idList);

    // Goods lines: each agent holds distinct articles.
    sqlite3_stmt* goods = prepare(db, "INSERT INTO tovar VALUES(?,?,?,?,?)");
    const int linesPerAgent = size.goodsLines / size.agents;
    for (int i = 0; i < size.goodsLines; ++i) {
        const int a = i / linesPerAgent % size.agents;
        // Each agent owns a run of linesPerAgent consecutive lines, with articles stepping by 13
        // from a*7. For M (20 lines, 2000 articles), agent 3 gets 21, 34, 47, up to 268, with none
        // repeated.
        const int art = (a * 7 + (i % linesPerAgent) * 13) % articles;
        const int count = 1 + random.below(30);
        sqlite3_bind_int(goods, 1, ids[a]);
        bindText(goods, 2, heldArticle(art, a));
        sqlite3_bind_double(goods, 3, articlePrice(art));
        sqlite3_bind_double(goods, 4, count);
        sqlite3_bind_double(goods, 5, articlePrice(art) * count);
        step(goods);
    }
    sqlite3_finalize(goods);

    const char* const kinds[] = {"Приход", "Уход", "Возврат", "Переучет"};
    sqlite3_stmt* journal = prepare(db, "INSERT INTO oper VALUES(?,?,?,?,?,?,?,?,?)");
    // Agent, article, count, day and time are drawn independently for each row; the kind cycles by
    // row number.
    for (int i = 0; i < size.journalRows; ++i) {
        const int a = random.below(size.agents);
        const int art = random.below(articles);
        const int count = 1 + random.below(20);
        const QDate day = firstDay.addDays(random.below(size.historyDays));
        // Times are up to 35999 seconds after 08:00, so they fall between 08:00:00 and 17:59:59.
        const QTime time = QTime(8, 0).addSecs(random.below(36000));
        sqlite3_bind_int(journal, 1, ids[a]);
        bindText(journal, 2, day.toString(Qt::ISODate));
        bindText(journal, 3, time.toString(QStringLiteral("HH:mm:ss")));
        bindText(journal, 4, QString::fromUtf8(kinds[i % 4]));
        if (i % 4 == 3) {
            // A recount's row names the agent himself and carries no goods.
            bindText(journal, 5, QString::fromUtf8(kSurnames[a % 12]) + QString::number(a) + QStringLiteral(" И.П."));
            for (int column = 6; column <= 9; ++column)
                sqlite3_bind_null(journal, column);
        } else {
            // Kind index 1 names the next surname in the table, and the others a fixed word. The
            // article is always written in its original case here.
            bindText(journal, 5, i % 4 == 1 ? QString::fromUtf8(kSurnames[(a + 1) % 12]) + QStringLiteral(" И.П.")
                                            : QStringLiteral("Хозяин"));
            bindText(journal, 6, article(art));
            sqlite3_bind_double(journal, 7, articlePrice(art));
            sqlite3_bind_double(journal, 8, count);
            sqlite3_bind_double(journal, 9, articlePrice(art) * count);
        }
        step(journal);
    }
    sqlite3_finalize(journal);

    // Cash: one entry a day per agent at most, on days spread over the history.
    sqlite3_stmt* cash = prepare(db, "INSERT INTO kassa VALUES(?,?,?,?)");
    const int entriesPerAgent = size.cashEntries / size.agents;
    for (int i = 0; i < size.cashEntries; ++i) {
        const int a = i / entriesPerAgent % size.agents;
        const int k = i % entriesPerAgent;
        // Each agent's entries are historyDays / entriesPerAgent days apart, shifted by a % 7. For
        // M (50 entries, spacing 21), agent 9 gets days 2, 23, 44 and so on, up to 1031.
        const QDate day = firstDay.addDays(k * (size.historyDays / entriesPerAgent) + a % 7);
        // Amounts run from 50.0 to 549.9 in tenths; column 4 is a tenth of the amount plus 20.
        const double summ = 50 + random.below(5000) / 10.0;
        sqlite3_bind_int(cash, 1, ids[a]);
        bindText(cash, 2, day.toString(Qt::ISODate));
        sqlite3_bind_double(cash, 3, summ);
        sqlite3_bind_double(cash, 4, summ * 0.1 + 20);
        step(cash);
    }
    sqlite3_finalize(cash);

    sqlite3_stmt* history = prepare(db, "INSERT INTO info VALUES(?,?)");
    // The total starts at 150 per goods line and moves by -1000 to +1000 each day, one row per day
    // from firstDay to lastDay.
    double total = size.goodsLines * 150.0;
    for (int d = 0; d < size.historyDays; ++d) {
        total += random.below(2001) - 1000;
        bindText(history, 1, firstDay.addDays(d).toString(Qt::ISODate));
        sqlite3_bind_double(history, 2, total);
        step(history);
    }
    sqlite3_finalize(history);
    run(db, "COMMIT");
    for (const char* name : {"main", "tovar", "oper", "kassa", "info"})
        run(db, QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(QLatin1String(name)).toUtf8().constData());
    sqlite3_close(db);
}
