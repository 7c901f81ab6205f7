/*
 * Runs the program under test on a private X server and reads the screen back. SetUp makes the
 * program folder and a home in a temporary folder; startDesktop starts Xvfb and openbox,
 * layDownProgramFolder copies the program and its data in, and startZelmar runs it with an
 * environment bound to that display and home. Every other query runs an X tool (xprop, xwininfo,
 * xdotool, import) through x(), parses its text, and polls with waitUntil until a window appears,
 * takes the focus or goes. Window ids are brought to one hex form by canonicalId so that answers
 * from different tools compare, and tables and Zelmar.ini are read and changed directly on disk.
 * TearDown keeps a screenshot of a failure, then stops the program, the window manager and the
 * server in that order.
 */
#include "tests/desktop/DesktopFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>

#include <cstdlib>

namespace {

// Pause between checks in waitUntil; each check runs at least one external tool, so every wait
// advances in steps of at least this size.
constexpr int kPollMs = 50;

// The values after "name(TYPE) = " (numbers, atoms) or "name(WINDOW): window id # " in xprop's answer.
QStringList propertyValues(const QString& answer) {
    // The text after '=' or, for WINDOW answers, after '#' is split at commas:
    // "_NET_WORKAREA(CARDINAL) = 0, 0, 1280, 1024" gives {"0","0","1280","1024"}; an answer with
    // neither sign, such as an unset property, gives an empty list.
    int equals = answer.indexOf(QLatin1Char('='));
    if (equals < 0)
        equals = answer.indexOf(QLatin1Char('#'));
    if (equals < 0)
        return {};
    QStringList values;
    for (const QString& part : answer.mid(equals + 1).split(QLatin1Char(','), Qt::SkipEmptyParts))
        values << part.trimmed();
    return values;
}

// Window ids compared as numbers: xprop writes 0x1a00003, xdotool 27262979.
QString canonicalId(const QString& id) {
    bool ok = false;
    // A "0x" value is read as hex, any other as decimal, and both are written back as lowercase
    // hex without leading zeros: "27262979" and "0x01a00003" both become "0x1a00003". An
    // unreadable value gives an empty string, which callers drop or treat as no window.
    const qulonglong value = id.startsWith(QLatin1String("0x")) ? id.mid(2).toULongLong(&ok, 16) : id.toULongLong(&ok);
    return ok ? QStringLiteral("0x%1").arg(value, 0, 16) : QString();
}

QString quotedText(const QString& answer) {
    // The text between the first and the last quote, as in _NET_WM_NAME(UTF8_STRING) = "Зелмар";
    // without such a pair the title is empty.
    const int first = answer.indexOf(QLatin1Char('"'));
    const int last = answer.lastIndexOf(QLatin1Char('"'));
    if (first < 0 || last <= first)
        return QString();
    // xprop writes a quote inside the text as \" and a backslash as \\.
    QString text;
    const QString quoted = answer.mid(first + 1, last - first - 1);
    for (int i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == QLatin1Char('\\') && i + 1 < quoted.size())
            ++i;
        text += quoted[i];
    }
    return text;
}

} // namespace

void DesktopFixture::SetUp() {
    ASSERT_TRUE(dir.isValid());
    // The program folder ends in a slash, so the other methods append file names to it directly.
    folder = dir.path() + QStringLiteral("/Zelmar/");
    home = dir.path() + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Desktop")));
}

void DesktopFixture::TearDown() {
    // What the screen showed when a scenario failed, for the one who reads the failure.
    if (HasFailure() && xvfb && xvfb->state() == QProcess::Running) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        QString name = QStringLiteral("%1-%2-failed").arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()));
        screenshot(name.replace(QLatin1Char('/'), QLatin1Char('-')));
    }
    // The program is stopped before openbox and Xvfb, so it never runs on without its display.
    stopProcess(program);
    stopProcess(openbox);
    stopProcess(xvfb);
}

void DesktopFixture::stopProcess(std::unique_ptr<QProcess>& process) {
    if (!process)
        return;
    // terminate first, kill after 3 s; reset leaves the pointer empty, so a second call, or
    // TearDown after a start that failed, does nothing.
    if (process->state() != QProcess::NotRunning) {
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished(3000);
        }
    }
    process.reset();
}

