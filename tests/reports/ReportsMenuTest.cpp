// The menu "Отчеты" after "Настройка", its items, the report windows' frame, default and cancel
// buttons and help topics (F1), and the promise of every report: it reads the ledger and changes
// nothing — no table file, no undo snapshot, no undo menu item.
#include "reports/ReportsMenu.h"
#include "app/Unit1.h"
#include "reports/ReportPreview.h"
#include "reports/Unit16.h"
#include "reports/Unit17.h"
#include "reports/Unit18.h"
#include "settings/ChmBrowser.h"
#include "settings/Help.h"
#include "settings/HelpViewer.h"
#include "widgets/FilteredLineEdit.h"
#include "tests/reports/ReportsFixture.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using ReportsMenuTest = ReportsTest;

// The whole list of menu titles is compared, so an added, missing or moved menu fails the test.
TEST_F(ReportsMenuTest, MenuStandsAfterSettingsWithItsFourItems) {
    startProgram();
    QStringList menus;
    for (QAction* action : Form1->menuBar()->actions())
        menus << action->text();
    EXPECT_EQ(menus, (QStringList{"Файл", "Реализатор", "Товар", "Другое", "Настройка", "Отчеты", "?"}));
    QStringList items;
    for (QAction* action : menu()->menu->actions())
        items << action->text();
    EXPECT_EQ(items, (QStringList{"Акт сверки", "Накладная", "Товар у реализаторов", "Экспорт в CSV…"}));
}

TEST_F(ReportsMenuTest, WithoutAgentsOnlyTheWholeLedgersReportsCanBeChosen) {
    exec(QStringLiteral("DELETE FROM realizators"));
    ASSERT_TRUE(start());
    // The signal is emitted by hand so the menu updates which items are enabled without the menu
    // being opened.
    emit menu()->menu->aboutToShow();
    EXPECT_FALSE(menu()->NAktSverki->isEnabled());
    EXPECT_FALSE(menu()->NNakladnaya->isEnabled());
    EXPECT_TRUE(menu()->NTovarReal->isEnabled());
    EXPECT_TRUE(menu()->NExportCsv->isEnabled());
    menu()->NExportCsv->trigger();
    // FormActivate is called directly. With no agents, the first two choices are disabled and the
    // third is checked.
    Form18->FormActivate();
    EXPECT_FALSE(Form18->RadioButton1->isEnabled());
    EXPECT_FALSE(Form18->RadioButton2->isEnabled());
    EXPECT_TRUE(Form18->RadioButton3->isChecked());
}

