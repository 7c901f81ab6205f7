// The add-goods window through the real windows: completing a typed prefix to a known article and
// taking its locked price, a new and an existing goods line, the enabling rule, the key filters typed
// and pasted, the window's life between activations, the undo, and a refused statement writing nothing.
#include "app/Unit1.h"
#include "operations/Unit3.h"
#include "platform/HelpContext.h"
#include "platform/RegionalSettings.h"
#include "platform/engine/Engine.h"
#include "widgets/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "widgets/PaintedComboBox.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>

namespace {

class AddGoodsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        installPrograms();
        setSalary();
    }

    // The main window's button opens the window; the activation runs as the window system would run it.
    void openWindow() {
        // Runs the main window's tick by hand, as its timer would, before the real click on
        // Button4; the window must be visible before the activation is called.
        Form1->Timer1Timer();
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
        ASSERT_TRUE(Form3->isVisible());
        Form3->FormActivate();
    }
    // The agent's goods lines in tovar, sorted by name so comparing with a list does not depend on
    // row order; each row is its columns joined by '|', as in "Хлеб|12,5|2|25".
    QStringList goodsLines(int agent) {
        return rows(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(agent),
                    {"t_name", "t_price", "t_col", "t_summ"});
    }
    // The agent's rows in oper, with no ORDER BY; the tests compare at most one row, so the order
    // never matters.
    QStringList journal(int agent) {
        return rows(QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\"").arg(agent),
                    {"o_date", "o_name", "o_komu", "t_name", "t_price", "t_col", "t_summ"});
    }
    // value(0) gives an empty string when the agent's row is gone rather than failing the test.
    QString remainder(int agent) {
        return rows(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(agent), {"ostatok"})
            .value(0);
    }
    QStringList history() { return rows(QStringLiteral("SELECT * FROM info"), {"i_date", "i_summ"}); }
    // Formatted through the regional settings, the same way the tables' dates are compared below.
    QString today() const { return RegionalSettings::formatDate(QDate::currentDate()); }
    // Name, price and count in that order, matching the order of the cases' fields.
    QStringList boxTexts() const {
        return {Form3->ComboBox1->currentText(), Form3->Edit1->text(), Form3->Edit2->text()};
    }
};

// One case of adding 4 «Хлеб» at 12,5 for Андреев.
struct LineCase {
    // Used as the instantiated test's name.
    const char* title;
    // Whether Андреев already holds 6 «Хлеб» at 12,5 (sum 75) before the window opens.
    bool agentHoldsBread;
    // The agent's goods lines after the confirm, sorted by name.
    QStringList linesAfter;
    // The name the journal row records: the typed and completed text for a new line, the held
    // line's own spelling otherwise.
    QString journalName;
    // The day's history sum after the confirm: Борисов's 25 plus 50 added gives 75, and with
    // Андреев's 75 held it gives 150.
    QString totalAfter;
};

class AddGoodsLineTest : public AddGoodsTest, public ::testing::WithParamInterface<LineCase> {};

