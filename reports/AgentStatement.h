// The figures of an agent's statement for a period, read from the tables: the journal rows of the
// period grouped by kind with a count and sum per kind, the recount rows of the period, the cash
// entries of the period with their cash and salary totals, and, as they stand now, the goods the
// agent holds, his remainder and his debt. The ledger keeps no past remainders and does not journal
// a recount's counted figures, so nothing here is a balance at a past date.
#pragma once

#include "reports/AgentDetails.h"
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

    AgentDetails agent;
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