TEST_F(ReportsMenuTest, WindowsAreFixedDialogsOnTopWithDefaultAndCancelButtons) {
    startProgram();
    // Each window is made when its item is first chosen.
    const struct {
        QAction* item;
        QDialog* (*window)();
        QPushButton* (*confirm)();
        const char* title;
    } cases[] = {
        {menu()->NAktSverki, []() -> QDialog* { return Form16; }, [] { return Form16->BitBtn1; }, "Акт сверки"},
        {menu()->NTovarReal, []() -> QDialog* { return Form17; }, [] { return Form17->BitBtn1; },
         "Товар у реализаторов"},
        {menu()->NExportCsv, []() -> QDialog* { return Form18; }, [] { return Form18->BitBtn1; }, "Экспорт в CSV"},
    };
    for (const auto& item : cases) {
        item.item->trigger();
        ASSERT_NE(item.window(), nullptr) << item.title;
        // The window and button are fetched only after the ASSERT_NE above, so the confirm lambda
        // never dereferences a null form.
        const struct {
            QDialog* window;
            QPushButton* confirm;
            const char* title;
        } c{item.window(), item.confirm(), item.title};
        EXPECT_TRUE(c.window->isVisible()) << c.title;
        EXPECT_FALSE(c.window->isModal()) << c.title;
        EXPECT_EQ(c.window->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_TRUE(c.window->windowFlags() & Qt::WindowStaysOnTopHint) << c.title;
        EXPECT_TRUE(c.window->windowFlags() & Qt::MSWindowsFixedSizeDialogHint) << c.title;
        EXPECT_TRUE(c.confirm->isDefault()) << c.title;
        // Esc closes the window, as its "Выход" or "Отмена" does.
        QTest::keyClick(c.window, Qt::Key_Escape);
        EXPECT_FALSE(c.window->isVisible()) << c.title;
    }
}

TEST_F(ReportsMenuTest, F1ShowsEachReportsOwnHelpTopic) {
    startProgram();
    // All four reports are opened first, so every widget in the table below exists before its
    // pointer is taken.
    menu()->NAktSverki->trigger();
    menu()->NTovarReal->trigger();
    menu()->NExportCsv->trigger();
    menu()->NNakladnaya->trigger();
    ASSERT_NE(openPreview(), nullptr);
    const struct {
        QWidget* focused;
        const char* page;
        const char* title;
    } cases[] = {
        {Form16->DateTimePicker1, "/akt_sverki.htm", "Акт сверки"},
        {openPreview(), "/nakladnaya.htm", "Накладная"},
        {Form17->Edit1, "/tovar_u_realizatorov.htm", "Товар у реализаторов"},
        {Form18->RadioButton2, "/export_csv.htm", "Экспорт в CSV"},
    };
    for (const auto& c : cases) {
        // The window is activated before setFocus, because setFocus only makes a widget the focus
        // widget inside the active window; the ASSERT confirms focus actually arrived.
        QApplication::setActiveWindow(c.focused->window());
        c.focused->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.focused) << c.page;
        QTest::keyClick(c.focused, Qt::Key_F1);
        HelpViewer* viewer = HelpWindow();
        ASSERT_NE(viewer, nullptr) << c.page;
        EXPECT_EQ(viewer->currentPage(), QString::fromUtf8(c.page));
        EXPECT_EQ(viewer->Browser->documentTitle(), QString::fromUtf8(c.title));
    }
    // No message box may appear while any of the help topics is shown.
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ReportsMenuTest, NoReportChangesATableTakesAnUndoSnapshotOrTouchesTheUndoItem) {
    startProgram();
    // These values are recorded before any report runs and compared at the end.
    const QMap<QString, QByteArray> before = tableBytes();
    const QString undoCaption = Form1->N6->text();
    const bool undoEnabled = Form1->N6->isEnabled();

    menu()->NAktSverki->trigger();
    Form16->FormActivate();
    Form16->DateTimePicker1->setDate(from);
    Form16->DateTimePicker2->setDate(to);
    QTest::mouseClick(Form16->BitBtn1, Qt::LeftButton);
    // The dialog answer is queued before the click on Button1 that opens the save dialog.
    answerSaveDialog(QStringLiteral("акт.pdf"));
    QTest::mouseClick(Form16->Button1, Qt::LeftButton);
    menu()->NNakladnaya->trigger();
    menu()->NTovarReal->trigger();
    Form17->FormActivate();
    QTest::mouseClick(Form17->BitBtn1, Qt::LeftButton); // "Перейти" to the first line's agent
    answerSaveDialog(QStringLiteral("товар.csv"));
    QTest::mouseClick(Form17->Button1, Qt::LeftButton);
    menu()->NExportCsv->trigger();
    for (QRadioButton* choice :
         {Form18->RadioButton1, Form18->RadioButton2, Form18->RadioButton3, Form18->RadioButton4}) {
        // The item is triggered again on each pass, so the export window is showing before the
        // next choice is checked.
        menu()->NExportCsv->trigger();
        choice->setChecked(true);
        // Each export gets a file named after its radio button, so the four exports write four
        // different files.
        answerSaveDialog(choice->objectName() + QStringLiteral(".csv"));
        QTest::mouseClick(Form18->BitBtn1, Qt::LeftButton);
    }
    // Called directly so that its work runs once before the checks below.
    Form1->Timer1Timer();

    EXPECT_EQ(tableBytes(), before);
    EXPECT_FALSE(undoSnapshotExists());
    EXPECT_EQ(Form1->N6->text(), undoCaption);
    EXPECT_EQ(Form1->N6->isEnabled(), undoEnabled);
    // The only message boxes allowed are "saved to file" notices; any other box fails the test.
    for (const Messages::Box& box : boxes)
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("Сохранено в файл"))) << box.text.toStdString();
}

} // namespace
