/*
 * Recovers what the journal grid shows from its query. The agent, the kind and the date range are
 * read out of the SQL text by patterns, and then the rows are copied.
 */
#include "reports/JournalShown.h"

#include "platform/RegionalSettings.h"
#include "platform/engine/Query.h"

#include <QRegularExpression>

JournalShown JournalShown::of(const Query& journal) {
    JournalShown shown;
    const QString statement = journal.sql();
    static const QRegularExpression agent(QStringLiteral("r_id=\"(\\d+)\""),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression kind(QStringLiteral("o_name=\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression range(QStringLiteral("o_date BETWEEN \"([^\"]*)\" AND \"([^\"]*)\""),
                                          QRegularExpression::CaseInsensitiveOption);
    // A statement without r_id gives 0, since toInt of an empty capture is 0.
    shown.agentId = agent.match(statement).captured(1).toInt();
    const QRegularExpressionMatch kindMatch = kind.match(statement);
    // Without an o_name filter, the kind is ВСЕ.
    shown.kind = kindMatch.hasMatch() ? kindMatch.captured(1) : QStringLiteral("ВСЕ");
    const QRegularExpressionMatch rangeMatch = range.match(statement);
    if (rangeMatch.hasMatch()) {
        shown.wholePeriod = false;
        shown.from = RegionalSettings::parseDate(rangeMatch.captured(1));
        shown.to = RegionalSettings::parseDate(rangeMatch.captured(2));
    }
    // A closed query yields the parsed filters and no rows.
    if (!journal.isOpen())
        return shown;
    for (int row = 0; row < journal.recordCount(); ++row) {
        shown.rows.append(JournalRow::at(journal, row));
        if (shown.wholePeriod) {
            const QDate day = shown.rows.last().date;
            // Without a range in the statement, from and to span the rows' dates: rows of the 5th,
            // the 2nd and the 9th give the 2nd to the 9th.
            if (!shown.from.isValid() || day < shown.from)
                shown.from = day;
            if (!shown.to.isValid() || day > shown.to)
                shown.to = day;
        }
    }
    return shown;
}
