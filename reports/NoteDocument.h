// The delivery or return note ("Накладная") of the current agent laid out for printing: the journal
// rows the main window shows, both parties, the kind and date range the journal was filtered by, a
// count and sum per kind and the signature lines of the one who hands over and the one who receives.
#pragma once

#include "reports/ReportHtml.h"

class AgentDetails;
class JournalShown;

class NoteDocument {
public:
    static ReportHtml layout(const JournalShown& journal, const AgentDetails& agent, const QDate& today);
};
