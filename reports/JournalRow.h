// One row of the operation journal as the reports print it. A recount row carries no goods: its
// article, price, count and sum are empty in the table and stay empty here (hasGoods false).
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

class Query;

class JournalRow {
public:
    // The row at `row` of an open query over oper (any field order, any subset holding these fields).
    static JournalRow at(const Query& journal, int row);

    QDate date;
    QTime time;
    QString kind;
    QString counterpart;
    QString article;
    double price = 0;
    qint64 count = 0;
    double sum = 0;
    bool hasGoods = false;
};
