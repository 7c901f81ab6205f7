// The reconciliation ("Акт сверки взаиморасчетов") of an agent laid out for printing: who the agent
// is; his remainder and debt at the start of the period, the period's turnovers and his remainder and
// debt at its end, with one closing sentence of who owes whom and how much; how the past balances were
// derived, and where one cannot be known the movements after the period instead of a figure; then the
// period's journal rows kind by kind, the recounts, the cash entries, the goods he holds now and the
// signature lines of the owner and the agent.
#pragma once

#include "reports/ReportHtml.h"

class AgentStatement;

class StatementDocument {
public:
    static ReportHtml layout(const AgentStatement& statement, const QDate& today);
    // "за период с 01.12.2026 по 10.12.2026", or "за весь период по 10.12.2026".
    static QString period(const AgentStatement& statement);
    // "На 10.12.2026 реализатор должен хозяину 1 234,50 грн." and its other forms.
    static QString closingSentence(const QDate& day, double total);
};
