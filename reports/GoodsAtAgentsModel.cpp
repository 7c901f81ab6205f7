/*
 * A table model over the lines handed to setLines(). data() and the CSV export both take cell text
 * from cellText(), and the Column enum fixes both the column order and captions().
 */
#include "reports/GoodsAtAgentsModel.h"

#include "platform/NumberText.h"

GoodsAtAgentsModel::GoodsAtAgentsModel(QObject* parent) : QAbstractTableModel(parent) {}

void GoodsAtAgentsModel::setLines(QVector<GoodsAtAgents::Line> lines) {
    // The reset signals make attached views drop and reread every row.
    beginResetModel();
    shown = std::move(lines);
    endResetModel();
}

int GoodsAtAgentsModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: a valid parent has no children.
    return parent.isValid() ? 0 : shown.size();
}

int GoodsAtAgentsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GoodsAtAgentsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown.size() || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return cellText(shown.at(index.row()), index.column());
    // Count and Sum come after Price in the enum, so every numeric column is right-aligned.
    if (role == Qt::TextAlignmentRole && index.column() >= Price)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant GoodsAtAgentsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display captions come from captions(); row headers and other roles fall to
    // the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return captions().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

QStringList GoodsAtAgentsModel::captions() {
    return {QStringLiteral("Назв. товара"), QStringLiteral("Реализатор"), QStringLiteral("Цена"),
            QStringLiteral("Кол-во"), QStringLiteral("Сумма")};
}

QString GoodsAtAgentsModel::cellText(const GoodsAtAgents::Line& line, int column) {
    switch (column) {
    case Article:
        return line.article;
    case Agent:
        return line.agent;
    case Price:
        return NumberText::general(line.price);
    case Count:
        return QString::number(line.count);
    case Sum:
        return NumberText::general(line.sum);
    }
    // A column outside the enum gives empty text.
    return QString();
}
