// A secondary window of the ledger: centred on the desktop each time it is shown, and set up again
// (FormActivate) each time it becomes the active window, except when it only gets the activation
// back from one of the program's message boxes, which would throw away what the user typed.
#pragma once

#include <QDialog>

class LedgerDialog : public QDialog {
    Q_OBJECT
public:
    // A fixed dialog frame with title and close button, kept on top, never modal.
    explicit LedgerDialog(QWidget* parent = nullptr);
    ~LedgerDialog() override;

    virtual void FormActivate() = 0;

    // Moves the window's frame to the centre of its screen's available area. Before the window
    // manager has framed the window once, its frame is taken to be as wide as the frames around
    // the program's other windows, so it is centred without a window manager's help too.
    static void centreOnDesktop(QWidget* window);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Enter on a focused button presses that button ("Выход" closes), Enter elsewhere the default
    // button; Tab leaves a date picker for the next control instead of stepping through its day,
    // month and year.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchButtonsAndDatePickers();
};
