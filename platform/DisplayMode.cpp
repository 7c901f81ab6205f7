/*
 * Gives the screen size, the work area and window frames from the primary screen, or from a
 * process-wide simulated state from simulate() until useReal() resets it. fillWorkArea combines
 * the work area with the frame margins so that the frame, not the inner widget, fills the area.
 * The mode switch runs xrandr only on the xcb platform; while simulating, it counts requests and
 * sets the simulated size when told to succeed.
 */
#include "platform/DisplayMode.h"

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QWidget>

namespace {

struct Simulation {
    bool active = false;
    QSize size;
    bool switchSucceeds = false;
    // Counted only while simulating; simulate() and useReal() reset it to 0.
    int requests = 0;
};

Simulation& simulation() {
    static Simulation s;
    return s;
}

} // namespace

QSize DisplayMode::screenSize() {
    if (simulation().active)
        return simulation().size;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize();
}

QRect DisplayMode::workArea() {
    if (simulation().active)
        return QRect(QPoint(0, 0), simulation().size);
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Before the window manager has framed a window, the frame of another framed window stands in.
QMargins DisplayMode::frameMargins(const QWidget* window) {
    const auto margins = [](const QWidget* w) {
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        // Each side is the distance between the frame edge and the inner edge; a frame left of 0
        // with an inner left of 4 gives a left margin of 4.
        return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                        frame.bottom() - inner.bottom());
    };
    if (window->isVisible() && window->frameGeometry() != window->geometry())
        return margins(window);
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->frameGeometry() != other->geometry())
            return margins(other);
    return {};
}

void DisplayMode::fillWorkArea(QWidget* window, bool fixedSize) {
    const QRect area = workArea();
    const QMargins frame = frameMargins(window);
    // The inner size is the area less the frame: a 1024 by 768 area with margins 4, 24, 4, 4 gives
    // 1016 by 740.
    const QSize inner = area.marginsRemoved(frame).size();
    if (window->size() != inner) {
        if (fixedSize)
            window->setFixedSize(inner);
        else
            window->resize(inner);
    }
    // A window's position is that of its frame.
    if (window->pos() != area.topLeft())
        window->move(area.topLeft());
}

bool DisplayMode::switchTo1024x768() {
    Simulation& s = simulation();
    if (s.active) {
        ++s.requests;
        if (s.switchSucceeds)
            s.size = QSize(1024, 768);
        return s.switchSucceeds;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    QProcess xrandr;
    xrandr.start(QStringLiteral("xrandr"), {QStringLiteral("-s"), QStringLiteral("1024x768")});
    // A run that lasts longer than five seconds, crashes or exits with a nonzero code counts as a
    // failed switch.
    return xrandr.waitForFinished(5000) && xrandr.exitStatus() == QProcess::NormalExit && xrandr.exitCode() == 0;
}

void DisplayMode::simulate(QSize size, bool switchSucceeds) { simulation() = {true, size, switchSucceeds, 0}; }

void DisplayMode::useReal() { simulation() = Simulation(); }

int DisplayMode::switchRequests() { return simulation().requests; }
