// Where every article is: every goods line of every agent with the agent's display name, sorted by
// article (in the engine's Russian order, letter case aside) and then by agent (in the order of the
// main window's agent list), and the lines whose article holds a search text, letter case ignored
// as LowerCaseRu ignores it.
#pragma once

#include <QHash>
#include <QString>
#include <QVector>

class GoodsAtAgents {
public:
    struct Line {
        QString article;
        QString agent;
        int agentId = 0;
        double price = 0;
        qint64 count = 0;
        double sum = 0;
    };

    // What the ledger holds of one article, all agents together.
    struct ArticleSummary {
        QString article;
        qint64 count = 0;
        int agents = 0;
        double sum = 0;
    };

    // Reads the goods lines and the agents from the tables.
    void load();
    // The lines whose article holds `search`; every line for an empty search.
    QVector<Line> matching(const QString& search) const;

    // The summary of the article a line holds (letter case aside); an empty one for an unknown article.
    ArticleSummary summaryOf(const QString& article) const;
    // "Блуза шелковая: 15 шт. у 3 реализаторов на 3 748,50 грн."
    static QString summaryText(const ArticleSummary& summary);

    static qint64 totalCount(const QVector<Line>& lines);
    static double totalSum(const QVector<Line>& lines);

private:
    QVector<Line> lines;
    QVector<QString> foldedArticles; // LowerCaseRu of each line's article
    QHash<QString, ArticleSummary> summaries; // by LowerCaseRu of the article
};