// Андреев is current; Борисов holds 2 «Хлеб» at 12,5, so the article list knows its price.
TEST_P(AddGoodsLineTest, APrefixCompletesToTheArticleAndItsPriceGoesIntoTheAgentsLine) {
    const LineCase& c = GetParam();
    const int agent = addAgent(QStringLiteral("Андреев"));
    const int other = addAgent(QStringLiteral("Борисов"));
    // Борисов's line is what makes «Хлеб» a known article with a price; stored as "12.5", it is
    // shown with the decimal comma as "12,5".
    addGoods(other, QStringLiteral("Хлеб"), QStringLiteral("12.5"), QStringLiteral("2"),
             QStringLiteral("25"));
    if (c.agentHoldsBread)
        addGoods(agent, QStringLiteral("Хлеб"), QStringLiteral("12.5"), QStringLiteral("6"),
                 QStringLiteral("75"));
    ASSERT_TRUE(start());
    openWindow();
    // The combo box and the confirm button share help context 8.
    EXPECT_EQ(HelpContext::of(Form3->ComboBox1), 8);
    EXPECT_EQ(HelpContext::of(Form3->BitBtn1), 8);

    // The completion keeps the typed lower case and selects the completed rest, so the next
    // keystroke replaces "еб" instead of appending to it.
    typeText(Form3->ComboBox1, QStringLiteral("хл"));
    EXPECT_EQ(Form3->ComboBox1->currentText(), QStringLiteral("хлеб"));
    EXPECT_EQ(Form3->ComboBox1->lineEdit()->selectedText(), QStringLiteral("еб"));
    EXPECT_EQ(Form3->Edit1->text(), QStringLiteral("12,5"));
    EXPECT_FALSE(Form3->Edit1->isEnabled());
    // The tick is run by hand after the count is typed, so the enabling rule sees all three boxes
    // filled before the click.
    typeText(Form3->Edit2, QStringLiteral("4"));
    Form3->Timer1Timer();
    ASSERT_TRUE(Form3->BitBtn1->isEnabled());
    QTest::mouseClick(Form3->BitBtn1, Qt::LeftButton);

    // 4 pieces at 12,5 give a sum of 50; a held line grows from 6 to 10 pieces and from 75 to 125.
    EXPECT_EQ(goodsLines(agent), c.linesAfter);
    // Another agent's line of the same article is never touched.
    EXPECT_EQ(goodsLines(other), QStringList({QStringLiteral("Хлеб|12,5|2|25")}));
    EXPECT_EQ(journal(agent), QStringList({today() + QStringLiteral("|Приход|Хозяин|") + c.journalName +
                                           QStringLiteral("|12,5|4|50")}));
    // The remainder grows by the added value, 4 × 12,5 = 50, in both cases.
    EXPECT_EQ(remainder(agent), QStringLiteral("50"));
    EXPECT_EQ(history(), QStringList({today() + QLatin1Char('|') + c.totalAfter}));

    // Ready for the next article; the known article's price stays locked until the name changes.
    EXPECT_TRUE(Form3->isVisible());
    EXPECT_EQ(boxTexts(), QStringList(3, QString()));
    EXPECT_EQ(Form3->focusWidget(), Form3->ComboBox1);
    EXPECT_FALSE(Form3->Edit1->isEnabled());
    // A name that is not a known article unlocks the price box again.
    typeText(Form3->ComboBox1, QStringLiteral("Мел"));
    EXPECT_TRUE(Form3->Edit1->isEnabled());

    // The main window's grid shows the current agent's goods lines, so its row count follows the
    // case.
    EXPECT_EQ(Form1->DBGrid1->model()->rowCount(), c.linesAfter.size());
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить добавление товара"));
    EXPECT_TRUE(std::none_of(boxes.begin(), boxes.end(),
                             [](const Messages::Box& b) { return b.kind == Messages::Kind::Error; }));
}

// Each case's title becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Lines, AddGoodsLineTest,
    ::testing::Values(
        // A new line keeps the letter case as typed and completed.
        LineCase{"NewLine",
                 false,
                 {QStringLiteral("хлеб|12,5|4|50")},
                 QStringLiteral("хлеб"),
                 QStringLiteral("75")},
        // The held line, found letter case aside, grows; the journal shows what was added.
        LineCase{"HeldLine",
                 true,
                 {QStringLiteral("Хлеб|12,5|10|125")},
                 QStringLiteral("Хлеб"),
                 QStringLiteral("150")}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.title); });

