// The journal rows the main window shows at this moment, in the order shown, with what the journal
// filter chose: the kind ("ВСЕ" when every kind is shown) and the date range, which the journal's
// own statement records (the filter's controls may have been changed since without "Просмотр"). The
// whole journal has no range of its own; its first and last dates stand for it.
#pragma once

#include "reports/JournalRow.h"

#include <QDate>
#include <QVector>

class Query;

class JournalShown {
public:
    static JournalShown of(const Query& journal);

    int agentId = 0;
    QString kind;
    bool wholePeriod = true;
    QDate from;
    QDate to;
    QVector<JournalRow> rows;
};
