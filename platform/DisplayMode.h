// The display: the screen size, and the switch of the display mode to 1024 by 768 (through xrandr
// where an X server offers it; reported as failed otherwise). Tests set the size and the outcome.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

class DisplayMode {
public:
    static QSize screenSize();
    // The part of the screen the window manager leaves to windows (all of it where there are no
    // panels, and the whole simulated screen in tests).
    static QRect workArea();
    // The frame the window manager puts around a window, as far as it is known yet.
    static QMargins frameMargins(const QWidget* window);
    // Makes a window's frame fill the work area; a fixed window keeps that size.
    static void fillWorkArea(QWidget* window, bool fixedSize);
    // True when the mode was switched.
    static bool switchTo1024x768();

    static void simulate(QSize size, bool switchSucceeds);
    static void useReal();
    // How many switches were asked for since the last simulate().
    static int switchRequests();
};
