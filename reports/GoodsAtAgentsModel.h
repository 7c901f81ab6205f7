// The grid of the window "Товар у реализаторов": one row per goods line shown, the columns article,
// agent, price, count and sum, numbers as the program shows them.
#pragma once

#include "reports/GoodsAtAgents.h"

#include <QAbstractTableModel>

class GoodsAtAgentsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Article, Agent, Price, Count, Sum, ColumnCount };

    explicit GoodsAtAgentsModel(QObject* parent = nullptr);

    void setLines(QVector<GoodsAtAgents::Line> lines);
    const QVector<GoodsAtAgents::Line>& lines() const { return shown; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static QStringList captions();
    // The text of a cell as the grid and the exported file show it.
    static QString cellText(const GoodsAtAgents::Line& line, int column);

private:
    QVector<GoodsAtAgents::Line> shown;
};
