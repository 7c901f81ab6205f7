/*
 * Reads one agent's row from realizators and copies its names, passport, address, remainder and
 * debt into AgentDetails. displayName joins the three name parts with single spaces.
 */
#include "reports/AgentDetails.h"

#include "platform/engine/Query.h"
#include "store/Ledger.h"

AgentDetails AgentDetails::read(int agentId) {
    AgentDetails details;
    details.id = agentId;
    Query agent(&Ledger::engine());
    agent.setSql(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(agentId));
    agent.open();
    // With no matching row, exists stays false and the details carry only the id. Otherwise every
    // field comes from the first row, where open() leaves the cursor.
    if (agent.recordCount() <= 0)
        return details;
    details.exists = true;
    details.surname = agent.fieldByName(QStringLiteral("r_fam")).asString();
    details.name = agent.fieldByName(QStringLiteral("r_name")).asString();
    details.patronymic = agent.fieldByName(QStringLiteral("r_otch")).asString();
    details.passport = agent.fieldByName(QStringLiteral("r_pasport")).asString();
    details.address = agent.fieldByName(QStringLiteral("r_adres")).asString();
    details.remainder = agent.fieldByName(QStringLiteral("ostatok")).asFloat();
    details.debt = agent.fieldByName(QStringLiteral("dolg")).asFloat();
    return details;
}

QString AgentDetails::displayName() const {
    return surname + QLatin1Char(' ') + name + QLatin1Char(' ') + patronymic;
}
