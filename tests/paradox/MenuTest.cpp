// From the menu "Файл": the five files copied from the old computer replace the current tables after
// the warning, the counts are shown, and "Отменить" brings the tables before it back. Then the carried
// over ledger works as any other: an operation, its undo and the backup.
#include "app/Forms.h"
#include "app/Unit1.h"
#include "operations/Unit3.h"
#include "paradox/ParadoxImport.h"
#include "platform/engine/Catalogue.h"
#include "store/Backup.h"
#include "store/Ledger.h"
#include "store/Restore.h"
#include "store/UndoSnapshot.h"
#include "tests/paradox/ParadoxFixture.h"
#include "tests/paradox/ParadoxSample.h"
#include "widgets/FilteredLineEdit.h"
#include "widgets/PaintedComboBox.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QMenuBar>

namespace {

class ParadoxMenuTest : public ParadoxTest {
protected:
    // The rows of every table; the history's only with `history`, since an undo writes the day's
    // history row again.
    QStringList tables(bool history = true) {
        Ledger::engine().closeTables();
        QStringList all;
        for (const TableDef& def : Catalogue::tables()) {
            if (history || def.name != QStringLiteral("info"))
                all << def.name << ParadoxSample::rowsOf(path(def.fileName), def.name);
        }
        Ledger::engine().openTables();
        return all;
    }
    void chooseFolder(const QString& chosen) {
        ParadoxImport::setFolderChooser([chosen](const QString&) { return chosen; });
    }
    void expectConvertedLedger() {
        Ledger::engine().closeTables();
        for (const TableDef& def : Catalogue::tables())
            EXPECT_EQ(ParadoxSample::rowsOf(path(def.fileName), def.name), ParadoxSample::expected(def.name))
                << def.name.toStdString();
        Ledger::engine().openTables();
    }
};

TEST_F(ParadoxMenuTest, TheItemEndsTheFileMenu) {
    ASSERT_TRUE(start());
    QMenu* file = Form1->menuBar()->actions().first()->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->title(), QStringLiteral("Файл"));
    EXPECT_EQ(file->actions().last()->text(), QStringLiteral("Перенести записи из таблиц Paradox…"));
    EXPECT_EQ(file->actions().last(), Form1->NParadox);
}

TEST_F(ParadoxMenuTest, CancelOrNoChangesNothing) {
    addAgent(QStringLiteral("Сидоров"));
    ASSERT_TRUE(start());
    const auto before = tables();
    chooseFolder(QString());
    Form1->NParadox->trigger();
    EXPECT_TRUE(boxes.empty());
    chooseFolder(paradoxElsewhere());
    answer({false});
    Form1->NParadox->trigger();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Внимание!!!"));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("Текущие записи в базе данных будут")));
    EXPECT_EQ(tables(), before);
}

TEST_F(ParadoxMenuTest, YesReplacesTheTablesAndUndoBringsThemBack) {
    addAgent(QStringLiteral("Сидоров"));
    ASSERT_TRUE(start());
    const auto before = tables();
    chooseFolder(paradoxElsewhere());
    answer({true});
    Form1->NParadox->trigger();
    EXPECT_TRUE(shown().contains(QStringLiteral("реализаторов — 3"))) << shown().toStdString();
    expectConvertedLedger();
    EXPECT_EQ(Form1->ComboBox1->count(), 3);
    // The files in the chosen folder stay where they are, as they were.
    EXPECT_EQ(filesUnder(elsewhere.path()).size(), 5);
    Form1->Timer1Timer();
    EXPECT_TRUE(Form1->N6->isEnabled());
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить перенос записей из таблиц Paradox"));
    const QStringList beforeWithoutHistory = [&] {
        QStringList rows = before;
        return rows.mid(0, rows.indexOf(QStringLiteral("info")));
    }();
    answer({true});
    Form1->N6->trigger();
    EXPECT_EQ(tables(false), beforeWithoutHistory);
    EXPECT_EQ(Form1->ComboBox1->count(), 1);
}

TEST_F(ParadoxMenuTest, AFolderWithoutTheFiveTablesChangesNothing) {
    addAgent(QStringLiteral("Сидоров"));
    ASSERT_TRUE(start());
    const auto before = tables();
    QFile::remove(paradoxElsewhere() + QStringLiteral("/oper.db"));
    chooseFolder(elsewhere.path());
    answer({true});
    Form1->NParadox->trigger();
    EXPECT_TRUE(shown().contains(QStringLiteral("файл oper.db: файл не найден. Текущие записи не изменены."))) << shown().toStdString();
    EXPECT_EQ(tables(), before);
    Form1->Timer1Timer();
    EXPECT_FALSE(Form1->N6->isEnabled());
}

// The carried-over ledger at work: goods added to an agent, the addition undone, the day's backup
// made and restored, each on the converted tables.
TEST_F(ParadoxMenuTest, TheCarriedOverLedgerTakesAnOperationAnUndoAndABackup) {
    paradoxInProgramFolder();
    QFile::remove(path(QStringLiteral("backup/") + ArchiveName(QDate::currentDate())));
    answer({true});
    ASSERT_TRUE(start()) << shown().toStdString();
    const auto converted = tables();
    const int petrov = Form1->ComboBox1->findText(QStringLiteral("Петров Иван Петрович"));
    ASSERT_GE(petrov, 0);
    Form1->ComboBox1->setCurrentIndex(petrov);
    Form3->FormActivate();
    Form3->ComboBox1->setEditText(QStringLiteral("Мыло"));
    Form3->Edit1->setText(QStringLiteral("3"));
    Form3->Edit2->setText(QStringLiteral("4"));
    Form3->BitBtn1Click();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"21\" AND t_name=\"Мыло\""), {QStringLiteral("t_summ")}),
              QStringList{QStringLiteral("12")});
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"21\""), {QStringLiteral("ostatok")}),
              QStringList{QStringLiteral("1246,56")});
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить добавление товара"));
    answer({true});
    Form1->N6->trigger();
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM tovar WHERE t_name=\"Мыло\""), {QStringLiteral("t_summ")}), QStringList{});
    EXPECT_EQ(rows(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"21\""), {QStringLiteral("ostatok")}),
              QStringList{QStringLiteral("1234,56")});

    // The start made today's archive of the converted tables; it restores them whole.
    const QString archive = path(QStringLiteral("backup/") + ArchiveName(QDate::currentDate()));
    ASSERT_TRUE(QFile::exists(archive));
    Ledger::engine().execute(QStringLiteral("DELETE FROM kassa"));
    SetArchiveChooser([archive](const QString&) { return archive; });
    answer({true});
    EXPECT_TRUE(RestoreFromArchive()) << shown().toStdString();
    SetArchiveChooser(nullptr);
    EXPECT_EQ(tables(), converted);
    expectConvertedLedger();
}

} // namespace
