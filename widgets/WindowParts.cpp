/*
 * Builds the standard controls of the program's windows, giving each the object name it is passed.
 * Each factory returns a new widget owned by the given parent, while useDialogFrame sets the flags
 * of an existing dialog. The data grid brings in RowColourDelegate for painting and GridColumns
 * for column widths.
 */
#include "widgets/WindowParts.h"

#include "widgets/GridColumns.h"
#include "widgets/RowColourDelegate.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

void WindowParts::useDialogFrame(QDialog* window) {
    // These flags replace all earlier ones, so the dialog gets exactly this frame. setWindowFlags
    // hides a visible widget, so this belongs before the first show.
    window->setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window->setModal(false);
}

QLabel* WindowParts::label(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

QLabel* WindowParts::boldLabel(QWidget* parent, const char* name, const QString& text) {
    QLabel* bold = label(parent, name, text);
    QFont font = bold->font();
    font.setBold(true);
    bold->setFont(font);
    return bold;
}

QLineEdit* WindowParts::shownValue(QWidget* parent, const char* name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    // While disabled, the box takes no focus or edits and Tab skips it.
    box->setEnabled(false);
    return box;
}

QPushButton* WindowParts::button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // With auto-default off, the button does not become the default when it gets the focus in a
    // dialog, so Enter still reaches the confirm button.
    b->setAutoDefault(false);
    return b;
}

QPushButton* WindowParts::confirmButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    // As the default button, it is pressed by Enter anywhere in the dialog once enabled. It starts
    // disabled, so Enter does nothing until it is enabled.
    b->setDefault(true);
    b->setEnabled(false);
    return b;
}

QTimer* WindowParts::enablingTimer(QObject* parent) {
    auto* timer = new QTimer(parent);
    timer->setObjectName(QStringLiteral("Timer1"));
    // The timer is only set to 100 ms here and not started; the owner starts it.
    timer->setInterval(100);
    return timer;
}

QTableView* WindowParts::dataGrid(QWidget* parent, const char* name) {
    auto* view = new QTableView(parent);
    view->setObjectName(QLatin1String(name));
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // One Tab stop: Tab leaves the grid for the next control instead of walking its cells.
    view->setTabKeyNavigation(false);
    // Rows are fixed at 18 pixels and the marker column at 12, and the user can resize neither.
    view->verticalHeader()->setDefaultSectionSize(18);
    view->verticalHeader()->setFixedWidth(12);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The delegate is parented to the view, so it is deleted with the grid.
    view->setItemDelegate(new RowColourDelegate(view));
    GridColumns::keepFitted(view);
    return view;
}
