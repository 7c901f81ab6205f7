#include "widgets/LedgerDialog.h"

#include "platform/Application.h"
#include "platform/DisplayMode.h"
#include "platform/Messages.h"
#include "widgets/WindowKeys.h"
#include "widgets/WindowParts.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWindow>

namespace {

// The window that lost the activation to a message box or to a dialog one of its controls opened,
// and has not had it back yet. Only one such window is in front at a time, so one window at most waits.
QPointer<LedgerDialog>& awaitingReturn() {
    static QPointer<LedgerDialog> window;
    return window;
}

// A modal dialog that one of the window's controls opened (a colour box's colour dialog): the user
// is still at work in the window. A dialog the window itself opens (a file dialog) counts as another
// window, as it always has.
bool openedByAControlOf(const QWidget* dialog, const QWidget* window) {
    if (!dialog || !dialog->isModal())
        return false;
    const QWidget* opener = dialog->parentWidget();
    return opener && opener != window && opener->window() == window;
}

QWidget* widgetOf(const QWindow* window) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            return w;
    return nullptr;
}

// Once the activation goes anywhere else than to a box, to a dialog a control of the waiting window
// opened or back to the waiting window, the next activation of that dialog is a new one.
void forgetReturnWhenFocusMovesOn(QWindow* focused) {
    LedgerDialog* waiting = awaitingReturn();
    if (!waiting || !focused || Messages::isOpen())
        return;
    if (focused != waiting->windowHandle() && !openedByAControlOf(widgetOf(focused), waiting))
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
    // Not framed yet: the position given is where the inside will stand. A window without a frame
    // gets none.
    const QMargins margins = window->windowFlags().testFlag(Qt::FramelessWindowHint)
                                 ? QMargins()
                                 : DisplayMode::frameMargins(window);
    frame = frame.marginsAdded(margins);
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft() + QPoint(margins.left(), margins.top()));
}

void LedgerDialog::bringToFront(QWidget* window) {
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

bool LedgerDialog::event(QEvent* e) {
    if (e->type() == QEvent::WindowDeactivate &&
        (Messages::isOpen() || openedByAControlOf(QApplication::activeModalWidget(), this))) {
        awaitingReturn() = this;
    } else if (e->type() == QEvent::WindowActivate) {
        if (centreWhenActive) {
            centreWhenActive = false;
            if (!isMaximized() && !isFullScreen())
                centreOnDesktop(this);
        }
        const bool returning = awaitingReturn() == this && !Messages::isOpen();
        if (!Messages::isOpen())
            awaitingReturn() = nullptr;
        if (!returning)
            Application::runHandler([this] { FormActivate(); });
    }
    return QDialog::event(e);
}

void LedgerDialog::showEvent(QShowEvent* e) {
    WindowKeys::watch(this);
    // A window the user has maximised (the chart) stays where the window manager put it.
    if (!isMaximized() && !isFullScreen()) {
        centreOnDesktop(this);
        centreWhenActive = true;
    }
    QDialog::showEvent(e);
}

void LedgerDialog::hideEvent(QHideEvent* e) {
    centreWhenActive = false;
    if (awaitingReturn() == this)
        awaitingReturn() = nullptr;
    QDialog::hideEvent(e);
}
