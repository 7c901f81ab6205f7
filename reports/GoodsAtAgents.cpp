/*
 * load() reads the agents, the distinct articles and every goods line, and sorts the lines by
 * article group, agent rank and table row. One pass then builds the line list, each line's folded
 * article and the per-article summaries. matching() and summaryOf() only read what load() built,
 * so load() must run first; the totals work on any list of lines passed to them.
 */
#include "reports/GoodsAtAgents.h"

#include "platform/engine/Query.h"
#include "reports/ReportHtml.h"
#include "store/Ledger.h"
#include "store/procedures.h"

#include <QHash>

#include <algorithm>

namespace {

// tableOrder breaks the last ties, so lines with equal keys keep the table's order even though
// std::sort is not stable.
struct Ranked {
    GoodsAtAgents::Line line;
    int articleGroup; // lines whose articles the engine's order takes as equal share a group
    int agentRank;
    int tableOrder;
};

} // namespace

void GoodsAtAgents::load() {
    // Agents in the order of the main window's agent list.
    QHash<int, int> agentRank;
    QHash<int, QString> agentName;
    Query agents(&Ledger::engine());
    agents.setSql(QStringLiteral("SELECT * FROM realizators ORDER BY r_fam"));
    agents.open();
    for (agents.first(); !agents.eof(); agents.next()) {
        const int id = int(agents.fieldByName(QStringLiteral("r_id")).asInteger());
        agentRank.insert(id, agentRank.size());
        agentName.insert(id, agents.fieldByName(QStringLiteral("r_fam")).asString() + QLatin1Char(' ') +
                                 agents.fieldByName(QStringLiteral("r_name")).asString() + QLatin1Char(' ') +
                                 agents.fieldByName(QStringLiteral("r_otch")).asString());
    }

    // The articles in the engine's order, each once; lines whose articles that order takes as equal
    // (letter case aside) share a group. Sorting the few articles, not the many lines, keeps a large
    // ledger's window quick.
    QHash<QString, int> articleGroup;
    Query articles(&Ledger::engine());
    articles.setSql(QStringLiteral("SELECT DISTINCT t_name FROM tovar ORDER BY t_name"));
    articles.open();
    const int articleName = articles.fieldIndex(QStringLiteral("t_name"));
    // Consecutive articles with the same LowerCaseRu key share a group: Блуза, блуза, Брюки give
    // groups 0, 0, 1.
    int group = -1;
    QString groupKey;
    for (int row = 0; row < articles.recordCount(); ++row) {
        const QString article = articles.fieldAt(row, articleName).asString();
        const QString key = LowerCaseRu(article);
        if (group < 0 || key != groupKey) {
            ++group;
            groupKey = key;
        }
        articleGroup.insert(article, group);
    }

    Query goods(&Ledger::engine());
    goods.setSql(QStringLiteral("SELECT * FROM tovar"));
    goods.open();
    const int name = goods.fieldIndex(QStringLiteral("t_name"));
    const int id = goods.fieldIndex(QStringLiteral("r_id"));
    const int price = goods.fieldIndex(QStringLiteral("t_price"));
    const int count = goods.fieldIndex(QStringLiteral("t_col"));
    const int summ = goods.fieldIndex(QStringLiteral("t_summ"));
    std::vector<Ranked> ranked;
    ranked.reserve(size_t(goods.recordCount()));
    for (int row = 0; row < goods.recordCount(); ++row) {
        Line line;
        line.article = goods.fieldAt(row, name).asString();
        line.agentId = int(goods.fieldAt(row, id).asInteger());
        line.agent = agentName.value(line.agentId);
        line.price = goods.fieldAt(row, price).asFloat();
        line.count = goods.fieldAt(row, count).asInteger();
        line.sum = goods.fieldAt(row, summ).asFloat();
        // An article missing from the distinct query falls to group 0.
        const int lineGroup = articleGroup.value(line.article);
        // An agent absent from realizators ranks after every listed agent and keeps an empty name.
        const int lineAgentRank = agentRank.value(line.agentId, int(agentRank.size()));
        ranked.push_back({std::move(line), lineGroup, lineAgentRank, row});
    }
    std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        if (a.articleGroup != b.articleGroup)
            return a.articleGroup < b.articleGroup;
        if (a.agentRank != b.agentRank)
            return a.agentRank < b.agentRank;
        return a.tableOrder < b.tableOrder;
    });
    // load() can run again, because the old lines and summaries are cleared first.
    lines.clear();
    foldedArticles.clear();
    summaries.clear();
    lines.reserve(int(ranked.size()));
    foldedArticles.reserve(int(ranked.size()));
    int lastAgent = -1;
    int lastGroup = -1;
    QString folded;
    ArticleSummary* current = nullptr;
    for (const Ranked& r : ranked) {
        lines.append(r.line);
        // folded is recomputed only when the group changes, so every line of a group shares the
        // first line's folded text and summary.
        if (r.articleGroup != lastGroup) {
            folded = LowerCaseRu(r.line.article);
            // current is taken again after each insertion, since an insertion may move the hash's
            // entries.
            current = &summaries[folded];
            lastGroup = r.articleGroup;
        }
        foldedArticles.append(folded);
        ArticleSummary& summary = *current;
        // An empty article marks a summary met for the first time. It takes that line's spelling
        // and restarts the agent count.
        if (summary.article.isEmpty()) {
            summary.article = r.line.article;
            lastAgent = -1;
        }
        summary.count += r.line.count;
        summary.sum += r.line.sum;
        // Lines of one article come agent by agent: an agent is counted once.
        if (r.line.agentId != lastAgent)
            ++summary.agents;
        // A second line of the same agent adds nothing to agents: lines of agents 7, 7, 4 count 2.
        lastAgent = r.line.agentId;
    }
}

GoodsAtAgents::ArticleSummary GoodsAtAgents::summaryOf(const QString& article) const {
    // The asked article is folded to the key load() used; an unknown article gives a default
    // summary with empty text and zero figures.
    return summaries.value(LowerCaseRu(article));
}

QString GoodsAtAgents::summaryText(const ArticleSummary& s) {
    // 1, 21 and 101 take реализатора; 11, 111 and every other count take реализаторов.
    const qint64 lastTwo = s.agents % 100;
    const bool one = s.agents % 10 == 1 && lastTwo != 11;
    return QStringLiteral("%1: %2 шт. у %3 %4 на %5")
        .arg(s.article, QString::number(s.count), QString::number(s.agents),
             one ? QStringLiteral("реализатора") : QStringLiteral("реализаторов"), ReportHtml::money(s.sum));
}

QVector<GoodsAtAgents::Line> GoodsAtAgents::matching(const QString& search) const {
    if (search.isEmpty())
        return lines;
    // Both sides are folded with LowerCaseRu, so this is a substring test that ignores case as
    // LowerCaseRu does. The lines keep their order.
    const QString wanted = LowerCaseRu(search);
    QVector<Line> out;
    for (int i = 0; i < lines.size(); ++i) {
        if (foldedArticles.at(i).contains(wanted))
            out.append(lines.at(i));
    }
    return out;
}

// Sums whatever list is passed, such as the filtered lines rather than every loaded one.
qint64 GoodsAtAgents::totalCount(const QVector<Line>& lines) {
    qint64 total = 0;
    for (const Line& line : lines)
        total += line.count;
    return total;
}

double GoodsAtAgents::totalSum(const QVector<Line>& lines) {
    double total = 0;
    for (const Line& line : lines)
        total += line.sum;
    return total;
}