QProcessEnvironment DesktopFixture::environment() const {
    // Starts from the test's own environment and binds every child to the private display and
    // home; XAUTHORITY and WAYLAND_DISPLAY are removed and xcb is forced so no child turns to
    // another server or to Wayland, and the UTF-8 locale matches the fromUtf8 reads of the tools'
    // output.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("XAUTHORITY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

void DesktopFixture::startDesktop(QSize screen) {
    screenSize = screen;
    // Xvfb picks a free display itself and writes its number to standard output.
    xvfb = std::make_unique<QProcess>();
    // With -displayfd 1 Xvfb writes the display number to its standard output; the separate
    // channels keep its messages on standard error out of that number.
    xvfb->setProcessChannelMode(QProcess::SeparateChannels);
    xvfb->start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                 QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp"), QStringLiteral("-noreset")});
    ASSERT_TRUE(xvfb->waitForStarted(5000)) << "Xvfb does not start";
    QByteArray number;
    const QDeadlineTimer deadline(15000);
    // Reads until a newline arrives, 15 s pass or Xvfb exits; an answer of "99\n" becomes the
    // display ":99".
    while (!number.contains('\n') && !deadline.hasExpired() && xvfb->state() == QProcess::Running) {
        xvfb->waitForReadyRead(200);
        number += xvfb->readAllStandardOutput();
    }
    ASSERT_TRUE(number.contains('\n')) << "Xvfb names no display: " << xvfb->readAllStandardError().toStdString();
    display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

    openbox = std::make_unique<QProcess>();
    openbox->setProcessEnvironment(environment());
    openbox->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    openbox->setStandardOutputFile(QProcess::nullDevice());
    openbox->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    ASSERT_TRUE(openbox->waitForStarted(5000)) << "openbox does not start";
    // openbox is ready once it has set _NET_SUPPORTING_WM_CHECK on the root, which xprop reports
    // as a "window id"; before that, focus, frame extents and the work area would not be answered.
    ASSERT_TRUE(waitUntil([this] {
        return x(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QLatin1String("window id"));
    })) << "openbox does not manage the screen";
}

void DesktopFixture::layDownProgramFolder(bool salarySet) {
    const QDir data(QStringLiteral(ZELMAR_DATA_DIR));
    // QFile::copy does not overwrite, so this is meant for a fresh program folder, once per test.
    for (const QString& name : data.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(data.filePath(name), folder + name)) << name;
    // ZELMAR_LANE_PROGRAM names another Zelmar.exe to try the scenarios on (an earlier build, say).
    const QString zelmar = qEnvironmentVariable("ZELMAR_LANE_PROGRAM", QStringLiteral(ZELMAR_PROGRAM_DIR "/Zelmar.exe"));
    ASSERT_TRUE(QFile::copy(zelmar, folder + QStringLiteral("Zelmar.exe"))) << zelmar;
    for (const char* name : {"cmd.exe", "bcp.dll"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZELMAR_PROGRAM_DIR "/") + QLatin1String(name), folder + QLatin1String(name)))
            << name;
    // Every file becomes readable, writable and runnable by the owner, so Zelmar.ini can be
    // changed and Zelmar.exe started whatever the originals' permissions were.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        QFile(folder + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                            QFile::ReadOther);
    if (salarySet) {
        QFile ini(folder + QStringLiteral("Zelmar.ini"));
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        QByteArray text = ini.readAll();
        ini.close();
        // Only empty values followed by CRLF are replaced; if the ini holds these keys otherwise,
        // the text is written back unchanged.
        text.replace("Labor Rate=\r\n", "Labor Rate=50\r\n").replace("Percent=\r\n", "Percent=5\r\n");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
    }
}

void DesktopFixture::startZelmar() { startProgram(folder + QStringLiteral("Zelmar.exe"), folder); }

void DesktopFixture::startProgram(const QString& path, const QString& workingFolder) {
    // Any earlier run is stopped first, so one program runs at a time and waitForEnd refers to the
    // latest start; its output goes to the test's own output.
    stopProcess(program);
    program = std::make_unique<QProcess>();
    program->setProcessEnvironment(environment());
    program->setWorkingDirectory(workingFolder);
    program->setProcessChannelMode(QProcess::ForwardedChannels);
    program->start(path, {});
    ASSERT_TRUE(program->waitForStarted(5000)) << path;
}

