// The one base of the program's secondary windows, where every window rule is written once: a fixed
// dialog frame kept on top and never modal, centred on the desktop each time it is shown, set up
// again (FormActivate) each time it becomes the active window, except when it only gets the
// activation back from one of the program's message boxes or from a dialog one of its controls
// opened (a colour box's colour dialog), which would throw away what the user typed. Enter on a
// focused button presses that button, Enter elsewhere the default button, Esc the cancel button
// (reject), and a date picker is one Tab stop (WindowKeys).
#pragma once

#include <QDialog>

class LedgerDialog : public QDialog {
    Q_OBJECT
public:
    // A fixed dialog frame with title and close button, kept on top, never modal.
    explicit LedgerDialog(QWidget* parent = nullptr);
    ~LedgerDialog() override;

    // The window's set-up on activation; a window without one shows what it holds.
    virtual void FormActivate() {}

    // Moves the window's frame to the centre of its screen's available area. Before the window
    // manager has framed the window once, its frame is taken to be as wide as the frames around
    // the program's other windows, so it is centred without a window manager's help too.
    static void centreOnDesktop(QWidget* window);

    // How every command shows its window: restored when the user had minimised it, raised above
    // the program's other windows and made the active window.
    static void bringToFront(QWidget* window);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Centred again at the first activation after a showing: only then has the window manager framed
    // and placed the window, so the frame it really has is known (on a busy desktop the placement
    // made before the window was mapped may not be the one it keeps).
    bool centreWhenActive = false;
};
