// An agent's remainder and debt at a moment in the past, derived from what the ledger keeps: the
// journal, the cash entries and the balances as they stand today. The ledger stores no past balances,
// so they are worked out two ways and each figure is taken from the way that knows it exactly:
//  - forwards from the agent's first operation, where both stood at 0: a receipt raises the remainder,
//    goods passed on or returned and cash lower it but never below 0; a recount sets the remainder to
//    the goods counted, which the journal does not record, so forwards the remainder and the debt are
//    known only up to the first recount;
//  - backwards from today's remainder and debt, undoing every row after the moment: exact as long as no
//    recount lies after it and the remainder, after a lowering row, stood above 0 (at 0 the row may
//    have taken less than its sum).
// A recount moves money between remainder and debt without changing their sum, so where neither way
// knows the two figures apart, their sum may still be known; backwards over rows whose remainder is
// unknown it is then derived on the condition that the remainder did not reach 0 there (said so).
// Cash counts at the end of the day it was handed over for; a replaced cash entry counts with the sum
// it holds now.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <QVector>

class BalanceHistory {
public:
    struct Movement {
        QDate date;
        QTime time;
        bool isCash = false;
        QString kind; // the journal kind, or "Касса"
        QString counterpart;
        double amount = 0; // sum of goods, or cash handed over
        double salary = 0;
    };

    // How a figure was found.
    enum class Source { Unknown, Forward, Backward, BackwardAssumed };

    struct Balance {
        Source remainderSource = Source::Unknown;
        Source debtSource = Source::Unknown;
        Source totalSource = Source::Unknown; // remainder plus debt
        double remainder = 0;
        double debt = 0;
        double total = 0;

        bool remainderKnown() const { return remainderSource != Source::Unknown; }
        bool debtKnown() const { return debtSource != Source::Unknown; }
        bool totalKnown() const { return totalSource != Source::Unknown; }
        bool complete() const { return remainderKnown() && debtKnown(); }
    };

    // Every movement of the agent and his balances now.
    static BalanceHistory read(int agentId);
    // The same from movements given in any order (what read() does after reading the tables).
    static BalanceHistory of(QVector<Movement> movements, double remainderNow, double debtNow);

    // Before the first movement of the day, and after the last one (cash included).
    Balance atStartOf(const QDate& day) const;
    Balance atEndOf(const QDate& day) const;
    // The movements after the day, oldest first.
    QVector<Movement> after(const QDate& day) const;
    const QVector<Movement>& movements() const { return ordered; }

    double remainderNow = 0;
    double debtNow = 0;

private:
    struct State {
        bool remainderKnown = true;
        bool debtKnown = true;
        bool totalKnown = true;
        bool totalAssumed = false;
        double remainder = 0;
        double debt = 0;
        double total = 0;
    };

    void computeStates();
    int positionBefore(const QDate& day) const;
    int positionAfter(const QDate& day) const;
    Balance at(int position) const;

    QVector<Movement> ordered;
    QVector<State> forward;  // state after the first i movements, worked forwards
    QVector<State> backward; // the same, worked backwards from today
};
