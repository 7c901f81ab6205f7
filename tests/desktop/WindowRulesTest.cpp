// The rules every window of the program keeps, tried on a real desktop as a user meets them: Enter
// on a focused cancel button leaves without saving, a minimised window comes back with its command,
// the main window's buttons take Enter and its controls one Tab each, the first start lays the main
// window out before its box, and the journal shows an agent's short name whole.
#include "tests/desktop/DesktopFixture.h"

#include <QFile>
#include <QThread>

namespace {

// The whole file, byte for byte, shown as text when it differs.
QString fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

// --- Tab to the cancel button and Enter --------------------------------------------------------

struct SettingsCancelCase {
    const char* name;
    int menu;
    int item;
    const char* title;
    // Typed text, or a key when it starts with '@' ("@Tab").
    std::vector<const char*> input;
};

void PrintTo(const SettingsCancelCase& c, std::ostream* out) { *out << c.name; }

class SettingsCancel : public DesktopFixture, public ::testing::WithParamInterface<SettingsCancelCase> {
protected:
    QStringList ledger() const {
        QStringList rows;
        for (const char* table : {"realizators", "tovar", "oper", "kassa", "info"})
            rows += tableRows(QLatin1String(table), QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
        return rows;
    }
};

// Guards: Enter on a focused "Отмена" or "Выход" pressed "Сохранить" instead: a retention of 0 days
// was stored (the next start deleted every older archive), a password was set, the default colours
// were saved.
TEST_P(SettingsCancel, TabToCancelAndEnterChangesNothing) {
    const SettingsCancelCase& c = GetParam();
    startDesktop({1280, 1024});
    layDownProgramFolder();
    seedTwoAgents();
    // Colours other than the defaults, so that saving the defaults shows in the file.
    setSettingBeforeStart(QStringLiteral("cl1"), QStringLiteral("255"));
    const QString settingsBefore = fileBytes(folder + QStringLiteral("Zelmar.ini"));
    const QStringList tablesBefore = ledger();
    startZelmar();
    ASSERT_FALSE(waitForMainWindow().isEmpty());
    menuCommand(c.menu, c.item);
    const QString window = waitForActive(QString::fromUtf8(c.title));
    ASSERT_FALSE(window.isEmpty()) << c.title;
    for (const char* step : c.input) {
        if (step[0] == '@')
            key(QLatin1String(step + 1));
        else
            type(QString::fromUtf8(step));
    }
    screenshot(QStringLiteral("settings-cancel-%1").arg(QLatin1String(c.name)));
    key(QStringLiteral("Return"));
    EXPECT_TRUE(waitForGone(QString::fromUtf8(c.title), 5000)) << "Enter on the cancel button did not close the window";
    // A box of success would stand in front now.
    EXPECT_FALSE(titled(activeWindow(), QStringLiteral("Зелмар")) && !transientFor(activeWindow()).isEmpty())
        << "a box came up";
    EXPECT_EQ(fileBytes(folder + QStringLiteral("Zelmar.ini")), settingsBefore);
    EXPECT_EQ(ledger(), tablesBefore);
}

// Guards: a window shown a second time stood a title bar's height lower than the first time.
TEST_P(SettingsCancel, ShownAgainStandsInTheMiddle) {
    const SettingsCancelCase& c = GetParam();
    startDesktop({1280, 1024});
    layDownProgramFolder();
    startZelmar();
    ASSERT_FALSE(waitForMainWindow().isEmpty());
    for (int showing = 1; showing <= 2; ++showing) {
        menuCommand(c.menu, c.item);
        const QString window = waitForActive(QString::fromUtf8(c.title));
        ASSERT_FALSE(window.isEmpty()) << c.title;
        EXPECT_TRUE(waitUntil([&] { return centred(window); }, 2000))
            << "showing " << showing << ": frame centre " << frameGeometry(window).center().x() << ","
            << frameGeometry(window).center().y();
        key(QStringLiteral("Escape"));
        ASSERT_TRUE(waitForGone(QString::fromUtf8(c.title), 5000));
    }
}

INSTANTIATE_TEST_SUITE_P(
    SettingsWindows, SettingsCancel,
    ::testing::Values(
        // The box holds the stored 30: 0 is typed after it is emptied, then "Сохранить", "Отмена".
        SettingsCancelCase{"retention", 4, 0, "Резервное копирование",
                           {"@BackSpace", "@BackSpace", "@BackSpace", "0", "@Tab", "@Tab"}},
        // The rate box has the focus: a changed rate, the percent, "Сохранить", "Выход".
        SettingsCancelCase{"salary", 4, 1, "Настройка зарплаты", {"7", "@Tab", "@Tab", "@Tab"}},
        // From the first colour box past the other five and "Сохранить" to "По умолчанию", pressed
        // with Space, then "Выход".
        SettingsCancelCase{"colours", 4, 2, "Настройки цвета",
                           {"@Tab", "@Tab", "@Tab", "@Tab", "@Tab", "@Tab", "@Tab", "@space", "@Tab"}},
        // Both boxes, "Сохранить", "Отмена".
        SettingsCancelCase{"password", 4, 3, "Изменение пароля", {"secret", "@Tab", "secret", "@Tab", "@Tab"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Minimise and use the command again ---------------------------------------------------------

struct MinimiseCase {
    const char* name;
    int menu;
    int item;
    const char* title;
};

void PrintTo(const MinimiseCase& c, std::ostream* out) { *out << c.name; }

class MinimisedWindow : public DesktopFixture, public ::testing::WithParamInterface<MinimiseCase> {};

// Guards: a window minimised through the frame's button stayed hidden when its command was used
// again, so the user had no way back to it.
TEST_P(MinimisedWindow, ItsCommandBringsItBack) {
    const MinimiseCase& c = GetParam();
    startDesktop({1280, 1024});
    layDownProgramFolder();
    seedTwoAgents();
    startZelmar();
    const QString main = waitForMainWindow();
    ASSERT_FALSE(main.isEmpty());
    menuCommand(c.menu, c.item);
    const QString window = waitForActive(QString::fromUtf8(c.title));
    ASSERT_FALSE(window.isEmpty()) << c.title;
    minimise(window);
    ASSERT_TRUE(waitUntil([&] { return minimised(window); }, 5000)) << "the window manager did not minimise it";
    ASSERT_EQ(waitForActive(QStringLiteral("Зелмар")), main);
    menuCommand(c.menu, c.item);
    EXPECT_EQ(waitForActive(QString::fromUtf8(c.title), 5000), window);
    screenshot(QStringLiteral("minimised-%1").arg(QLatin1String(c.name)));
    EXPECT_FALSE(minimised(window));
}

// The salary window does not wait for its command: the command tick brings it back at once
// (FirstStartWindows).
INSTANTIATE_TEST_SUITE_P(
    Windows, MinimisedWindow,
    ::testing::Values(MinimiseCase{"card", 1, 0, "Добавление нового реализатора"},
                      MinimiseCase{"add_goods", 2, 0, "Добавление товара реализатору"},
                      MinimiseCase{"cash", 3, 1, "Управление кассой"},
                      MinimiseCase{"retention", 4, 0, "Резервное копирование"},
                      MinimiseCase{"colours", 4, 2, "Настройки цвета"},
                      MinimiseCase{"password", 4, 3, "Изменение пароля"},
                      MinimiseCase{"about", 6, 1, "О программе"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The first start ------------------------------------------------------------------------------

class FirstStartWindows : public DesktopFixture {
protected:
    // The main window of a first start, found while its box is up.
    QString mainWindowUnderBox() const {
        QString main;
        waitUntil([&] {
            for (const QString& id : stacking())
                if (title(id) == QStringLiteral("Зелмар") && transientFor(id).isEmpty() && innerGeometry(id).width() >= 800)
                    main = id;
            return !main.isEmpty();
        });
        return main;
    }
};

// Guards: minimising the box or the salary window of a first start left the main window usable
// with no salary set; the command tick did not bring the salary window back, nor did its command.
TEST_F(FirstStartWindows, MinimisedBoxAndSalaryWindowComeBack) {
    startDesktop({1280, 1024});
    layDownProgramFolder(false);
    startZelmar();
    const QString main = mainWindowUnderBox();
    ASSERT_FALSE(main.isEmpty());
    const QString box = waitForBoxOver(main);
    ASSERT_FALSE(box.isEmpty());
    minimise(box);
    // The box cannot be lost: it stands in front again, with the keyboard.
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == box && !minimised(box) && !minimised(main); }, 5000))
        << "the minimised box stays hidden";
    screenshot(QStringLiteral("first-start-box-minimised"));
    key(QStringLiteral("Return"));

    const QString salary = waitForActive(QStringLiteral("Настройка зарплаты"));
    ASSERT_FALSE(salary.isEmpty());
    minimise(salary);
    // The command tick restores it and gives it the keyboard.
    EXPECT_TRUE(waitUntil([&] { return activeWindow() == salary && !minimised(salary); }, 5000))
        << "the minimised salary window stays hidden";
    screenshot(QStringLiteral("first-start-salary-minimised"));
    EXPECT_TRUE(setting(QStringLiteral("Money"), QStringLiteral("Labor Rate")).isEmpty());
}

struct FirstStartScreen {
    const char* name;
    QSize screen;
};

void PrintTo(const FirstStartScreen& c, std::ostream* out) { *out << c.name; }

class FirstStartLayout : public FirstStartWindows, public ::testing::WithParamInterface<FirstStartScreen> {};

// Guards: while "Необходимо настроить зарплату!!!" was up, the main window ran a title bar's
// height off the bottom of the screen (its journal filter cut), as it was only fitted by the first
// command tick after the box.
TEST_P(FirstStartLayout, MainWindowFitsWhileTheBoxIsUp) {
    startDesktop(GetParam().screen);
    layDownProgramFolder(false);
    startZelmar();
    const QString main = mainWindowUnderBox();
    ASSERT_FALSE(main.isEmpty());
    ASSERT_FALSE(waitForBoxOver(main).isEmpty());
    // What the user sees with the box up, after it has stood for a while.
    QThread::msleep(700);
    screenshot(QStringLiteral("first-start-layout-%1").arg(QLatin1String(GetParam().name)));
    const QRect frame = frameGeometry(main);
    const QRect area = workArea();
    EXPECT_EQ(frame, area) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                           << frame.height() << ", work area " << area.width() << "x" << area.height();
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstStartLayout,
                         ::testing::Values(FirstStartScreen{"1024x600", {1024, 600}},
                                           FirstStartScreen{"1024x768", {1024, 768}}),
                         [](const auto& info) { return std::string("Screen") + info.param.name; });

// --- The main window's keys -----------------------------------------------------------------------

struct MainKeysCase {
    const char* name;
    // Tabs from the agent list, where the focus stands when the window opens.
    int tabs;
    const char* opens;
};

void PrintTo(const MainKeysCase& c, std::ostream* out) { *out << c.name; }

class MainWindowKeys : public DesktopFixture, public ::testing::WithParamInterface<MainKeysCase> {};

// Guards: the main window's buttons took Space but not Enter; its date pickers took three Tabs
// each, and Tab from the last button walked the goods grid cell by cell, so the journal and its
// filter could not be reached forwards and Tab never came round.
TEST_P(MainWindowKeys, TabToAButtonAndEnterOpensItsWindow) {
    const MainKeysCase& c = GetParam();
    startDesktop({1280, 1024});
    layDownProgramFolder();
    seedTwoAgents();
    startZelmar();
    ASSERT_FALSE(waitForMainWindow().isEmpty());
    QStringList tabs;
    for (int i = 0; i < c.tabs; ++i)
        tabs << QStringLiteral("Tab");
    keys(tabs);
    screenshot(QStringLiteral("main-keys-%1").arg(QLatin1String(c.name)));
    key(QStringLiteral("Return"));
    EXPECT_FALSE(waitForActive(QString::fromUtf8(c.opens), 5000).isEmpty()) << c.opens << " did not open";
}

// The stops in the order they stand: the agent list; the buttons, column by column; the goods grid;
// the chart link; the journal; the kind list, "C", "По", "Просмотр", "Все за весь период".
INSTANTIATE_TEST_SUITE_P(
    Stops, MainWindowKeys,
    ::testing::Values(MainKeysCase{"first_button", 1, "Добавление нового реализатора"},
                      MainKeysCase{"last_button", 8, "Управление кассой"},
                      MainKeysCase{"chart_link", 10, "График общего товара"},
                      MainKeysCase{"round", 17 + 1, "Добавление нового реализатора"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The journal's columns --------------------------------------------------------------------------

class JournalColumns : public DesktopFixture {};

// Guards: every column was 100 pixels wide at every screen size: "Петренко0002 О.П." showed as
// "Петренко0002…" and article names were cut while a third of the grid stood empty. The picture is
// looked at; the test reads that the program ran on the screen of the case.
TEST_F(JournalColumns, LongShortNameShowsWhole) {
    startDesktop({1024, 768});
    layDownProgramFolder();
    seedTwoAgents();
    writeTable(QStringLiteral("oper"),
               QStringLiteral("INSERT INTO oper VALUES(21,'2026-01-05','10:00:00','Приход','Петренко0002 О.П.',"
                              "'Хлеб бородинский нар',4,20,80);"
                              "INSERT INTO oper VALUES(21,'2026-01-06','11:00:00','Уход','Петренко-Старовойтов О.П.',"
                              "'Bread',4,5,20);"));
    startZelmar();
    const QString main = waitForMainWindow();
    ASSERT_FALSE(main.isEmpty());
    QThread::msleep(500);
    screenshot(QStringLiteral("journal-columns-1024x768"));
    EXPECT_EQ(frameGeometry(main), workArea());
}

} // namespace
