// The statement ("Акт сверки") of an agent laid out for printing: who the agent is, the period's
// journal rows kind by kind with their subtotals, the recount rows, the cash entries with their
// totals, the goods he holds now, his remainder and debt with the date they stand at, and the
// signature lines of the owner and the agent.
#pragma once

#include "reports/ReportHtml.h"

class AgentStatement;

class StatementDocument {
public:
    static ReportHtml layout(const AgentStatement& statement);
};
