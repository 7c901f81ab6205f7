/*
 * Builds one timeline of an agent's journal rows and cash entries and replays it twice, keeping
 * the state at each position: forwards from the zero start and backwards from today's remainder
 * and debt. of() sorts the movements and then runs computeStates(), which fills both arrays.
 * atStartOf(), atEndOf() and after() find a position by binary search on the sorted dates. at()
 * merges the two states at that position figure by figure and records where each figure came from.
 */
#include "reports/BalanceHistory.h"

#include "platform/engine/Query.h"
#include "reports/JournalRow.h"
#include "store/Ledger.h"

#include <algorithm>

namespace {

// Half a kopeck: below it two sums are the same money.
constexpr double kEpsilon = 0.005;

enum class Effect { Raise, Lower, Recount, None };

// Cash is tested first, so every cash movement lowers whatever its kind holds; a kind outside the
// four named leaves a state as it was.
Effect effectOf(const BalanceHistory::Movement& m) {
    if (m.isCash || m.kind == QStringLiteral("Уход") || m.kind == QStringLiteral("Возврат"))
        return Effect::Lower;
    if (m.kind == QStringLiteral("Приход"))
        return Effect::Raise;
    if (m.kind == QStringLiteral("Переучет"))
        return Effect::Recount;
    return Effect::None;
}

} // namespace

// of() re-sorts everything, so the query orders only decide ties. An agent missing from
// realizators counts as having 0 remainder and 0 debt now.
BalanceHistory BalanceHistory::read(int agentId) {
    QVector<Movement> movements;
    Query journal(&Ledger::engine());
    journal.setSql(QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\" ORDER BY o_date, o_time").arg(agentId));
    journal.open();
    for (int row = 0; row < journal.recordCount(); ++row) {
        const JournalRow line = JournalRow::at(journal, row);
        movements.append({line.date, line.time, false, line.kind, line.counterpart, line.sum, 0});
    }
    Query cash(&Ledger::engine());
    cash.setSql(QStringLiteral("SELECT * FROM kassa WHERE r_id=\"%1\" ORDER BY k_date").arg(agentId));
    cash.open();
    // Cash gets the last second of its day and isCash true, so the sort puts it after that day's
    // journal rows.
    for (cash.first(); !cash.eof(); cash.next())
        movements.append({cash.fieldByName(QStringLiteral("k_date")).asDate(), QTime(23, 59, 59), true,
                          QStringLiteral("Касса"), QString(), cash.fieldByName(QStringLiteral("k_summ")).asFloat(),
                          cash.fieldByName(QStringLiteral("zp")).asFloat()});
    Query agent(&Ledger::engine());
    agent.setSql(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(agentId));
    agent.open();
    const bool found = agent.recordCount() > 0;
    return of(movements, found ? agent.fieldByName(QStringLiteral("ostatok")).asFloat() : 0,
              found ? agent.fieldByName(QStringLiteral("dolg")).asFloat() : 0);
}

BalanceHistory BalanceHistory::of(QVector<Movement> movements, double remainderNow, double debtNow) {
    BalanceHistory history;
    // A day's journal rows in the order they were written, its cash after them; ties keep their order.
    std::stable_sort(movements.begin(), movements.end(), [](const Movement& a, const Movement& b) {
        if (a.date != b.date)
            return a.date < b.date;
        // When exactly one of the two is cash, a precedes b only if b is the cash one.
        if (a.isCash != b.isCash)
            return b.isCash;
        // Two journal rows compare by time, and two cash entries compare equal. For example, cash,
        // a row at 14:00 and a row at 09:00 sort to 09:00, 14:00, cash.
        return !a.isCash && a.time < b.time;
    });
    history.ordered = std::move(movements);
    history.remainderNow = remainderNow;
    history.debtNow = debtNow;
    history.computeStates();
    return history;
}

