// The delivery notes ("Накладная") of the journal rows the main window shows, laid out for printing:
// one note per pair of giver and receiver (the owner "Хозяин" for goods received from or returned to
// him, the other agent for each side of a transfer), each on pages of its own with its number and
// date, both parties, the rows, the totals in figures and in words and the signature lines of the one
// who hands over and the one who receives. Recount rows move no goods and make no note.
#pragma once

#include "reports/ReportHtml.h"

class AgentDetails;
class JournalShown;

class NoteDocument {
public:
    struct Party {
        QString giver;
        QString receiver;
        bool operator==(const Party& other) const {
            return giver == other.giver && receiver == other.receiver;
        }
    };

    static ReportHtml layout(const JournalShown& journal, const AgentDetails& agent, const QDate& today);
    // "операции с 01.12.2026 по 10.12.2026", or "операции за весь период".
    static QString period(const JournalShown& journal);
    // Who handed the goods of a journal row of the agent over to whom.
    static Party partyOf(const QString& kind, const QString& counterpart, const QString& agentName);
    // "Всего: 3 748,50 грн. (три тысячи семьсот сорок восемь гривен 50 копеек)"
    static QString totalInWords(double sum);
};
