/*
 * Turns query results into CsvWriter tables. shownFields copies the visible fields of a query that
 * is already open, and selected runs its own statement and takes named fields under fixed
 * captions. goods reuses the grid model's captions and cell texts, so the file matches the window.
 */
#include "reports/CsvExports.h"

#include "platform/engine/Query.h"
#include "reports/GoodsAtAgentsModel.h"
#include "store/Ledger.h"

namespace {

// Every visible field of every row of an open query, as the grids show them.
CsvWriter::Table shownFields(const Query& query) {
    CsvWriter::Table table;
    QVector<int> visible;
    // Only fields marked visible enter, and the header and the cells share one index list, so each
    // column keeps its caption.
    for (int f = 0; f < query.fieldCount(); ++f) {
        if (query.fieldInfo(f).visible) {
            visible.append(f);
            table.header.append(query.fieldInfo(f).caption);
        }
    }
    for (int row = 0; row < query.recordCount(); ++row) {
        QStringList cells;
        for (int f : visible)
            cells.append(query.fieldAt(row, f).asString());
        table.rows.append(cells);
    }
    return table;
}

// A table read with a statement, the named fields under the given captions.
CsvWriter::Table selected(const QString& statement, const QStringList& fields, const QStringList& captions) {
    Query query(&Ledger::engine());
    query.setSql(statement);
    query.open();
    CsvWriter::Table table;
    table.header = captions;
    // Each name is looked up once. The cells follow the order of fields, and captions must match
    // it one for one.
    QVector<int> columns;
    for (const QString& name : fields)
        columns.append(query.fieldIndex(name));
    for (int row = 0; row < query.recordCount(); ++row) {
        QStringList cells;
        for (int column : columns)
            cells.append(query.fieldAt(row, column).asString());
        table.rows.append(cells);
    }
    return table;
}

} // namespace

CsvWriter::Table CsvExports::journal(const Query& shown) {
    // A closed query gives a table with neither header nor rows.
    return shown.isOpen() ? shownFields(shown) : CsvWriter::Table();
}

CsvWriter::Table CsvExports::cash(int agentId) {
    // Every cash entry of the agent goes in, whatever its date, ordered by date as BalanceHistory
    // reads them.
    return selected(QStringLiteral("SELECT * FROM kassa WHERE r_id=\"%1\" ORDER BY k_date").arg(agentId),
                    {QStringLiteral("k_date"), QStringLiteral("k_summ"), QStringLiteral("zp")},
                    {QStringLiteral("Дата"), QStringLiteral("Касса"), QStringLiteral("Зарплата")});
}

CsvWriter::Table CsvExports::history() {
    return selected(QStringLiteral("SELECT * FROM info ORDER BY i_date"),
                    {QStringLiteral("i_date"), QStringLiteral("i_summ")},
                    {QStringLiteral("Дата"), QStringLiteral("Общий товар")});
}

CsvWriter::Table CsvExports::goods(const QVector<GoodsAtAgents::Line>& lines) {
    CsvWriter::Table table;
    // The captions and cellText come from the grid model, so each cell holds the same text the
    // grid shows.
    table.header = GoodsAtAgentsModel::captions();
    for (const GoodsAtAgents::Line& line : lines) {
        QStringList cells;
        for (int c = 0; c < GoodsAtAgentsModel::ColumnCount; ++c)
            cells.append(GoodsAtAgentsModel::cellText(line, c));
        table.rows.append(cells);
    }
    return table;
}
