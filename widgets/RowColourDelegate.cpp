#include "widgets/RowColourDelegate.h"

#include "store/ColourScheme.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

RowColourDelegate::RowColourDelegate(QAbstractItemView* v) : QStyledItemDelegate(v), view(v) {
    // The title row and the row markers keep the system's look: Qt would set the titles in bold
    // whenever the grid has a current row.
    if (auto* table = qobject_cast<QTableView*>(v)) {
        table->horizontalHeader()->setHighlightSections(false);
        table->verticalHeader()->setHighlightSections(false);
    }
}

void RowColourDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool current = view->currentIndex().isValid() && view->currentIndex().row() == index.row();
    const RowColours colours = ColourScheme::rowColours(index.row() + 1, current, view->hasFocus());
    painter->fillRect(option.rect, colours.background);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    const Qt::Alignment align = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : (Qt::AlignLeft | Qt::AlignVCenter);
    painter->save();
    painter->setPen(colours.text);
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 0, -2, 0), int(align), text);
    painter->restore();
}
