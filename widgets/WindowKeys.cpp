/*
 * Catches key presses on a window's push buttons and date-time edits through one event filter
 * object that the window owns. watch creates the filter once per window, finds it again later as a
 * direct child, and installs it on each matching descendant. Removing it before installing keeps a
 * repeated call from filtering a widget twice. Enter clicks the focused button, and Tab or
 * Shift+Tab on a date edit is resent to the window as a plain focus step.
 */
#include "widgets/WindowKeys.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

// Keypad Enter counts too: only the keypad modifier is ignored, so Ctrl+Enter or Shift+Enter is
// left alone.
bool isEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Shift+Tab can arrive as Backtab, with or without Shift, or as Tab with Shift; each form counts,
// and any other modifier does not.
bool isTab(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) ||
           (key->key() == Qt::Key_Backtab && (key->modifiers() & ~Qt::ShiftModifier) == Qt::NoModifier) ||
           (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ShiftModifier);
}

} // namespace

WindowKeys::WindowKeys(QWidget* window) : QObject(window), window(window) {
    setObjectName(QStringLiteral("WindowKeys"));
}

void WindowKeys::watch(QWidget* window) {
    auto* keys = window->findChild<WindowKeys*>(QString(), Qt::FindDirectChildrenOnly);
    if (!keys)
        keys = new WindowKeys(window);
    for (QWidget* child : window->findChildren<QWidget*>()) {
        if (qobject_cast<QDateTimeEdit*>(child) || qobject_cast<QPushButton*>(child)) {
            child->removeEventFilter(keys);
            child->installEventFilter(keys);
        }
    }
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(e);
    // The key reached the button itself, so the button has the focus.
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        // A disabled button lets the key pass on unhandled.
        if (isEnter(key) && button->isEnabled()) {
            button->click();
            return true;
        }
    } else if (qobject_cast<QDateTimeEdit*>(watched) && isTab(key)) {
        // The window steps the focus as it does for Tab anywhere else.
        const bool forward = key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier;
        // The step is rebuilt as plain Tab or as Backtab with Shift, so the window moves the focus
        // as usual instead of the edit stepping between its sections.
        QKeyEvent step(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                       forward ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::sendEvent(window, &step);
        return true;
    }
    return false;
}
