// Writes a ledger of a chosen size into the five table files of a folder, for the benchmarks of the
// ledger and of the reports: agents with Cyrillic names, their goods lines (some spelled in lower
// case), a journal of every kind (recounts without goods) and cash entries spread over three years of
// history, and one history row a day. S is a tenth of M, L ten times M. The same size always gives
// the same ledger.
#pragma once

#include <QDate>
#include <QString>

class LedgerGenerator {
public:
    struct Size {
        char name;
        int agents;
        int goodsLines;
        int journalRows;
        int cashEntries;
        int historyDays;
    };

    // 'S', 'M' or 'L' (either case); M when the letter is none of them.
    static Size size(char letter);

    // Creates the five empty tables in `folder` where they are missing, then fills them; the history
    // ends on `lastDay`.
    static void write(const QString& folder, const Size& size, const QDate& lastDay);
};
