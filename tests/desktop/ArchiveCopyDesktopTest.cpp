// The window "Копии архивов" on a real desktop: opened from the end of the menu "Настройка", centred
// and above the main window, the folder chosen in the system's folder dialog with the keyboard, F1
// showing its help page, Enter saving; the next start copies the day's archive into that folder.
#include "tests/desktop/DesktopFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace {

const QString kWindow = QStringLiteral("Копии архивов");
const QString kHelp = QStringLiteral("Зелмар: справка");

class ArchiveCopyDesktop : public DesktopFixture {};

TEST_F(ArchiveCopyDesktop, FolderChosenWithTheKeyboardGetsTheNextStartsCopy) {
    startDesktop({1280, 1024});
    layDownProgramFolder();
    const QString stick = QDir::cleanPath(home + QStringLiteral("/stick"));
    ASSERT_TRUE(QDir().mkpath(stick));
    startZelmar();
    const QString main = waitForMainWindow();
    ASSERT_FALSE(main.isEmpty());

    menuCommand(4, 4); // "Настройка", its fifth and last item
    const QString window = waitForActive(kWindow);
    ASSERT_FALSE(window.isEmpty());
    EXPECT_TRUE(centred(window));
    EXPECT_TRUE(standsAbove(window, main));
    EXPECT_FALSE(allows(window, QStringLiteral("_NET_WM_ACTION_MAXIMIZE_HORZ")));
    screenshot(QStringLiteral("archive-copy-1-window"));

    key(QStringLiteral("F1"));
    EXPECT_FALSE(waitForActive(kHelp).isEmpty());
    screenshot(QStringLiteral("archive-copy-2-help"));
    key(QStringLiteral("alt+F4"));
    ASSERT_TRUE(waitForGone(kHelp));
    x(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
    ASSERT_EQ(waitForActive(kWindow), window);

    // From "Сохранить" back past "Не копировать" to "Выбрать папку...", and the folder dialog.
    keys({QStringLiteral("shift+Tab"), QStringLiteral("shift+Tab"), QStringLiteral("space")});
    const QString dialog = waitForActive(QStringLiteral("Папка для копий архивов"));
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_TRUE(standsAbove(dialog, window));
    type(stick);
    QThread::msleep(300); // the dialog's completer settles
    screenshot(QStringLiteral("archive-copy-3-folder-dialog"));
    key(QStringLiteral("Return"));
    ASSERT_TRUE(waitForGone(QStringLiteral("Папка для копий архивов")));
    ASSERT_EQ(waitForActive(kWindow), window);
    screenshot(QStringLiteral("archive-copy-4-chosen"));
    key(QStringLiteral("Return")); // "Сохранить"
    ASSERT_TRUE(waitForGone(kWindow));
    EXPECT_EQ(setting(QStringLiteral("Other"), QStringLiteral("BackupCopy")), stick);

    // The day's archive was made before the folder was set; the next start copies it.
    key(QStringLiteral("alt+F4"));
    ASSERT_EQ(waitForEnd(), 0);
    const QStringList made = QDir(folder + QStringLiteral("backup")).entryList({QStringLiteral("*.bcp")}, QDir::Files);
    ASSERT_EQ(made.size(), 1) << made.join(' ');
    const QString archive = made.first();
    EXPECT_FALSE(QFileInfo::exists(stick + QLatin1Char('/') + archive));
    startZelmar();
    ASSERT_FALSE(waitForMainWindow().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(stick + QLatin1Char('/') + archive));
    EXPECT_EQ(QFileInfo(stick + QLatin1Char('/') + archive).size(),
              QFileInfo(folder + QStringLiteral("backup/") + archive).size());
    EXPECT_EQ(QDir(stick).entryList(QDir::Files | QDir::Hidden), QStringList{archive});
}

} // namespace
