// What the reports print about one agent: his names, passport and address as the agent card wrote
// them, and his remainder and debt as they stand now (the ledger keeps no past balances).
#pragma once

#include <QString>

class AgentDetails {
public:
    // Reads the agent's row; an agent id that no row holds gives empty details (found() false).
    static AgentDetails read(int agentId);

    bool found() const { return exists; }
    // "Петров Иван Сергеевич", as the main window's agent list shows it.
    QString displayName() const;

    int id = 0;
    QString surname;
    QString name;
    QString patronymic;
    QString passport;
    QString address;
    double remainder = 0;
    double debt = 0;

private:
    bool exists = false;
};
