#include "store/TotalGoodsHistory.h"

#include "platform/RegionalSettings.h"
#include "store/Ledger.h"
#include "store/procedures.h"

#include <QDate>

namespace {

// Each statement starts from a closed query with an empty text.
void setStatement(Query& query, const QString& statement) {
    query.close();
    query.clearSql();
    query.setSql(statement);
}

void openStatement(Query& query, const QString& statement) {
    setStatement(query, statement);
    query.open();
}

void execStatement(Query& query, const QString& statement) {
    setStatement(query, statement);
    query.execSql();
}

// The days whose rows are read first to tell whether the history holds two rows or more.
constexpr int kRecentDays = 31;

// Whether the history holds two rows or more (one row per day). A ledger in daily use answers it from
// the rows of the last month, without reading the whole history; only where fewer than two lie there
// is the whole history read, since the rows may be older.
bool holdsTwoRowsOrMore(Query& query, const QDate& today) {
    openStatement(query, QStringLiteral("SELECT * FROM info WHERE i_date BETWEEN \"%1\" AND \"%2\"")
                             .arg(RegionalSettings::formatDate(today.addDays(-kRecentDays)),
                                  RegionalSettings::formatDate(today)));
    if (query.recordCount() >= 2)
        return true;
    openStatement(query, QStringLiteral("SELECT * FROM info"));
    return query.recordCount() >= 2;
}

// The chart follows the history only when it already had a line to draw; otherwise it goes blank
// until it is opened again. A chart window not made yet reads the history when it is.
std::function<void(bool)>& historyChart() {
    static std::function<void(bool)> follow;
    return follow;
}

void keepChartInStep(bool hadALine) {
    if (historyChart())
        historyChart()(hadALine);
}

} // namespace

void SetHistoryChart(std::function<void(bool)> follow) { historyChart() = std::move(follow); }

void UpdateTotalGoodsHistory() {
    // A query of its own, so the work query of the operation that called it keeps its rows.
    Query query(&Ledger::engine());

    // The date is read once, so that an update running across midnight counts, looks up and writes
    // one day.
    const QDate day = QDate::currentDate();
    const QString today = RegionalSettings::formatDate(day);
    keepChartInStep(holdsTwoRowsOrMore(query, day));

    openStatement(query, QStringLiteral("SELECT SUM(t_summ) FROM tovar"));
    const QString total = StatementNumber(query.fieldByName(QStringLiteral("SUM OF t_summ")).asFloat());

    openStatement(query, QStringLiteral("SELECT * FROM info WHERE i_date=\"%1\"").arg(today));
    if (query.recordCount() <= 0)
        execStatement(query, QStringLiteral("INSERT INTO info VALUES(\"%1\",\"%2\")").arg(today, total));
    else
        execStatement(query,
                      QStringLiteral("UPDATE info SET i_summ=\"%1\" WHERE i_date=\"%2\"").arg(total, today));
    query.close();
}
