/*
 * A base dialog that takes the program's dialog frame, centres itself on the screen's available
 * area each time it is shown, and runs FormActivate through Application::runHandler on activation.
 */
#include "store/LedgerDialog.h"

#include "platform/Application.h"
#include "platform/Messages.h"
#include "store/WindowParts.h"

#include <QEvent>
#include <QScreen>

LedgerDialog::LedgerDialog(QWidget* parent) : QDialog(parent) { WindowParts::useDialogFrame(this); }

void LedgerDialog::centreOnDesktop(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

bool LedgerDialog::event(QEvent* e) {
    // Losing focus while a message box is open marks the next activation as a return from it,
    // which is skipped; hiding clears the mark, so the next show runs FormActivate.
    if (e->type() == QEvent::WindowDeactivate && Messages::isOpen()) {
        returningFromBox = true;
    } else if (e->type() == QEvent::WindowActivate) {
        if (returningFromBox)
            returningFromBox = false;
        else
            Application::runHandler([this] { FormActivate(); });
    }
    return QDialog::event(e);
}

void LedgerDialog::showEvent(QShowEvent* e) {
    centreOnDesktop(this);
    QDialog::showEvent(e);
}

void LedgerDialog::hideEvent(QHideEvent* e) {
    returningFromBox = false;
    QDialog::hideEvent(e);
}