TEST_F(AddGoodsTest, TheNameDecidesThePriceBox) {
    const int agent = addAgent(QStringLiteral("Андреев"));
    addGoods(agent, QStringLiteral("Хлеб"), QStringLiteral("12.5"), QStringLiteral("2"),
             QStringLiteral("25"));
    addGoods(agent, QStringLiteral("Чай"), QStringLiteral("30"), QStringLiteral("1"), QStringLiteral("30"));
    ASSERT_TRUE(start());
    openWindow();

    // An unknown name: the price is typed, and goes again when the name changes.
    typeText(Form3->ComboBox1, QStringLiteral("Мел"));
    EXPECT_TRUE(Form3->Edit1->isEnabled());
    EXPECT_EQ(Form3->Edit1->text(), QString());
    typeText(Form3->Edit1, QStringLiteral("7"));
    EXPECT_EQ(Form3->Edit1->text(), QStringLiteral("7"));
    // "ок" is appended to "Мел", making "Мелок"; any change of the name empties the price typed
    // for the old one.
    typeText(Form3->ComboBox1, QStringLiteral("ок"));
    EXPECT_EQ(Form3->Edit1->text(), QString());

    // Choosing from the list, then typing capitals.
    QTest::keyClick(Form3->ComboBox1, Qt::Key_Down);
    EXPECT_EQ(Form3->ComboBox1->currentText(), QStringLiteral("Хлеб"));
    EXPECT_EQ(Form3->Edit1->text(), QStringLiteral("12,5"));
    EXPECT_FALSE(Form3->Edit1->isEnabled());
    Form3->ComboBox1->lineEdit()->selectAll();
    QTest::keyClick(Form3->ComboBox1, Qt::Key_Backspace);
    EXPECT_EQ(Form3->Edit1->text(), QString());
    EXPECT_FALSE(Form3->Edit1->isEnabled()); // emptying the name leaves the box as it was
    // Capitals typed are kept and only the rest is completed, giving "ЧАй" with Чай's price.
    typeText(Form3->ComboBox1, QStringLiteral("ЧА"));
    EXPECT_EQ(Form3->ComboBox1->currentText(), QStringLiteral("ЧАй"));
    EXPECT_EQ(Form3->Edit1->text(), QStringLiteral("30"));

    // Backspace takes the completed rest away; the prefix alone is no article.
    QTest::keyClick(Form3->ComboBox1, Qt::Key_Backspace);
    EXPECT_EQ(Form3->ComboBox1->currentText(), QStringLiteral("ЧА"));
    EXPECT_EQ(Form3->Edit1->text(), QString());
    EXPECT_TRUE(Form3->Edit1->isEnabled());
    // Enter with incomplete input neither confirms nor adds the name to the list.
    QTest::keyClick(Form3->ComboBox1, Qt::Key_Return);
    // Still only Хлеб and Чай: Enter added no item for "ЧА".
    EXPECT_EQ(Form3->ComboBox1->count(), 2);
    // Both existing goods lines are unchanged and no journal row was written.
    EXPECT_TRUE(goodsLines(agent).size() == 2 && journal(agent).isEmpty());
}

