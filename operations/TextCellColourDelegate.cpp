/*
 * Paints table cells in row colours from the colour scheme: each cell's background and text colour
 * follow its row, whether that row holds the view's current index and whether the view has focus,
 * so the whole current row is marked, not only the current cell.
 */
#include "operations/TextCellColourDelegate.h"

#include "store/ColourScheme.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

TextCellColourDelegate::TextCellColourDelegate(QAbstractItemView* v) : QStyledItemDelegate(v), view(v) {
    // The title row keeps the system's look: Qt would set the titles in bold whenever a row is current.
    if (auto* table = qobject_cast<QTableView*>(v))
        table->horizontalHeader()->setHighlightSections(false);
}

void TextCellColourDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QModelIndex current = view->currentIndex();
    const bool inCurrentRow = current.isValid() && current.row() == index.row();
    // Rows are passed counted from 1, so the view's row 0 goes in as 1; the style's own selection
    // drawing is never used.
    const RowColours colours = ColourScheme::rowColours(index.row() + 1, inCurrentRow, view->hasFocus());
    painter->fillRect(option.rect, colours.background);
    painter->save();
    painter->setPen(colours.text);
    painter->setFont(option.font);
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    painter->restore();
}
