/*
 * Gathers one agent's statement for a period. It collects the oper journal lines grouped by kind
 * with counts and sums, the kassa cash and salary entries, the tovar goods held now, and opening,
 * closing and later balances from the balance history. read() runs the readers in order into one
 * AgentStatement; each reader keeps its own totals and adds to the shared turnovers.
 */
#include "reports/AgentStatement.h"

#include "platform/RegionalSettings.h"
#include "platform/engine/Query.h"
#include "store/Ledger.h"

#include <algorithm>

namespace {

const QString kRecount = QStringLiteral("Переучет");

// Both ends are inclusive, and each date is written by RegionalSettings::formatDate inside double
// quotes.
QString periodCondition(const char* field, const QDate& from, const QDate& to) {
    return QStringLiteral("%1 BETWEEN \"%2\" AND \"%3\"")
        .arg(QLatin1String(field), RegionalSettings::formatDate(from), RegionalSettings::formatDate(to));
}

} // namespace

AgentStatement AgentStatement::read(int agentId, const QDate& from, const QDate& to, const QDate& today) {
    AgentStatement statement;
    statement.agent = AgentDetails::read(agentId);
    statement.from = from;
    statement.to = to;
    statement.asOf = today;
    // The kinds the operations write, in the order of a working day's story.
    for (const char* kind : {"Приход", "Уход", "Возврат"})
        statement.kinds.append(KindGroup{QString::fromUtf8(kind), {}, 0, 0});
    // The three groups are seeded first so group() finds them and the printed order stays Приход,
    // Уход, Возврат, whatever order the journal rows come in.
    statement.readJournal();
    statement.readCash();
    statement.readHeldGoods();
    statement.history = BalanceHistory::read(agentId);
    statement.opening = statement.history.atStartOf(from);
    statement.closing = statement.history.atEndOf(to);
    statement.later = statement.history.after(to);
    // Seeded kinds that no journal row filled are dropped, so only kinds with lines reach the
    // report.
    statement.kinds.erase(std::remove_if(statement.kinds.begin(), statement.kinds.end(),
                                         [](const KindGroup& g) { return g.rows.isEmpty(); }),
                          statement.kinds.end());
    return statement;
}

// Searches the groups by name; a kind not yet seen is appended after the others, in the order of
// its first row. The returned reference is used before the next append.
AgentStatement::KindGroup& AgentStatement::group(const QString& kind) {
    for (KindGroup& g : kinds) {
        if (g.kind == kind)
            return g;
    }
    kinds.append(KindGroup{kind, {}, 0, 0});
    return kinds.last();
}

void AgentStatement::readJournal() {
    Query journal(&Ledger::engine());
    journal.setSql(QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\" AND %2 ORDER BY o_date, o_time")
                       .arg(QString::number(agent.id), periodCondition("o_date", from, to)));
    journal.open();
    for (int row = 0; row < journal.recordCount(); ++row) {
        const JournalRow line = JournalRow::at(journal, row);
        // Recount lines go to their own list and count neither in a group nor in the turnovers.
        if (line.kind == kRecount) {
            recounts.append(line);
            continue;
        }
        countTurnover(line);
        KindGroup& g = group(line.kind);
        g.rows.append(line);
        g.count += line.count;
        g.sum += line.sum;
    }
}

void AgentStatement::readCash() {
    Query entries(&Ledger::engine());
    entries.setSql(QStringLiteral("SELECT * FROM kassa WHERE %1 AND r_id=\"%2\" ORDER BY k_date")
                       .arg(periodCondition("k_date", from, to), QString::number(agent.id)));
    entries.open();
    // Each entry adds its cash and salary both to this statement's own totals and to the
    // turnovers.
    for (entries.first(); !entries.eof(); entries.next()) {
        const CashEntry entry{entries.fieldByName(QStringLiteral("k_date")).asDate(),
                              entries.fieldByName(QStringLiteral("k_summ")).asFloat(),
                              entries.fieldByName(QStringLiteral("zp")).asFloat()};
        cash.append(entry);
        cashTotal += entry.cash;
        salaryTotal += entry.salary;
        turnovers.cash += entry.cash;
        turnovers.salary += entry.salary;
    }
}

void AgentStatement::readHeldGoods() {
    Query goods(&Ledger::engine());
    // No period condition here: the goods are what the agent holds at the time of reading, ordered
    // by name.
    goods.setSql(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(agent.id));
    goods.open();
    for (goods.first(); !goods.eof(); goods.next()) {
        const HeldLine line{goods.fieldByName(QStringLiteral("t_name")).asString(),
                            goods.fieldByName(QStringLiteral("t_price")).asFloat(),
                            goods.fieldByName(QStringLiteral("t_col")).asInteger(),
                            goods.fieldByName(QStringLiteral("t_summ")).asFloat()};
        held.append(line);
        heldCount += line.count;
        heldTotal += line.sum;
    }
}

void AgentStatement::countTurnover(const JournalRow& line) {
    // A Приход from Хозяин counts as from the owner and any other Приход as from agents. Kinds
    // other than the three add nothing.
    if (line.kind == QStringLiteral("Приход") && line.counterpart == QStringLiteral("Хозяин")) {
        turnovers.fromOwnerCount += line.count;
        turnovers.fromOwner += line.sum;
    } else if (line.kind == QStringLiteral("Приход")) {
        turnovers.fromAgentsCount += line.count;
        turnovers.fromAgents += line.sum;
    } else if (line.kind == QStringLiteral("Уход")) {
        turnovers.passedOnCount += line.count;
        turnovers.passedOn += line.sum;
    } else if (line.kind == QStringLiteral("Возврат")) {
        turnovers.returnedCount += line.count;
        turnovers.returned += line.sum;
    }
}

// Any start on or before 1 January 1900 counts as the whole period.
bool AgentStatement::wholePeriod() const {
    return from <= QDate(1900, 1, 1);
}
