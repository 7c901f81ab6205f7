// The figures of an agent's reconciliation for a period, read from the tables: his remainder and debt
// at the start and at the end of the period (derived by BalanceHistory, with how each was found), the
// period's turnovers (goods received from the owner and from other agents, passed on, returned, cash
// handed over, salary), the journal rows of the period grouped by kind, the recount rows, the cash
// entries, the movements after the period and, as they stand now, the goods the agent holds.
#pragma once

#include "reports/AgentDetails.h"
#include "reports/BalanceHistory.h"
#include "reports/JournalRow.h"

#include <QDate>
#include <QVector>

class AgentStatement {
public:
    struct KindGroup {
        QString kind;
        QVector<JournalRow> rows;
        qint64 count = 0;
        double sum = 0;
    };
    struct CashEntry {
        QDate date;
        double cash = 0;
        double salary = 0;
    };
    struct HeldLine {
        QString article;
        double price = 0;
        qint64 count = 0;
        double sum = 0;
    };

    // Reads the statement of the agent for the period from..to (both ends included); `today` is the
    // date the current balances are said to stand at.
    static AgentStatement read(int agentId, const QDate& from, const QDate& to, const QDate& today);

    // The turnovers of the period; goods at their journal sums.
    struct Turnovers {
        qint64 fromOwnerCount = 0;
        double fromOwner = 0;
        qint64 fromAgentsCount = 0;
        double fromAgents = 0;
        qint64 passedOnCount = 0;
        double passedOn = 0;
        qint64 returnedCount = 0;
        double returned = 0;
        double cash = 0;
        double salary = 0;
    };

    // Adds a journal row of the period to the turnovers.
    void countTurnover(const JournalRow& line);

    // True when the period starts at the earliest date a picker offers: "за весь период".
    bool wholePeriod() const;

    AgentDetails agent;
    BalanceHistory history;
    BalanceHistory::Balance opening;
    BalanceHistory::Balance closing;
    Turnovers turnovers;
    // After the period up to today, oldest first.
    QVector<BalanceHistory::Movement> later;
    QDate from;
    QDate to;
    QDate asOf;
    // "Приход", "Уход", "Возврат" first (those present), then any other kind with goods.
    QVector<KindGroup> kinds;
    QVector<JournalRow> recounts;
    QVector<CashEntry> cash;
    double cashTotal = 0;
    double salaryTotal = 0;
    QVector<HeldLine> held;
    qint64 heldCount = 0;
    double heldTotal = 0;

private:
    void readJournal();
    void readCash();
    void readHeldGoods();
    KindGroup& group(const QString& kind);
};
