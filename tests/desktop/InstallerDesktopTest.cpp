// The installer on the desktop, as a user runs it: Enter installs into the offered folder, the
// closing question comes above the installer with the keyboard, and Yes starts the installed
// ledger from its new folder; "Выход" reached with Tab and taken by Enter installs nothing.
#include "tests/desktop/DesktopFixture.h"

#include <QDir>
#include <QFileInfo>

namespace {

class InstallerDesktop : public DesktopFixture {};

const QString kInstaller = QStringLiteral("Установка программы \"Зелмар\"");

TEST_F(InstallerDesktop, EnterInstallsAndYesStartsTheLedger) {
    startDesktop({1280, 1024});
    startProgram(QStringLiteral(ZELMAR_SETUP_PROGRAM), home);
    const QString installer = waitForActive(kInstaller);
    ASSERT_FALSE(installer.isEmpty());
    screenshot(QStringLiteral("installer-1-window"));
    key(QStringLiteral("Return")); // "Установить", the default button
    const QString question = waitForBoxOver(installer);
    screenshot(QStringLiteral("installer-2-done-question"));
    ASSERT_FALSE(question.isEmpty());
    const QString installed = home + QStringLiteral("/Zelmar/");
    for (const char* name : {"Zelmar.exe", "realizators.db", "kassa.db", "Zelmar.ini", "bcp.dll"})
        EXPECT_TRUE(QFileInfo::exists(installed + QLatin1String(name))) << name;
    key(QStringLiteral("Return")); // Yes: the ledger starts
    EXPECT_EQ(waitForEnd(), 0);
    // A fresh installation has no salary yet: the ledger's first box stands over its main window.
    QString main;
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& id : stacking())
            if (title(id) == QStringLiteral("Зелмар") && transientFor(id).isEmpty() && innerGeometry(id).width() >= 800)
                main = id;
        return !main.isEmpty();
    })) << "the installed ledger shows no main window";
    EXPECT_FALSE(waitForBoxOver(main).isEmpty());
    screenshot(QStringLiteral("installer-3-ledger-started"));
}

TEST_F(InstallerDesktop, TabToExitAndEnterInstallsNothing) {
    startDesktop({1280, 1024});
    startProgram(QStringLiteral(ZELMAR_SETUP_PROGRAM), home);
    ASSERT_FALSE(waitForActive(kInstaller).isEmpty());
    // Focus starts on the folder; "Обзор...", the two check boxes, "Установить", "Выход".
    keys({QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")});
    screenshot(QStringLiteral("installer-4-exit-focused"));
    key(QStringLiteral("Return"));
    EXPECT_EQ(waitForEnd(), 0);
    EXPECT_FALSE(QDir(home + QStringLiteral("/Zelmar")).exists());
}

} // namespace