void BalanceHistory::computeStates() {
    const int n = ordered.size();
    // Each array has n + 1 entries: index i is the state before movement i, and index n is the
    // state after the last one.
    forward.resize(n + 1);
    backward.resize(n + 1);

    State s; // the agent card writes 0 and 0
    forward[0] = s;
    // Neither pass ever sets a known flag back to true, so a figure lost at one movement stays
    // lost at every later position forwards and every earlier one backwards.
    for (int i = 0; i < n; ++i) {
        const double amount = ordered.at(i).amount;
        switch (effectOf(ordered.at(i))) {
        case Effect::Raise:
            s.remainder += amount;
            s.total += amount;
            break;
        case Effect::Lower:
            if (s.remainderKnown) {
                // Forwards the remainder cannot go below 0. With a remainder of 100, a cash entry
                // of 150 leaves 0 and lowers the total by 100 only.
                const double taken = std::min(s.remainder, amount);
                s.remainder -= taken;
                s.total -= taken;
            } else {
                // Whether the unknown remainder ran out cannot be told, so the full sum is taken
                // and the total is flagged as resting on that.
                s.total -= amount;
                s.totalAssumed = true;
            }
            break;
        case Effect::Recount:
            // totalKnown is left as it is, so the total carries on past a recount.
            s.remainderKnown = false;
            s.debtKnown = false;
            break;
        case Effect::None:
            break;
        }
        forward[i + 1] = s;
    }

    s = State{};
    s.remainder = remainderNow;
    s.debt = debtNow;
    s.total = remainderNow + debtNow;
    backward[n] = s;
    for (int i = n - 1; i >= 0; --i) {
        const double amount = ordered.at(i).amount;
        switch (effectOf(ordered.at(i))) {
        case Effect::Raise:
            // For example, a remainder of 50 now and a receipt of 80 after the moment give -30;
            // remainder and total are dropped, while the debt stays known.
            s.remainder -= amount;
            s.total -= amount;
            // A receipt never meets a remainder below its sum: today's figures do not fit the rows.
            if (s.remainderKnown && s.remainder < -kEpsilon)
                s.remainderKnown = s.totalKnown = false;
            break;
        case Effect::Lower:
            // Because of kEpsilon, a remainder of 0.003 counts as 0 here.
            if (s.remainderKnown && s.remainder <= kEpsilon) {
                // At 0 the row may have taken only part of its sum.
                s.remainderKnown = false;
                s.totalKnown = false;
            } else {
                s.remainder += amount;
                s.total += amount;
                // The sum is still added back to an unknown remainder's total, on the condition
                // that it was taken in full.
                if (!s.remainderKnown)
                    s.totalAssumed = true;
            }
            break;
        case Effect::Recount:
            s.remainderKnown = false;
            s.debtKnown = false;
            break;
        case Effect::None:
            break;
        }
        backward[i] = s;
    }
}

// This is the index of the first movement on or after the day. With movement dates 1, 3, 3, 5 and
// day 3 it gives 1, and positionAfter gives 3. A day past every movement gives n, where backward
// holds today's figures.
int BalanceHistory::positionBefore(const QDate& day) const {
    return int(std::lower_bound(ordered.begin(), ordered.end(), day,
                                [](const Movement& m, const QDate& d) { return m.date < d; }) -
               ordered.begin());
}

int BalanceHistory::positionAfter(const QDate& day) const {
    return int(std::upper_bound(ordered.begin(), ordered.end(), day,
                                [](const QDate& d, const Movement& m) { return d < m.date; }) -
               ordered.begin());
}

BalanceHistory::Balance BalanceHistory::atStartOf(const QDate& day) const {
    return at(positionBefore(day));
}

BalanceHistory::Balance BalanceHistory::atEndOf(const QDate& day) const {
    return at(positionAfter(day));
}

QVector<BalanceHistory::Movement> BalanceHistory::after(const QDate& day) const {
    return ordered.mid(positionAfter(day));
}

// position must lie in 0..n; a figure that neither state knows stays Unknown at 0.
BalanceHistory::Balance BalanceHistory::at(int position) const {
    const State& back = backward.at(position);
    const State& fore = forward.at(position);
    Balance b;
    // Today's figures worked back are preferred: they rest on what the ledger holds now.
    if (back.remainderKnown) {
        b.remainder = back.remainder;
        b.remainderSource = Source::Backward;
    } else if (fore.remainderKnown) {
        b.remainder = fore.remainder;
        b.remainderSource = Source::Forward;
    }
    if (back.debtKnown) {
        b.debt = back.debt;
        b.debtSource = Source::Backward;
    } else if (fore.debtKnown) {
        b.debt = fore.debt;
        b.debtSource = Source::Forward;
    }
    // An exact total from either side beats an assumed one; an assumed total found forwards is
    // never used.
    if (back.totalKnown && !back.totalAssumed) {
        b.total = back.total;
        b.totalSource = Source::Backward;
    } else if (fore.totalKnown && !fore.totalAssumed) {
        b.total = fore.total;
        b.totalSource = Source::Forward;
    } else if (back.totalKnown) {
        b.total = back.total;
        b.totalSource = Source::BackwardAssumed;
    }
    // Two of the three figures give the third.
    if (b.remainderKnown() && b.debtKnown()) {
        // A known remainder and debt override whatever total was chosen above.
        b.total = b.remainder + b.debt;
        // std::max takes the later enumerator: Forward with Backward gives Backward, and anything
        // with BackwardAssumed gives BackwardAssumed.
        b.totalSource = std::max(b.remainderSource, b.debtSource);
    } else if (b.totalKnown() && b.remainderKnown()) {
        b.debt = b.total - b.remainder;
        b.debtSource = std::max(b.totalSource, b.remainderSource);
    } else if (b.totalKnown() && b.debtKnown()) {
        b.remainder = b.total - b.debt;
        b.remainderSource = std::max(b.totalSource, b.debtSource);
    }
    return b;
}