int DesktopFixture::waitForEnd() {
    if (!program)
        return -1;
    // Returns -1 when nothing was started, when it has not ended within 15 s, or when it crashed;
    // otherwise its exit code.
    if (program->state() != QProcess::NotRunning && !program->waitForFinished(15000))
        return -1;
    return program->exitStatus() == QProcess::NormalExit ? program->exitCode() : -1;
}

QString DesktopFixture::x(const QString& tool, const QStringList& arguments) const {
    // Runs one tool on the private display and returns its standard output as UTF-8; a tool that
    // does not start, or runs over 10 s and is killed, gives an empty string, which every parser
    // here takes as no answer.
    QProcess process;
    process.setProcessEnvironment(environment());
    process.start(tool, arguments);
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

QStringList DesktopFixture::stacking() const {
    // The root property lists the managed windows from bottom to top, so a larger index here means
    // higher in the stack.
    QStringList ids;
    for (const QString& value : propertyValues(
             x(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")})))
        if (const QString id = canonicalId(value.section(QLatin1Char(' '), -1)); !id.isEmpty())
            ids << id;
    return ids;
}

QString DesktopFixture::activeWindow() const {
    const QStringList values = propertyValues(
        x(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")}));
    // _NET_ACTIVE_WINDOW holds one id; no answer gives an empty string.
    return values.isEmpty() ? QString() : canonicalId(values.first().section(QLatin1Char(' '), -1));
}

QString DesktopFixture::title(const QString& window) const {
    return quotedText(x(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_NAME")}));
}

// A title may carry the application's name after a dash, as Qt adds it to the installer's windows.
bool DesktopFixture::titled(const QString& window, const QString& wanted) const {
    const QString shown = title(window);
    // "Зелмар — X" passes for "Зелмар", but "Зелмары" does not, since the dash and spaces must
    // follow the wanted text.
    return shown == wanted || shown.startsWith(wanted + QStringLiteral(" — "));
}

QString DesktopFixture::transientFor(const QString& window) const {
    // WM_TRANSIENT_FOR names the window a dialog belongs to; an unset property has no '=' or '#'
    // in xprop's answer and gives an empty string.
    const QString answer =
        x(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_TRANSIENT_FOR")});
    const QStringList values = propertyValues(answer);
    return values.isEmpty() ? QString() : canonicalId(values.first().section(QLatin1Char(' '), -1));
}

bool DesktopFixture::allows(const QString& window, const QString& action) const {
    // The allowed actions are atom names compared whole, so a part of a name never matches.
    return propertyValues(x(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_ALLOWED_ACTIONS")}))
        .contains(action);
}

QRect DesktopFixture::workArea() const {
    const QStringList v =
        propertyValues(x(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_WORKAREA")}));
    // _NET_WORKAREA holds x, y, width and height for each desktop; the first four belong to the
    // first desktop, and fewer than four values give a null rectangle.
    return v.size() >= 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()) : QRect();
}

QRect DesktopFixture::innerGeometry(const QString& window) const {
    // xwininfo gives the client area's position on the root and its size without the frame; a
    // label that is missing is captured empty and counts as 0.
    const QString info = x(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    const auto number = [&info](const char* label) {
        const QRegularExpression re(QLatin1String(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    };
    return QRect(number("Absolute upper-left X"), number("Absolute upper-left Y"), number("Width"), number("Height"));
}

QRect DesktopFixture::frameGeometry(const QString& window) const {
    const QStringList extents = propertyValues(
        x(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")}));
    const QRect inner = innerGeometry(window);
    // An unframed window has no extents and keeps its inner rectangle; otherwise inner (100,100
    // 400x300) with extents 1,1,20,1 grows to (99,80 402x321).
    if (extents.size() < 4)
        return inner;
    // left, right, top, bottom
    return inner.adjusted(-extents[0].toInt(), -extents[2].toInt(), extents[1].toInt(), extents[3].toInt());
}

QString DesktopFixture::windowTitled(const QString& wanted) const {
    // Searched from the top of the stack down, so the topmost of several windows with this title
    // wins; the title must match exactly, unlike in titled.
    const QStringList ids = stacking();
    for (auto it = ids.crbegin(); it != ids.crend(); ++it)
        if (title(*it) == wanted)
            return *it;
    return QString();
}

bool DesktopFixture::waitUntil(const std::function<bool()>& condition, int timeoutMs) const {
    // The condition is checked before the deadline, so it runs at least once, and one already true
    // returns at once even with no time allowed.
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(kPollMs);
    }
    return true;
}

QString DesktopFixture::waitForActive(const QString& wanted, int timeoutMs) const {
    // Only the window holding the focus counts, so a window that is shown but not active is not
    // returned; an empty string means the wait ran out.
    QString found;
    waitUntil(
        [&] {
            const QString active = activeWindow();
            if (!active.isEmpty() && titled(active, wanted))
                found = active;
            return !found.isEmpty();
        },
        timeoutMs);
    // The window manager has given the window the focus; the program takes it a moment later.
    if (!found.isEmpty())
        QThread::msleep(200);
    return found;
}

bool DesktopFixture::waitForGone(const QString& wanted, int timeoutMs) const {
    // Gone means no window in the stacking list carries exactly this title, as windowTitled
    // compares it.
    return waitUntil([&] { return windowTitled(wanted).isEmpty(); }, timeoutMs);
}

QString DesktopFixture::waitForBoxOver(const QString& owner, const QString& caption) const {
    QString box;
    waitUntil(
        [&] {
            const QString active = activeWindow();
            // The box must differ from the owner, since boxes may share the owner's caption; when
            // none comes, the failure is recorded without stopping the test and an empty string is
            // returned.
            if (!active.isEmpty() && active != owner && titled(active, caption))
                box = active;
            return !box.isEmpty();
        },
        10000);
    if (box.isEmpty()) {
        ADD_FAILURE() << "no box \"" << caption << "\" took the keyboard over window " << owner << " \""
                      << title(owner) << "\"; active: " << title(activeWindow());
        return box;
    }
    EXPECT_TRUE(standsAbove(box, owner)) << "the box \"" << caption << "\" stands below window \"" << title(owner) << "\"";
    return box;
}

bool DesktopFixture::standsAbove(const QString& upper, const QString& lower) const {
    const QStringList order = stacking();
    // A window missing from the list stands neither above nor below any other.
    const int u = order.indexOf(upper);
    const int l = order.indexOf(lower);
    return u >= 0 && l >= 0 && u > l;
}

QString DesktopFixture::waitForMainWindow() const {
    // The backup progress window and the boxes share the caption; the main window is the large one
    // that is a transient of no other window.
    QString main;
    // On timeout the failure is recorded without stopping the test, and the pause below still runs
    // before the empty id is returned.
    waitUntil([&] {
        const QString active = activeWindow();
        if (!active.isEmpty() && title(active) == QStringLiteral("Зелмар") && transientFor(active).isEmpty() &&
            innerGeometry(active).width() >= 800)
            main = active;
        return !main.isEmpty();
    });
    EXPECT_FALSE(main.isEmpty()) << "the main window does not become active";
    // The window manager has given it the focus; the program takes it a moment later.
    QThread::msleep(300);
    return main;
}

void DesktopFixture::keys(const QStringList& names) const {
    // All keys go in one xdotool call, 60 ms apart, so they arrive in the given order.
    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60")};
    x(QStringLiteral("xdotool"), arguments + names);
    // The program takes the keys on its own time; a short pause keeps later reads behind them.
    QThread::msleep(150);
}

void DesktopFixture::type(const QString& text) const {
    // 40 ms between characters; the text goes to whichever window has the focus.
    x(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    // Long enough for the windows' 100 ms enabling timers to see what was typed.
    QThread::msleep(300);
}

void DesktopFixture::minimise(const QString& window) const {
    x(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), window});
}

// The window manager marks a minimised window with _NET_WM_STATE_HIDDEN among its states.
bool DesktopFixture::minimised(const QString& window) const {
    return propertyValues(x(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")}))
        .contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
}

void DesktopFixture::menuCommand(int menu, int item) const {
    // Alt moves the focus to the menu bar; each Right goes one menu on, the first Down opens the
    // menu and each further Down steps one item, so menuCommand(4, 4) sends Right four times and
    // Down five times to reach the fifth item of the fifth menu.
    keys({QStringLiteral("alt")});
    QStringList path;
    for (int i = 0; i < menu; ++i)
        path << QStringLiteral("Right");
    path << QStringLiteral("Down");
    for (int i = 0; i < item; ++i)
        path << QStringLiteral("Down");
    path << QStringLiteral("Return");
    keys(path);
}

QString DesktopFixture::screenshot(const QString& name) const {
    const QString shots = QStringLiteral(ZELMAR_DESKTOP_SHOTS);
    // The folder is made if needed; "import -window root" grabs the whole screen, a file of the
    // same name is replaced, and the path is returned even when import failed.
    QDir().mkpath(shots);
    const QString file = shots + QLatin1Char('/') + name + QStringLiteral(".png");
    x(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    return file;
}

int DesktopFixture::pixelsOfColour(const QString& png, const QRect& area, const QColor& colour) {
    const QImage image(png);
    // The area is clipped to the image; a file that does not load gives a null image with an empty
    // rectangle, so the count is 0.
    const QRect inside = area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

bool DesktopFixture::centred(const QString& window) const {
    // Frame centre against the work area's centre within 2 pixels on each axis; a window a title
    // bar's height off the middle fails.
    const QPoint offset = frameGeometry(window).center() - workArea().center();
    return std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2;
}

QStringList DesktopFixture::tableRows(const QString& table, const QString& sql) const {
    QProcess sqlite;
    // -readonly keeps the reading from changing the tables; a sqlite3 that does not answer gives a
    // marker row, so a comparison with earlier rows fails instead of matching an empty list.
    sqlite.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), folder + table + QStringLiteral(".db"), sql});
    if (!sqlite.waitForFinished(10000))
        return {QStringLiteral("<sqlite3 did not answer>")};
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void DesktopFixture::writeTable(const QString& table, const QString& sql) const {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {folder + table + QStringLiteral(".db"), sql});
    // ASSERT in a helper only leaves this helper; the calling test goes on unless it checks for a
    // fatal failure itself.
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    ASSERT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
}

void DesktopFixture::seedTwoAgents() const {
    // Two agents, 21 and 22, and one goods row for agent 21; the values must match the column
    // count of the tables copied in from the data folder.
    writeTable(QStringLiteral("realizators"),
               QStringLiteral("INSERT INTO realizators VALUES(21,'Petrov','Ivan','Sergeevich','AB123456','Kiev',80,0);"
                              "INSERT INTO realizators VALUES(22,'Sidorenko','Oleg','Petrovich','CD654321','Lviv',0,0);"));
    writeTable(QStringLiteral("tovar"), QStringLiteral("INSERT INTO tovar VALUES(21,'Bread',4,20,80);"));
}

void DesktopFixture::setSettingBeforeStart(const QString& key, const QString& value) const {
    QFile ini(folder + QStringLiteral("Zelmar.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Splitting at '\n' leaves the '\r' of each CRLF line in place, so the replaced line gets its
    // '\r' back and joining restores the line ends.
    QList<QByteArray> lines = ini.readAll().split('\n');
    ini.close();
    bool found = false;
    for (QByteArray& line : lines) {
        // The key is matched without regard to case or section, at the start of a line and right
        // before '='; only the first such line is replaced, and a key not found fails the test.
        if (!found && line.toLower().startsWith(key.toLower().toLatin1() + '=')) {
            line = key.toLatin1() + '=' + value.toLatin1() + '\r';
            found = true;
        }
    }
    ASSERT_TRUE(found) << key;
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(lines.join('\n'));
}

QString DesktopFixture::setting(const QString& section, const QString& key) const {
    QFile ini(folder + QStringLiteral("Zelmar.ini"));
    if (!ini.open(QIODevice::ReadOnly))
        return QString();
    // The ini is read as Windows-1251 and split at CRLF; "[Other]" opens the section "Other", and
    // "BackupCopy=/x/stick" then gives everything after the first '=', "/x/stick".
    QStringDecoder cp1251("windows-1251");
    const QString text = cp1251(ini.readAll());
    QString current;
    for (QString line : text.split(QStringLiteral("\r\n"))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')))
            current = line.mid(1, line.size() - 2);
        else if (current.compare(section, Qt::CaseInsensitive) == 0 &&
                 line.section(QLatin1Char('='), 0, 0).compare(key, Qt::CaseInsensitive) == 0)
            return line.section(QLatin1Char('='), 1);
    }
    // A missing file, section or key gives an empty string, the same as an empty value.
    return QString();
}
