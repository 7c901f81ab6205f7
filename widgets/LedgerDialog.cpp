#include "widgets/LedgerDialog.h"

#include "platform/Application.h"
#include "platform/DisplayMode.h"
#include "platform/Messages.h"
#include "widgets/WindowParts.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace {

// The window that lost the activation to a message box and has not had it back yet. Only one
// box is open at a time, so one window at most waits for its activation to come back.
QPointer<LedgerDialog>& awaitingReturn() {
    static QPointer<LedgerDialog> window;
    return window;
}

// Once the activation goes anywhere else than to a box or back to the waiting window, the next
// activation of that window is a new one.
void forgetReturnWhenFocusMovesOn(QWindow* focused) {
    LedgerDialog* waiting = awaitingReturn();
    if (!waiting || !focused || Messages::isOpen())
        return;
    if (focused != waiting->windowHandle())
        awaitingReturn() = nullptr;
}

} // namespace

LedgerDialog::LedgerDialog(QWidget* parent) : QDialog(parent) {
    WindowParts::useDialogFrame(this);
    static const bool watching = [] {
        if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &QGuiApplication::focusWindowChanged, app, forgetReturnWhenFocusMovesOn);
        return true;
    }();
    Q_UNUSED(watching);
}

LedgerDialog::~LedgerDialog() = default;

void LedgerDialog::centreOnDesktop(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    if (frame != window->geometry()) {
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
        return;
    }
    // Not framed yet: the position given is where the inside will stand.
    const QMargins margins = DisplayMode::frameMargins(window);
    frame = frame.marginsAdded(margins);
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft() + QPoint(margins.left(), margins.top()));
}

bool LedgerDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate && Messages::isOpen()) {
        awaitingReturn() = this;
    } else if (e->type() == QEvent::WindowActivate) {
        const bool returning = awaitingReturn() == this && !Messages::isOpen();
        if (!Messages::isOpen())
            awaitingReturn() = nullptr;
        if (!returning)
            Application::runHandler([this] { FormActivate(); });
    }
    return QDialog::event(e);
}

void LedgerDialog::watchButtonsAndDatePickers() {
    for (QWidget* child : findChildren<QWidget*>()) {
        if (qobject_cast<QDateTimeEdit*>(child) || qobject_cast<QPushButton*>(child)) {
            child->removeEventFilter(this);
            child->installEventFilter(this);
        }
    }
}

bool LedgerDialog::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, e);
    const auto* key = static_cast<QKeyEvent*>(e);
    // The key reached the button itself, so the button has the focus.
    if (auto* button = qobject_cast<QPushButton*>(watched)) {
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier &&
            button->isEnabled()) {
            button->click();
            return true;
        }
    } else if (qobject_cast<QDateTimeEdit*>(watched)) {
        const bool plain = key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::ShiftModifier;
        if (plain && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            focusNextPrevChild(key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void LedgerDialog::showEvent(QShowEvent* e) {
    watchButtonsAndDatePickers();
    centreOnDesktop(this);
    QDialog::showEvent(e);
}

void LedgerDialog::hideEvent(QHideEvent* e) {
    if (awaitingReturn() == this)
        awaitingReturn() = nullptr;
    QDialog::hideEvent(e);
}
