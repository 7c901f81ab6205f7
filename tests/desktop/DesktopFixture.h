// A real desktop for the programs' windows: Xvfb with the openbox window manager, the real programs
// started as processes on a fresh program folder, input sent as X events (xdotool), and what the X
// server knows about the windows (stacking, activation, frames, work area) read back with xprop and
// xwininfo. What the tables hold is read from their files with sqlite3. A scenario derives from this
// fixture, starts a desktop of the screen size it needs and works as a user would.
#pragma once

#include <QColor>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& out, const QString& text) { return out << text.toStdString(); }

class DesktopFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Xvfb of that size with openbox managing it; returns when the window manager is up.
    void startDesktop(QSize screen);
    // A fresh program folder: the program, its helpers, the empty tables and the default settings,
    // with the salary set or not.
    void layDownProgramFolder(bool salarySet = true);
    // Zelmar.exe of the program folder, started there.
    void startZelmar();
    // Any program, started in a working folder on the desktop.
    void startProgram(const QString& program, const QString& workingFolder);
    // Waits for the started program to end; its exit code, or -1 when it is still running.
    int waitForEnd();

    // --- what the X server knows -------------------------------------------------------------
    // The managed windows, bottom to top.
    QStringList stacking() const;
    QString activeWindow() const;
    QString title(const QString& window) const;
    // The window's title is the wanted one (followed or not by the application's name).
    bool titled(const QString& window, const QString& wanted) const;
    // The window the given one is a transient of ("" when none).
    QString transientFor(const QString& window) const;
    // Whether the window manager offers the action (_NET_WM_ACTION_MAXIMIZE_HORZ and so on).
    bool allows(const QString& window, const QString& action) const;
    QRect workArea() const;
    // Inside of the window and its frame, in screen co-ordinates.
    QRect innerGeometry(const QString& window) const;
    QRect frameGeometry(const QString& window) const;
    // The window manager has minimised (iconified) the window.
    bool minimised(const QString& window) const;
    // The uppermost managed window of that title ("" when none).
    QString windowTitled(const QString& title) const;

    // Waits (polling the X server) until the condition holds; false at the deadline.
    bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 15000) const;
    // Waits until a window of that title is the active window; its id, or "" at the deadline.
    QString waitForActive(const QString& title, int timeoutMs = 15000) const;
    // Waits until no managed window has that title.
    bool waitForGone(const QString& title, int timeoutMs = 15000) const;
    // Waits for a message box of the program raised by the window `owner` and checks what the user
    // must see: the box is the active window (it takes the keys) and stands above its window.
    // Its id, or "" when it did not come up so.
    QString waitForBoxOver(const QString& owner, const QString& caption = QStringLiteral("Зелмар")) const;
    // True when window `upper` stands above window `lower`.
    bool standsAbove(const QString& upper, const QString& lower) const;
    // The main window of the started program, once it is the active window.
    QString waitForMainWindow() const;

    // --- input as a user gives it -------------------------------------------------------------
    // Key presses through the X server, xdotool names ("Tab", "Return", "shift+Tab", "alt+F4").
    void keys(const QStringList& names) const;
    void key(const QString& name) const { keys({name}); }
    void type(const QString& text) const;
    // Minimises a window as its frame's button does.
    void minimise(const QString& window) const;
    // Opens a command of the main window's menu with the keyboard: Alt, then the menu and item
    // by their positions (from 0).
    void menuCommand(int menu, int item) const;

    // --- what the user sees and what the files hold ------------------------------------------
    // The whole screen saved as <name>.png in the lane's picture folder.
    QString screenshot(const QString& name) const;
    // How many pixels of a saved picture, inside an area of the screen, have exactly that colour.
    static int pixelsOfColour(const QString& png, const QRect& area, const QColor& colour);
    // The window's frame stands in the middle of the work area (to a pixel or two).
    bool centred(const QString& window) const;
    // Rows of a statement on one table file, fields joined by '|'.
    QStringList tableRows(const QString& table, const QString& sql) const;
    // Writes into a table file before the program starts (a statement of sqlite3).
    void writeTable(const QString& table, const QString& sql) const;
    // Two agents, Petrov (id 21) holding 20 loaves at 4 and Sidorenko (id 22) holding nothing.
    void seedTwoAgents() const;
    // A key of the settings file (Windows-1251).
    QString setting(const QString& section, const QString& key) const;
    // Gives a key of the settings file another value before the program starts (a plain ASCII
    // value; the key's name is unique in the file).
    void setSettingBeforeStart(const QString& key, const QString& value) const;

    // Runs an X tool on the desktop; its standard output.
    QString x(const QString& program, const QStringList& arguments) const;

    QString folder; // the program folder, ends in '/'
    QString home;   // HOME of the programs started here
    QString display;
    QSize screenSize;

private:
    void stopProcess(std::unique_ptr<QProcess>& process);
    QProcessEnvironment environment() const;

    QTemporaryDir dir;
    std::unique_ptr<QProcess> xvfb;
    std::unique_ptr<QProcess> openbox;
    std::unique_ptr<QProcess> program;
};
