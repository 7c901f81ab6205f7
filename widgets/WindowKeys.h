// The keys every window of the program treats alike: Enter on a focused button presses that button
// (so Enter on "Выход" or "Отмена" leaves without saving), Enter elsewhere is left to the window's
// default button, and Tab leaves a date picker for the next control instead of stepping through its
// day, month and year, so a picker is one Tab stop.
#pragma once

#include <QObject>

class QWidget;

class WindowKeys : public QObject {
    Q_OBJECT
public:
    // Watches the buttons and date pickers the window holds now; called again, it also watches
    // those added since.
    static void watch(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit WindowKeys(QWidget* window);

    QWidget* window;
};
