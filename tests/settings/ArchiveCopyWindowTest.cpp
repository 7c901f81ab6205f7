// The window "Копии архивов" on the real program: its place at the end of the menu "Настройка", the
// folder chosen through the (scripted) folder dialog and stored only when set, the refusals, F1; and
// the restore's dialog, which opens in the backup folder with the second folder one click away.
#include "tests/app/MainWindowFixture.h"

#include "app/Unit1.h"
#include "settings/ChmBrowser.h"
#include "settings/Help.h"
#include "settings/HelpViewer.h"
#include "settings/Unit19.h"
#include "store/ArchiveCopySetting.h"
#include "store/Restore.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

namespace {

// The fixture starts the program with a salary set and makes a folder named "флешка" inside a
// temporary directory outside the program folder, as the folder to choose. It clears the boxes
// left by the start so each test counts only its own messages. TearDown passes null to both
// chooser setters before the base teardown, so the scripted folder answer does not outlive the
// test.
class ArchiveCopyWindowTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        setSalary();
        ASSERT_TRUE(start());
        ASSERT_TRUE(elsewhere.isValid());
        // The path is cleaned so that comparisons with Edit1, with ArchiveCopySetting::folder()
        // and with the sidebar places match exactly; its Cyrillic name also makes the stored line
        // depend on the windows-1251 encoding.
        stick = QDir::cleanPath(elsewhere.path() + QStringLiteral("/флешка"));
        ASSERT_TRUE(QDir().mkpath(stick));
        boxes.clear();
    }
    void TearDown() override {
        TForm19::setFolderChooser(nullptr);
        SetArchiveChooser(nullptr);
        MainWindowTest::TearDown();
    }

    // Opens the window through the menu item's handler, lets the show take effect, then calls
    // FormActivate by hand, which fills Edit1 from the stored setting before the test reads it.
    void open() {
        Form1->NArchiveCopyClick();
        QApplication::processEvents();
        ASSERT_TRUE(Form19->isVisible());
        Form19->FormActivate();
    }
    // The folder dialog answers `answer`, once.
    void choose(const QString& answer) {
        // The answer is captured by value; the parent widget and the second argument are ignored.
        // Clicking Button1 is what asks the chooser.
        TForm19::setFolderChooser([answer](QWidget*, const QString&) { return answer; });
        QTest::mouseClick(Form19->Button1, Qt::LeftButton);
    }

    QTemporaryDir elsewhere;
    QString stick;
};