TEST_F(AddGoodsTest, ConfirmNeedsANameAPriceAndACountThatAreNotZero) {
    addAgent(QStringLiteral("Андреев"));
    ASSERT_TRUE(start());
    openWindow();
    struct Case {
        QString name, price, count;
        bool enabled;
    };
    // Worked edges: "1," with "007" is price 1 and count 7, both non-zero, so it is enabled;
    // "0,00" is a zero price; 99999999999 exceeds 2147483647.
    const Case cases[] = {
        {QStringLiteral("Мел"), QStringLiteral("7"), QStringLiteral("3"), true},
        {QStringLiteral("Мел"), QStringLiteral("1,"), QStringLiteral("007"), true},
        {QStringLiteral("Мел"), QStringLiteral("7"), QStringLiteral("0"), false},
        {QStringLiteral("Мел"), QStringLiteral("7"), QString(), false},
        {QStringLiteral("Мел"), QStringLiteral("0,00"), QStringLiteral("3"), false},
        {QStringLiteral("Мел"), QString(), QStringLiteral("3"), false},
        {QString(), QStringLiteral("7"), QStringLiteral("3"), false},
        // More pieces than a 32-bit count holds.
        {QStringLiteral("Мел"), QStringLiteral("7"), QStringLiteral("99999999999"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + QLatin1Char('/') + c.price + QLatin1Char('/') + c.count).toStdString());
        // The price box needs no clearing of its own: changing the name empties it, as
        // TheNameDecidesThePriceBox shows.
        Form3->ComboBox1->clearEditText();
        Form3->Edit2->clear();
        typeText(Form3->ComboBox1, c.name);
        typeText(Form3->Edit1, c.price);
        typeText(Form3->Edit2, c.count);
        EXPECT_EQ(boxTexts(), QStringList({c.name, c.price, c.count}));
        Form3->Timer1Timer();
        EXPECT_EQ(Form3->BitBtn1->isEnabled(), c.enabled);
    }

    // The window left open while its agent, the last one, is deleted writes goods for nobody.
    exec(QStringLiteral("DELETE FROM realizators WHERE r_fam=\"Андреев\""));
    Form1->RefreshMainWindow();
    typeText(Form3->ComboBox1, QStringLiteral("Мел"));
    typeText(Form3->Edit1, QStringLiteral("7"));
    typeText(Form3->Edit2, QStringLiteral("3"));
    Form3->Timer1Timer();
    EXPECT_FALSE(Form3->BitBtn1->isEnabled());
}

