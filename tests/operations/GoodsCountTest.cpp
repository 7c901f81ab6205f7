// The goods-count window as the user meets it: collecting articles in the entry table (merging,
// refusals, removal), the recount that replaces the agent's lines and moves the difference to his
// debt, the return to the owner, both modes' captions and enabling rules, the colour rule of the
// entry table, and the undo of a recount.
#include "app/Unit1.h"
#include "operations/Unit6.h"
#include "platform/HelpContext.h"
#include "platform/RegionalSettings.h"
#include "widgets/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "widgets/PaintedComboBox.h"
#include "store/ProgramState.h"
#include "store/UndoSnapshot.h"
#include "tests/app/MainWindowFixture.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

namespace {

// Splits a ';'-separated list such as "Мыло=8;Хлеб=00" into its items. Empty pieces are dropped,
// so "" gives an empty list, which is how a case expects no goods lines at all.
QStringList split(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Fixture for the goods-count window. seed writes an agent and two articles straight into the
// tables, and start from the base fixture brings the program up. open shows the window in one
// mode, and add and confirm drive it as a user would. lines, agentField, journal and history read
// the tables back as '|'-joined rows for comparison.
class GoodsCountTest : public MainWindowTest {
protected:
    // Every test runs with the programs installed and a salary set, on top of the base fixture's
    // setup.
    void SetUp() override {
        MainWindowTest::SetUp();
        installPrograms();
        setSalary();
    }

    // Петров holds Мыло 10 × 30 and Хлеб 20 × 35.
    void seed(const QString& remainder = QStringLiteral("1000"), const QString& debt = QStringLiteral("50")) {
        // The agent, his two goods lines, his remainder and his debt are all written before start,
        // so the program reads them on its first load.
        agent = addAgent(QStringLiteral("Петров"));
        addGoods(agent, QStringLiteral("Хлеб"), QStringLiteral("35"), QStringLiteral("20"),
                 QStringLiteral("700"));
        addGoods(agent, QStringLiteral("Мыло"), QStringLiteral("30"), QStringLiteral("10"),
                 QStringLiteral("300"));
        exec(QStringLiteral("UPDATE realizators SET ostatok=\"%1\", dolg=\"%2\" WHERE r_id=\"%3\"")
                 .arg(remainder, debt)
                 .arg(agent));
    }
    // Button6 opens the window for a recount and Button8 for a return to the owner. Events are
    // processed so the window can appear before FormActivate fills it from the current agent.
    void open(bool recount) {
        if (recount)
            Form1->Button6Click();
        else
            Form1->Button8Click();
        QCoreApplication::processEvents();
        Form6->FormActivate();
    }
    // The count box is cleared first so the typed text replaces the last count rather than
    // extending it. The timer tick then applies the enabling rules, which the add button's state
    // depends on.
    void type(const QString& count) {
        Form6->Edit2->clear();
        QTest::keyClicks(Form6->Edit2, count);
        Form6->Timer1Timer();
    }
    // Selects the article by its shown text; findText gives -1 for a name not in the list, which
    // leaves no article selected.
    void add(const QString& article, const QString& count) {
        Form6->ComboBox1->setCurrentIndex(Form6->ComboBox1->findText(article));
        type(count);
        QTest::mouseClick(Form6->BitBtn1, Qt::LeftButton);
    }
    // The tick before the click is needed because the confirm button is enabled by a tick only
    // once the table holds rows.
    void confirm() {
        Form6->Timer1Timer();
        QTest::mouseClick(Form6->BitBtn3, Qt::LeftButton);
    }
    // Reads the four columns of each entry-table row joined with '|'; a cell with no item reads as
    // empty.
    QStringList grid() const {
        QStringList out;
        for (int r = 0; r < Form6->StringGrid1->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 4; ++c)
                cells << (Form6->StringGrid1->item(r, c) ? Form6->StringGrid1->item(r, c)->text()
                                                         : QString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Ordered by name, so Мыло comes before Хлеб in the expectations.
    QStringList lines() const {
        return rows(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(agent),
                    {"t_name", "t_price", "t_col", "t_summ"});
    }
    // Returns the field of the first matching agent row, or an empty string when there is none.
    QString agentField(const char* field) const {
        return rows(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(agent),
                    {QLatin1String(field)})
            .value(0);
    }
    QStringList journal() const {
        return rows(QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\"").arg(agent),
                    {"o_date", "o_name", "o_komu", "t_name", "t_price", "t_col", "t_summ"});
    }
    QStringList history() const { return rows(QStringLiteral("SELECT * FROM info"), {"i_date", "i_summ"}); }
    // Dates are compared in the program's regional format, so expectations use the same formatter.
    QString today() const { return RegionalSettings::formatDate(QDate::currentDate()); }

    // Agent id set by seed, or directly by a test; 0 until then.
    int agent = 0;
};

// One recount: the agent's remainder and debt before, the counts entered, and the goods lines,
// remainder and debt expected afterwards.
struct RecountCase {
    const char* remainder;
    const char* debt;
    const char* entries;    // article=count;...
    const char* linesAfter; // name|price|count|sum;...
    const char* remainderAfter;
    const char* debtAfter;
};

class GoodsCountRecountCases : public GoodsCountTest, public ::testing::WithParamInterface<RecountCase> {};

// The recount replaces the agent's goods with exactly the counted lines and sets the remainder to
// their total. It adds the old remainder minus that total to the debt. It journals one line with
// empty article fields, records the new remainder in the day's history, then hides and empties the
// window.
TEST_P(GoodsCountRecountCases, ReplacesTheLinesAndMovesTheDifferenceToTheDebt) {
    const RecountCase& c = GetParam();
    seed(QLatin1String(c.remainder), QLatin1String(c.debt));
    ASSERT_TRUE(start());
    open(true);
    for (const QString& entry : split(c.entries))
        add(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    confirm();

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(lines(), split(c.linesAfter));
    EXPECT_EQ(agentField("ostatok"), QLatin1String(c.remainderAfter));
    EXPECT_EQ(agentField("dolg"), QLatin1String(c.debtAfter));
    EXPECT_EQ(journal(), QStringList{today() + QStringLiteral("|Переучет|Петров И.П.||||")});
    EXPECT_EQ(history(), QStringList{today() + QLatin1Char('|') + QLatin1String(c.remainderAfter)});
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_EQ(Form6->StringGrid1->rowCount(), 0);
}

// Worked numbers: remainder 1000 and Мыло counted 8 × 30 = 240, so the debt becomes 50 + (1000 −
// 240) = 810. In the second case it becomes 0 + (100 − 1000) = −900. In the third nothing is held
// afterwards, so it becomes 0 + (1000 − 0) = 1000.
INSTANTIATE_TEST_SUITE_P(
    Recount, GoodsCountRecountCases,
    ::testing::Values(
        // An article counted as none goes ("00" is none as well); the debt takes the shortfall.
        RecountCase{"1000", "50", "Мыло=8;Хлеб=00", "Мыло|30|8|240", "240", "810"},
        // Counting the full holding gives the same lines; a value above the remainder lowers the debt.
        RecountCase{"100", "0", "Хлеб=20;Мыло=10", "Мыло|30|10|300;Хлеб|35|20|700", "1000", "-900"},
        // Nothing left at all.
        RecountCase{"1000", "0", "Мыло=0", "", "0", "1000"}));

// One return of Мыло: the remainder before, the count typed, and the expected Мыло line,
// remainder, journal count and sum, and history value afterwards.
struct ReturnCase {
    const char* remainder;
    const char* typed;
    const char* soapAfter; // price|count|sum, "" when the line is gone
    const char* remainderAfter;
    const char* journalCountAndSum;
    // The history value is the total of the lines left, not the remainder.
    const char* historyAfter;
};

class GoodsCountReturnCases : public GoodsCountTest, public ::testing::WithParamInterface<ReturnCase> {};

// A return lowers the article's held count and the remainder by count × price, and journals the
// return as going to Хозяин. It leaves the debt untouched and writes the total of the remaining
// lines to the history.
TEST_P(GoodsCountReturnCases, ShrinksTheLineAndLowersTheRemainder) {
    const ReturnCase& c = GetParam();
    seed(QLatin1String(c.remainder));
    ASSERT_TRUE(start());
    open(false);
    add(QStringLiteral("Мыло"), QLatin1String(c.typed));
    confirm();

    EXPECT_TRUE(boxes.empty());
    const QString soap = QString::fromUtf8(c.soapAfter);
    EXPECT_EQ(lines(), (soap.isEmpty() ? QStringList() : QStringList{QStringLiteral("Мыло|") + soap}) +
                           QStringList{QStringLiteral("Хлеб|35|20|700")});
    EXPECT_EQ(agentField("ostatok"), QLatin1String(c.remainderAfter));
    EXPECT_EQ(agentField("dolg"), QStringLiteral("50"));
    EXPECT_EQ(journal(), QStringList{today() + QStringLiteral("|Возврат|Хозяин|Мыло|30|") +
                                     QLatin1String(c.journalCountAndSum)});
    EXPECT_EQ(history(), QStringList{today() + QLatin1Char('|') + QLatin1String(c.historyAfter)});
    EXPECT_FALSE(Form6->isVisible());
}

// First case: 4 × 30 = 120, so the remainder goes from 500 to 380, Мыло from 10 to 6 worth 180,
// and the history is 180 + 700 = 880. With remainder 100 the subtraction stops at 0, but the
// history is still 880. Returning all 10 removes the line: 500 − 300 = 200, history 700.
INSTANTIATE_TEST_SUITE_P(Return, GoodsCountReturnCases,
                         ::testing::Values(ReturnCase{"500", "4", "30|6|180", "380", "4|120", "880"},
                                           // A leading zero is the same count.
                                           ReturnCase{"500", "04", "30|6|180", "380", "4|120", "880"},
                                           // The remainder does not fall below 0.
                                           ReturnCase{"100", "4", "30|6|180", "0", "4|120", "880"},
                                           // The whole holding: the line goes.
                                           ReturnCase{"500", "10", "", "200", "10|300", "700"}));

// Each mode is opened and closed in turn. The caption, default button and help context (10 for a
// return, 11 for a recount) must switch with the mode. The field checks after the loop show what
// the last activation left in the window.
TEST_F(GoodsCountTest, ActivationShowsTheAgentsGoodsAndTheModesCaptions) {
    seed();
    ASSERT_TRUE(start());
    const struct {
        bool recount;
        const char* caption;
        const char* button;
        int help;
    } modes[] = {{false, "Возврат товара хазяину", "Возврат", 10}, {true, "Переучет товара", "Переучет", 11}};
    for (const auto& m : modes) {
        open(m.recount);
        EXPECT_EQ(Form6->windowTitle(), QString::fromUtf8(m.caption));
        EXPECT_EQ(Form6->BitBtn3->text(), QString::fromUtf8(m.button));
        EXPECT_TRUE(Form6->BitBtn3->isDefault());
        for (QWidget* w : std::initializer_list<QWidget*>{Form6->ComboBox1, Form6->Edit1, Form6->Edit2,
                                                          Form6->Edit3, Form6->StringGrid1, Form6->BitBtn1,
                                                          Form6->BitBtn2, Form6->BitBtn3, Form6->BitBtn4})
            EXPECT_EQ(HelpContext::of(w), m.help) << w->objectName().toStdString();
        Form6->BitBtn4Click();
    }
    EXPECT_EQ(Form6->Label1->text(), QStringLiteral("Петров Иван Петрович"));
    // Articles are listed by name, so Мыло is first and current although Хлеб was added first. The
    // price and holding boxes show the current article and cannot be edited.
    EXPECT_EQ(Form6->ComboBox1->currentText(), QStringLiteral("Мыло"));
    EXPECT_EQ(Form6->ComboBox1->itemText(1), QStringLiteral("Хлеб"));
    EXPECT_EQ(Form6->Edit1->text(), QStringLiteral("30"));
    EXPECT_EQ(Form6->Edit3->text(), QStringLiteral("10"));
    EXPECT_FALSE(Form6->Edit1->isEnabled());
    EXPECT_FALSE(Form6->Edit3->isEnabled());
    QStringList headers;
    for (int c = 0; c < 4; ++c)
        headers << Form6->StringGrid1->horizontalHeaderItem(c)->text() + QLatin1Char('/') +
                       QString::number(Form6->StringGrid1->columnWidth(c));
    EXPECT_EQ(headers, (QStringList{"Название товара/215", "Цена/60", "Кол-во/60", "Сумма/60"}));

    // Another article: its price and holding; the count stays.
    type(QStringLiteral("3"));
    // Switching the article refreshes the price and holding from the agent's line but leaves the
    // typed count, here 3, in place.
    Form6->ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(Form6->Edit1->text(), QStringLiteral("35"));
    EXPECT_EQ(Form6->Edit3->text(), QStringLiteral("20"));
    EXPECT_EQ(Form6->Edit2->text(), QStringLiteral("3"));
}

// With Мыло current (10 held), an empty count or one above 10 keeps add disabled in both modes. A
// count of 0 enables it only in a recount, where it means the article goes. Remove and confirm
// stay off while the table is empty.
TEST_F(GoodsCountTest, EnablingRulesFollowTheModeAndTheTable) {
    seed();
    ASSERT_TRUE(start());
    const struct {
        bool recount;
        const char* typed;
        bool addEnabled;
    } cases[] = {{false, "0", false},  {true, "0", true},   {false, "", false},  {true, "", false},
                 {false, "11", false}, {true, "11", false}, {false, "10", true}, {false, "1", true}};
    for (const auto& c : cases) {
        open(c.recount);
        type(QLatin1String(c.typed));
        EXPECT_EQ(Form6->BitBtn1->isEnabled(), c.addEnabled) << c.recount << " " << c.typed;
        EXPECT_FALSE(Form6->BitBtn3->isEnabled());
        EXPECT_FALSE(Form6->BitBtn2->isEnabled());
        Form6->BitBtn4Click();
    }
    // After one entry and a tick, the confirm and remove buttons come on.
    open(false);
    add(QStringLiteral("Мыло"), QStringLiteral("1"));
    Form6->Timer1Timer();
    EXPECT_TRUE(Form6->BitBtn3->isEnabled());
    EXPECT_TRUE(Form6->BitBtn2->isEnabled());
    // Only digits reach the count box, typed or pasted.
    type(QStringLiteral("1a-,2"));
    EXPECT_EQ(Form6->Edit2->text(), QStringLiteral("12"));
    // A paste holding any non-digit is refused whole, so the selected "12" is not replaced by the
    // digit "3" either.
    Form6->Edit2->selectAll();
    Form6->Edit2->insert(QStringLiteral("3\""));
    EXPECT_EQ(Form6->Edit2->text(), QStringLiteral("12"));
}

TEST_F(GoodsCountTest, AddingMergesTheSameArticleAndRefusesMoreThanHeld) {
    seed();
    ASSERT_TRUE(start());
    open(false);
    // Counts of the same article add up in one row: 3 + 4 = 7 at 30 gives 210, and the count box
    // keeps the last typed 4. Another 4 would make 11, above the 10 held, so the row stays at 7
    // and a message is shown.
    add(QStringLiteral("Мыло"), QStringLiteral("3"));
    add(QStringLiteral("Мыло"), QStringLiteral("4"));
    EXPECT_EQ(grid(), QStringList{"Мыло|30|7|210"});
    EXPECT_EQ(Form6->Edit2->text(), QStringLiteral("4"));
    add(QStringLiteral("Мыло"), QStringLiteral("4"));
    EXPECT_EQ(grid(), QStringList{"Мыло|30|7|210"});
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Количество, которое Вы добавляете не может быть больше количества, которое "
                             "имеется у реализатора!!!"));

    // Pressed before the next tick disables the button.
    type(QStringLiteral("5"));
    // Typing "0" without a tick leaves the button enabled from "5", so the click itself checks the
    // count. 50 is above the 10 held, so it is refused and the count is selected for retyping.
    QTest::keyClicks(Form6->Edit2, "0");
    QTest::mouseClick(Form6->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(
        boxes[1].text,
        QStringLiteral(
            "Количество товара(50) не должно превышать количество, которое имеется у реализатора (10)!!!"));
    EXPECT_EQ(Form6->Edit2->selectedText(), QStringLiteral("50"));
    type(QStringLiteral("5"));
    // Backspace after the tick empties the count while the button is still enabled. The click then
    // reports the missing field and leaves the table as it was.
    QTest::keyClick(Form6->Edit2, Qt::Key_Backspace);
    QTest::mouseClick(Form6->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[2].text, QStringLiteral("Все поля обязательно должны быть заполнены!!!"));
    EXPECT_EQ(grid(), QStringList{"Мыло|30|7|210"});

    // A new article goes below, and the count box is emptied.
    add(QStringLiteral("Хлеб"), QStringLiteral("2"));
    EXPECT_EQ(grid(), (QStringList{"Мыло|30|7|210", "Хлеб|35|2|70"}));
    EXPECT_EQ(Form6->Edit2->text(), QString());
}

TEST_F(GoodsCountTest, RemovingARowMovesTheRowsBelowUp) {
    // Four articles at 2.5 each; three are entered with count 3, giving 7,5 per row in the
    // regional decimal comma.
    agent = addAgent(QStringLiteral("Петров"));
    for (const char* name : {"Мыло", "Соль", "Хлеб", "Чай"})
        addGoods(agent, QString::fromUtf8(name), QStringLiteral("2.5"), QStringLiteral("10"),
                 QStringLiteral("25"));
    ASSERT_TRUE(start());
    open(true);
    for (const char* name : {"Мыло", "Соль", "Хлеб"})
        add(QString::fromUtf8(name), QStringLiteral("3"));
    // The tick after selecting a row enables remove. Removing Соль at row 1 moves Хлеб up, and a
    // later entry is appended after the remaining rows.
    Form6->StringGrid1->setCurrentCell(1, 0);
    Form6->Timer1Timer();
    QTest::mouseClick(Form6->BitBtn2, Qt::LeftButton);
    EXPECT_EQ(grid(), (QStringList{"Мыло|2,5|3|7,5", "Хлеб|2,5|3|7,5"}));
    add(QStringLiteral("Чай"), QStringLiteral("1"));
    EXPECT_EQ(grid(), (QStringList{"Мыло|2,5|3|7,5", "Хлеб|2,5|3|7,5", "Чай|2,5|1|2,5"}));
}

TEST_F(GoodsCountTest, EntriesLastUntilTheWindowIsLeftOrClosed) {
    seed();
    ASSERT_TRUE(start());
    open(false);
    add(QStringLiteral("Мыло"), QStringLiteral("3"));

    // A message box of the program takes the activation for a moment; coming back keeps the entries.
    Messages::setResponder([this](const Messages::Box& box) {
        boxes.push_back(box);
        QEvent leave(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(Form6.get(), &leave);
        return false;
    });
    // 3 + 8 = 11 is above the 10 held, so the box is shown; the reactivation afterwards keeps the
    // row with 3.
    add(QStringLiteral("Мыло"), QStringLiteral("8"));
    ASSERT_EQ(boxes.size(), 1u);
    QEvent back(QEvent::WindowActivate);
    QCoreApplication::sendEvent(Form6.get(), &back);
    EXPECT_EQ(grid(), QStringList{"Мыло|30|3|90"});

    // Coming back from another window sets the window up afresh.
    QEvent leave(QEvent::WindowDeactivate);
    // A deactivation not caused by a message box makes the next activation clear the table.
    QCoreApplication::sendEvent(Form6.get(), &leave);
    QCoreApplication::sendEvent(Form6.get(), &back);
    EXPECT_EQ(grid(), QStringList());

    add(QStringLiteral("Мыло"), QStringLiteral("3"));
    // Cancel hides the window, stops its timer, clears the table and writes nothing to the
    // journal.
    QTest::mouseClick(Form6->BitBtn4, Qt::LeftButton);
    EXPECT_FALSE(Form6->isVisible());
    EXPECT_FALSE(Form6->Timer1->isActive());
    EXPECT_EQ(grid(), QStringList());
    EXPECT_EQ(journal(), QStringList());
}

// The holding can change between entering an article and confirming; a return never takes more.
TEST_F(GoodsCountTest, AReturnAboveTheCurrentHoldingChangesNothing) {
    seed();
    ASSERT_TRUE(start());
    open(false);
    add(QStringLiteral("Мыло"), QStringLiteral("4"));
    // After 4 were entered, the holding of Мыло is cut to 2 outside the window, so the confirm
    // must compare against the current tables.
    Ledger::engine().execute(
        QStringLiteral("UPDATE tovar SET t_col=\"2\", t_summ=\"60\" WHERE r_id=\"%1\" AND t_name=\"Мыло\"")
            .arg(agent));
    confirm();
    // The refusal leaves the lines, remainder and journal as they were, makes no undo snapshot and
    // keeps the window open.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0].text,
        QStringLiteral(
            "Количество товара(4) не должно превышать количество, которое имеется у реализатора (2)!!!"));
    EXPECT_EQ(lines(), (QStringList{"Мыло|30|2|60", "Хлеб|35|20|700"}));
    EXPECT_EQ(agentField("ostatok"), QStringLiteral("1000"));
    EXPECT_EQ(journal(), QStringList());
    EXPECT_FALSE(QFile::exists(path("backup/undo/text")));
    EXPECT_TRUE(Form6->isVisible());
}

// The day's history is written inside the operation's transaction: a history row the table refuses
// undoes the whole recount or return, so the goods never stand changed beside the old total.
TEST_F(GoodsCountTest, ARefusedHistoryRowUndoesTheRecountAndTheReturn) {
    seed();
    // A trigger written straight into info.db before the program starts makes every insert into
    // the history table fail.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("info.db").toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TRIGGER refuse BEFORE INSERT ON info BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(start());
    // Both modes run on the same seeded data. Each starts from the state the previous one left,
    // which must be unchanged.
    for (const bool recount : {true, false}) {
        SCOPED_TRACE(recount ? "recount" : "return");
        const QStringList linesBefore = lines();
        const QString remainderBefore = agentField("ostatok");
        const QString debtBefore = agentField("dolg");
        const QStringList journalBefore = journal();
        boxes.clear();
        open(recount);
        add(QStringLiteral("Хлеб"), QStringLiteral("5"));
        confirm();

        // The failure is reported as an error, and nothing the operation touched may differ from
        // before.
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes.back().kind, Messages::Kind::Error);
        EXPECT_EQ(lines(), linesBefore);
        EXPECT_EQ(agentField("ostatok"), remainderBefore);
        EXPECT_EQ(agentField("dolg"), debtBefore);
        EXPECT_EQ(journal(), journalBefore);
        EXPECT_TRUE(history().isEmpty());
        // Hidden before the next mode opens the window.
        Form6->hide();
    }
}

TEST_F(GoodsCountTest, UndoAfterARecountPutsTheTablesBack) {
    seed();
    ASSERT_TRUE(start());
    // Covers the columns a recount changes in all three tables, over every agent.
    const auto dump = [] {
        return rows(QStringLiteral("SELECT * FROM tovar"), {"r_id", "t_name", "t_price", "t_col", "t_summ"}) +
               rows(QStringLiteral("SELECT * FROM realizators"), {"r_id", "ostatok", "dolg"}) +
               rows(QStringLiteral("SELECT * FROM oper"), {"r_id", "o_name"});
    };
    const QStringList before = dump();
    open(true);
    add(QStringLiteral("Мыло"), QStringLiteral("8"));
    confirm();
    ASSERT_NE(dump(), before);
    Form1->Timer1Timer(); // the command tick reads the snapshot's description
    // The queued yes answers the confirmation the undo asks for; its text names the recount.
    answer({true});
    ASSERT_TRUE(UndoLastOperation());
    EXPECT_EQ(boxes.front().text, QStringLiteral("Вы действительно хотите отменить переучет?"));
    EXPECT_EQ(dump(), before);
}

TEST_F(GoodsCountTest, EntryTableRowsAreStripedAndTheCurrentRowFollowsTheFocus) {
    seed();
    addGoods(agent, QStringLiteral("Чай"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("25"));
    ASSERT_TRUE(start());
    open(true);
    // The window is made active so the entry table can take real focus, which the current row's
    // colour depends on.
    QApplication::setActiveWindow(Form6.get());
    QCoreApplication::processEvents();
    for (const char* name : {"Мыло", "Хлеб", "Чай"})
        add(QString::fromUtf8(name), QStringLiteral("1"));
    ASSERT_EQ(Form6->StringGrid1->rowCount(), 3);
    Form6->StringGrid1->setCurrentCell(1, 0);
    Form6->StringGrid1->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Form6->StringGrid1->hasFocus());
    // Grabs the table's viewport and samples the row's column-0 cell near its right edge at
    // mid-height, away from the text.
    const auto background = [](int row) {
        QTableWidget* grid = Form6->StringGrid1;
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        return QColor(image.pixel(cell.right() - 2, cell.center().y()));
    };
    // Rows 0 and 2 are grey. The current row is teal while the table has focus and turns silver
    // once focus moves to the count box.
    const QColor grey(239, 239, 239), teal(0, 128, 128), silver(192, 192, 192);
    EXPECT_EQ(background(0), grey);
    EXPECT_EQ(background(1), teal);
    EXPECT_EQ(background(2), grey);
    Form6->Edit2->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(background(1), silver);
}

} // namespace