TEST_F(ArchiveCopyWindowTest, StandsLastInTheSettingsMenu) {
    QMenu* settings = nullptr;
    // Finds the settings menu by its title among the menu bar's actions; the loop keeps the last
    // match.
    for (QAction* menu : Form1->menuBar()->actions()) {
        if (menu->text() == QStringLiteral("Настройка"))
            settings = menu->menu();
    }
    ASSERT_NE(settings, nullptr);
    QStringList items;
    for (QAction* item : settings->actions())
        items << item->text();
    EXPECT_EQ(items, QStringList({"Резервная копия", "Зарплата", "Цвета", "Пароль", "Копии архивов"}));
    // Triggering the last item alone must create and show the window, with no call to open().
    settings->actions().last()->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(Form19.existing() && Form19->isVisible());
    EXPECT_EQ(Form19->windowTitle(), QStringLiteral("Копии архивов"));
    EXPECT_FALSE(Form19->isModal());
    EXPECT_TRUE(Form19->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(Form19->BitBtn1->isDefault());
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(Form19->minimumSize(), Form19->maximumSize());
}

// The default settings file holds no key for the copies; saving without a choice leaves it as it was.
TEST_F(ArchiveCopyWindowTest, NothingChosenLeavesTheSettingsFileByteForByte) {
    const QByteArray before = readFile("Zelmar.ini");
    open();
    EXPECT_TRUE(Form19->Edit1->text().isEmpty());
    QTest::mouseClick(Form19->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(Form19->isVisible());
    open();
    QTest::mouseClick(Form19->Button2, Qt::LeftButton); // "Не копировать" with none set
    QTest::keyClick(Form19.get(), Qt::Key_Return);
    open();
    choose(stick);
    QTest::keyClick(Form19.get(), Qt::Key_Escape); // cancelled: nothing stored
    EXPECT_FALSE(Form19->isVisible());
    open();
    EXPECT_TRUE(Form19->Edit1->text().isEmpty()); // nor kept for the next showing
    QTest::keyClick(Form19.get(), Qt::Key_Escape);
    EXPECT_EQ(readFile("Zelmar.ini"), before);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ArchiveCopyWindowTest, ChosenFolderIsStoredInTheOtherSection) {
    const QByteArray before = readFile("Zelmar.ini");
    open();
    choose(stick);
    EXPECT_EQ(Form19->Edit1->text(), stick);
    Form19->FormActivate(); // the activation coming back from the folder dialog keeps the choice
    EXPECT_EQ(Form19->Edit1->text(), stick);
    QTest::keyClick(Form19.get(), Qt::Key_Return);
    EXPECT_FALSE(Form19->isVisible());
    EXPECT_EQ(ArchiveCopySetting::folder(), stick);
    // The expected line is the folder encoded in windows-1251, appended to the old bytes with a
    // CRLF ending, because [Other] is the last section of the file.
    const QByteArray line = QByteArrayLiteral("BackupCopy=") + QStringEncoder("windows-1251").encode(stick);
    EXPECT_EQ(readFile("Zelmar.ini"), before + line + QByteArrayLiteral("\r\n")); // [Other] is the last section

    open();
    EXPECT_EQ(Form19->Edit1->text(), stick);
    // Button2 clears the choice; saving then writes an empty value, so the file keeps the key as
    // "BackupCopy=" rather than returning to its old bytes.
    QTest::mouseClick(Form19->Button2, Qt::LeftButton);
    Form19->FormActivate();
    EXPECT_EQ(Form19->Edit1->text(), QString());
    QTest::mouseClick(Form19->BitBtn1, Qt::LeftButton);
    EXPECT_EQ(ArchiveCopySetting::folder(), QString());
    EXPECT_EQ(readFile("Zelmar.ini"), before + QByteArrayLiteral("BackupCopy=\r\n"));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ArchiveCopyWindowTest, FolderThatCannotServeIsRefusedAndNothingStored) {
    const QByteArray before = readFile("Zelmar.ini");
    const struct {
        QString folder;
        QString message;
    } cases[] = {
        {elsewhere.path() + QStringLiteral("/gone"), QStringLiteral("Папка %1/gone не найдена.").arg(elsewhere.path())},
        {path("backup"), QStringLiteral("Копии архивов нужно хранить не в папке backup, а в другой папке, лучше на другом диске.")},
        {elsewhere.path() + QStringLiteral("/档案"), QStringLiteral("Папку %1/档案 нельзя выбрать: в ее пути есть знаки, "
                                                                   "которые не сохраняются в файле настроек.")
                                                         .arg(elsewhere.path())},
    };
    // Both folders are created so that only the intended reason refuses them; "gone" is
    // deliberately left missing.
    QDir().mkpath(path("backup"));
    QDir().mkpath(elsewhere.path() + QStringLiteral("/档案"));
    for (const auto& c : cases) {
        open();
        choose(c.folder);
        // Cleared after the choice, so exactly the message shown by the save is counted.
        boxes.clear();
        QTest::mouseClick(Form19->BitBtn1, Qt::LeftButton);
        ASSERT_EQ(boxes.size(), 1u) << c.folder.toStdString();
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_TRUE(Form19->isVisible());
        EXPECT_EQ(readFile("Zelmar.ini"), before);
        // Escape closes the window so that the next case opens it afresh.
        QTest::keyClick(Form19.get(), Qt::Key_Escape);
    }
}

TEST_F(ArchiveCopyWindowTest, F1ShowsTheTopicOfTheCopies) {
    open();
    ShowHelpForWidget(Form19->Button1);
    HelpViewer* viewer = HelpWindow();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->currentPage(), QStringLiteral("/backup_copy.htm"));
    EXPECT_EQ(viewer->Browser->documentTitle(), QStringLiteral("Копии архивов"));
    EXPECT_TRUE(boxes.empty());
}

// The restore's own dialog: it opens in the backup folder, and the second folder stands in its list
// of places.
TEST_F(ArchiveCopyWindowTest, RestoreDialogHasTheSecondFolderOneClickAway) {
    QDir().mkpath(path("backup"));
    ArchiveCopySetting::setFolder(stick);
    QStringList places;
    QString start;
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(window);
            if (!dialog || !dialog->isVisible())
                continue;
            start = QDir::cleanPath(dialog->directory().absolutePath());
            for (const QUrl& url : dialog->sidebarUrls())
                places << QDir::cleanPath(url.toLocalFile());
            dialog->reject();
        }
    });
    Form1->N4->trigger();
    EXPECT_EQ(start, QDir::cleanPath(path("backup")));
    // The sidebar holds exactly two places: the backup folder first, then the second folder.
    EXPECT_EQ(places, QStringList({QDir::cleanPath(path("backup")), stick}));
    // Rejecting the dialog must not lead to any question box.
    EXPECT_TRUE(boxes.empty()); // cancelled: no question asked
}

} // namespace