// Enter pressed before the next enabling tick wrote a goods line of count 0 and a journal row, or took
// the undo snapshot for nothing. The press counts only for input the tick accepts.
TEST_F(AddGoodsTest, EnterBeforeTheTickWithIncompleteInputWritesNothing) {
    const int agent = addAgent(QStringLiteral("Андреев"));
    ASSERT_TRUE(start());
    openWindow();
    struct Case {
        QString name, price, count;
    };
    const Case cases[] = {
        {QStringLiteral("Мел"), QStringLiteral("7"), QStringLiteral("0")},
        {QStringLiteral("Мел"), QStringLiteral("7"), QString()},
        {QStringLiteral("Мел"), QStringLiteral("0,00"), QStringLiteral("3")},
        {QStringLiteral("Мел"), QString(), QStringLiteral("3")},
        {QString(), QStringLiteral("7"), QStringLiteral("3")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.name + QLatin1Char('/') + c.price + QLatin1Char('/') + c.count).toStdString());
        // A full input is accepted by a tick first, so the button is enabled when the incomplete
        // input replaces it without a tick.
        Form3->ComboBox1->setEditText(QStringLiteral("Мел"));
        Form3->Edit1->setText(QStringLiteral("7"));
        Form3->Edit2->setText(QStringLiteral("3"));
        Form3->Timer1Timer();
        ASSERT_TRUE(Form3->BitBtn1->isEnabled());
        Form3->ComboBox1->setEditText(c.name);
        Form3->Edit1->setText(c.price);
        Form3->Edit2->setText(c.count);
        // Enter in the count box stands for the confirm; it must recheck the input itself rather
        // than trust the button's state from the last tick.
        QTest::keyClick(Form3->Edit2, Qt::Key_Return);
        EXPECT_EQ(goodsLines(agent), QStringList());
        EXPECT_EQ(journal(agent), QStringList());
        EXPECT_EQ(remainder(agent), QStringLiteral("0"));
        // No undo snapshot was taken for the refused press.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("backup/undo/text"))));
        // The press also ran the enabling rule, leaving the button disabled.
        EXPECT_FALSE(Form3->BitBtn1->isEnabled());
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(AddGoodsTest, EachBoxTakesOnlyItsCharactersTypedOrPasted) {
    addAgent(QStringLiteral("Андреев"));
    ASSERT_TRUE(start());
    openWindow();
    QLineEdit* name = Form3->ComboBox1->lineEdit();
    struct Case {
        QWidget* widget;
        QLineEdit* edit;
        QString typed;
        QString kept;
    };
    // The name drops "-", "Ё", "ё", ".", ",", quotes and "№" but keeps spaces and parentheses, and
    // stops at 20 characters; the count takes digits only.
    const Case cases[] = {
        {Form3->ComboBox1, name, QStringLiteral("Хлеб-Ёё.,\"'№ (Z9)"), QStringLiteral("Хлеб (Z9)")},
        {Form3->ComboBox1, name, QString(30, QLatin1Char('w')), QString(20, QLatin1Char('w'))},
        {Form3->Edit2, Form3->Edit2, QStringLiteral("1a2,-3. "), QStringLiteral("123")},
        // Either key enters the decimal separator, once and never first.
        {Form3->Edit1, Form3->Edit1, QStringLiteral("1.5"), QStringLiteral("1,5")},
        {Form3->Edit1, Form3->Edit1, QStringLiteral("1,5.,"), QStringLiteral("1,5")},
        {Form3->Edit1, Form3->Edit1, QStringLiteral(".5"), QStringLiteral("5")},
        // Two digits after the separator at most.
        {Form3->Edit1, Form3->Edit1, QStringLiteral("12,345"), QStringLiteral("12,34")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        c.edit->clear();
        typeText(c.widget, c.typed);
        EXPECT_EQ(c.edit->text(), c.kept);
    }
    // A digit before the separator is still taken.
    Form3->Edit1->setCursorPosition(0);
    typeText(Form3->Edit1, QStringLiteral("9"));
    EXPECT_EQ(Form3->Edit1->text(), QStringLiteral("912,34"));

    struct Paste {
        QLineEdit* edit;
        QString pasted;
        QString kept;
    };
    // A paste holding any character the box would refuse is dropped whole rather than filtered:
    // "Мел-1" leaves the box empty, though typing it would keep "Мел1".
    const Paste pastes[] = {
        {name, QStringLiteral("Мел\" OR \"1"), QString()},
        {name, QStringLiteral("Мел-1"), QString()},
        {name, QStringLiteral("Мел 1"), QStringLiteral("Мел 1")},
        {Form3->Edit1, QStringLiteral("1\"2"), QString()},
        {Form3->Edit1, QStringLiteral("-2"), QString()},
        {Form3->Edit1, QStringLiteral("2,5"), QStringLiteral("2,5")},
        {Form3->Edit2, QStringLiteral("1,2"), QString()},
        {Form3->Edit2, QStringLiteral("12"), QStringLiteral("12")},
    };
    for (const Paste& p : pastes) {
        SCOPED_TRACE(p.pasted.toStdString());
        p.edit->clear();
        QApplication::clipboard()->setText(p.pasted);
        p.edit->paste();
        EXPECT_EQ(p.edit->text(), p.kept);
    }
}

TEST_F(AddGoodsTest, ActivationRenewsTheNameAndClosingEmptiesEveryBox) {
    const int agent = addAgent(QStringLiteral("Андреев"));
    ASSERT_TRUE(start());
    openWindow();
    EXPECT_TRUE(Form3->Timer1->isActive());
    typeText(Form3->ComboBox1, QStringLiteral("Мел"));
    typeText(Form3->Edit1, QStringLiteral("7"));
    typeText(Form3->Edit2, QStringLiteral("3"));

    // Goods come in meanwhile; coming back lists them and keeps price and count.
    addGoods(agent, QStringLiteral("Соль"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("4"));
    // A new activation reloads the article list, which now holds only Соль, and empties the name
    // while keeping the price and the count.
    Form3->FormActivate();
    EXPECT_EQ(boxTexts(), QStringList({QString(), QStringLiteral("7"), QStringLiteral("3")}));
    EXPECT_EQ(Form3->ComboBox1->count(), 1);
    EXPECT_EQ(Form3->ComboBox1->itemText(0), QStringLiteral("Соль"));

    typeText(Form3->ComboBox1, QStringLiteral("Мел"));
    typeText(Form3->Edit1, QStringLiteral("7"));
    // Escape closes the window, stops its tick, empties every box and the list, and writes
    // nothing.
    QTest::keyClick(Form3->Edit2, Qt::Key_Escape);
    EXPECT_FALSE(Form3->isVisible());
    EXPECT_FALSE(Form3->Timer1->isActive());
    EXPECT_EQ(boxTexts(), QStringList(3, QString()));
    EXPECT_EQ(Form3->ComboBox1->count(), 0);
    EXPECT_TRUE(journal(agent).isEmpty());
}

TEST_F(AddGoodsTest, UndoAfterAddingPutsTheTablesBack) {
    const int agent = addAgent(QStringLiteral("Андреев"));
    addGoods(agent, QStringLiteral("Хлеб"), QStringLiteral("12.5"), QStringLiteral("6"),
             QStringLiteral("75"));
    ASSERT_TRUE(start());
    // info.db is left out: the undo computes the day's history again, so it is checked through
    // history() instead.
    const char* const tables[] = {"realizators.db", "tovar.db", "oper.db", "kassa.db"};
    // The tables are closed around the reads so their files hold every written page, then reopened
    // for the window.
    Ledger::engine().closeTables();
    QByteArrayList before;
    for (const char* table : tables)
        before << readFile(QLatin1String(table));
    Ledger::engine().openTables();

    openWindow();
    typeText(Form3->ComboBox1, QStringLiteral("Хлеб"));
    typeText(Form3->Edit2, QStringLiteral("4"));
    Form3->Timer1Timer();
    QTest::mouseClick(Form3->BitBtn1, Qt::LeftButton);
    // 6 held plus 4 added give 10 pieces at 12,5, a sum of 125.
    ASSERT_EQ(goodsLines(agent), QStringList({QStringLiteral("Хлеб|12,5|10|125")}));

    Form1->Timer1Timer();
    // The Yes is queued before the trigger because the undo asks for confirmation first.
    answer({true});
    Form1->N6->trigger();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, QStringLiteral("добавление товара отменено"));
    Ledger::engine().closeTables();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(readFile(QLatin1String(tables[i])), before[i]) << tables[i];
    Ledger::engine().openTables();
    // The day's history is computed again from the goods put back.
    EXPECT_EQ(history(), QStringList({today() + QStringLiteral("|75")}));
}

TEST_F(AddGoodsTest, ARefusedJournalRowLeavesTheGoodsLineAndTheRemainderAsTheyWere) {
    const int agent = addAgent(QStringLiteral("Андреев"));
    addGoods(agent, QStringLiteral("Хлеб"), QStringLiteral("12.5"), QStringLiteral("6"),
             QStringLiteral("75"));
    // The trigger, added through its own connection before the start, aborts every insert into
    // oper, so the journal row is the step that fails.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("oper.db").toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(
                  db, "CREATE TRIGGER refuse BEFORE INSERT ON oper BEGIN SELECT RAISE(ABORT, 'refused'); END",
                  nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(start());
    openWindow();
    typeText(Form3->ComboBox1, QStringLiteral("хлеб"));
    typeText(Form3->Edit2, QStringLiteral("4"));
    Form3->Timer1Timer();
    QTest::mouseClick(Form3->BitBtn1, Qt::LeftButton);

    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().kind, Messages::Kind::Error);
    // The goods line stays at 6 pieces and 75, so its change was not kept without the journal row.
    EXPECT_EQ(goodsLines(agent), QStringList({QStringLiteral("Хлеб|12,5|6|75")}));
    EXPECT_EQ(remainder(agent), QStringLiteral("0"));
    EXPECT_TRUE(history().isEmpty());
    // The boxes keep the input, so the same confirm can be tried again.
    EXPECT_EQ(boxTexts(), QStringList({QStringLiteral("хлеб"), QStringLiteral("12,5"), QStringLiteral("4")}));
}

} // namespace
