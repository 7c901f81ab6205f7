// The four tables the program exports, cell by cell as the program shows them: the journal rows
// the main window shows, an agent's cash entries of the whole period, the total-goods history, and
// the lines of the window "Товар у реализаторов".
#pragma once

#include "reports/CsvWriter.h"
#include "reports/GoodsAtAgents.h"

class Query;

class CsvExports {
public:
    // The columns the journal grid shows, under their captions, in the order shown.
    static CsvWriter::Table journal(const Query& shown);
    static CsvWriter::Table cash(int agentId);
    static CsvWriter::Table history();
    static CsvWriter::Table goods(const QVector<GoodsAtAgents::Line>& lines);
};
