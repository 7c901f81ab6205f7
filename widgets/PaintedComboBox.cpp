/*
 * Draws a non-editable drop-down box and its open list by hand, so the selected entry fills with
 * the scheme's colour 3 and every other entry with the palette's base colour. The delegate paints
 * each row of the open list. paintEvent has the style draw the closed box with its text removed,
 * then refills the edit field and writes the current text itself, treating keyboard focus as
 * selection.
 */
#include "widgets/PaintedComboBox.h"

#include "store/ColourScheme.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// Paints one entry of the open list by the list colour rule.
class ListColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // An entry counts as selected when the view marks it so. The fill covers the whole row before
    // the text is drawn, and save/restore keeps this row's pen and font from reaching the next
    // row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, selected ? ColourScheme::colour(3) : option.palette.color(QPalette::Base));
        painter->save();
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Every list row is 16 pixels tall whatever the style proposes; only the width from the
        // base hint is kept.
        size.setHeight(16);
        return size;
    }
};

} // namespace

PaintedComboBox::PaintedComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setItemDelegate(new ListColourDelegate(this));
}

void PaintedComboBox::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With the text cleared, the style draws the frame and arrow without its own label, so the
    // text is not drawn twice in different colours.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // No entry, nothing for the rule to draw: an empty list keeps the box's own face, focus or not.
    if (currentIndex() < 0)
        return;
    // Only the edit-field part is refilled, so the drop-down arrow stays as the style drew it.
    const QRect face = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const bool selected = hasFocus();
    painter.fillRect(face, selected ? ColourScheme::colour(3) : palette().color(QPalette::Base));
    painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter.drawText(face.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, currentText());
}
