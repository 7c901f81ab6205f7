// The agent card through the real windows: the key filters and lengths of its five boxes, typed and
// pasted; the two-character enabling rule; adding and editing with activation reloading the card;
// the undo of either; a refused statement writing nothing.
#include "app/Unit1.h"
#include "operations/Unit2.h"
#include "platform/HelpContext.h"
#include "platform/engine/Engine.h"
#include "widgets/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "widgets/PaintedComboBox.h"
#include "store/ProgramState.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>

namespace {

// One agent row as read back from the realizators table. The money fields start at -1, so only a
// value actually read can match the 0 a new agent gets.
struct AgentRow {
    QString fam, name, otch, pasport, adres;
    double ostatok = -1, dolg = -1;
};

// Each test starts with the programs installed and a salary set. It drives Form1 and Form2 as a
// user would and checks the results directly in the ledger.
class AgentCardTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        installPrograms();
        setSalary();
    }

    // Maps 0..4 onto Edit1..Edit5 in that order; i must lie in 0..4, since the array index is not
    // checked.
    FilteredLineEdit* box(int i) const {
        FilteredLineEdit* const boxes[] = {Form2->Edit1, Form2->Edit2, Form2->Edit3, Form2->Edit4,
                                           Form2->Edit5};
        return boxes[i];
    }
    // The main window's button opens the card; the activation runs as the window system would run it.
    void openCard(QPushButton* button) {
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(Form2->isVisible());
        // Calling the activation by hand is what loads or empties the boxes; later tests call it
        // again to reload the card.
        Form2->FormActivate();
    }
    // Clears and retypes all five boxes. texts.value(i) gives an empty string past the list's end,
    // so fill({}) empties every box and a one-item list fills only Edit1.
    void fill(const QStringList& texts) {
        for (int i = 0; i < 5; ++i) {
            box(i)->clear();
            typeText(box(i), texts.value(i));
        }
        // Running the tick by hand applies the enabling rule at once, so BitBtn1's state can be
        // checked right after filling without waiting for Timer1.
        Form2->Timer1Timer();
    }
    QStringList shown() const {
        QStringList out;
        for (int i = 0; i < 5; ++i)
            out << box(i)->text();
        return out;
    }
    // Reads every agent row in r_id order, so index 0 is the agent added first.
    std::vector<AgentRow> agents() {
        Query q(&Ledger::engine());
        q.setSql(QStringLiteral("SELECT * FROM realizators ORDER BY r_id"));
        q.open();
        std::vector<AgentRow> out;
        for (q.first(); !q.eof(); q.next()) {
            out.push_back({q.fieldByName("r_fam").asString(), q.fieldByName("r_name").asString(),
                           q.fieldByName("r_otch").asString(), q.fieldByName("r_pasport").asString(),
                           q.fieldByName("r_adres").asString(), q.fieldByName("ostatok").asFloat(),
                           q.fieldByName("dolg").asFloat()});
        }
        return out;
    }
    // Moves the main window's pick and then calls its change handler directly, so the pick takes
    // effect before the card is activated again.
    void selectAgent(int position) {
        Form1->ComboBox1->setCurrentIndex(position);
        Form1->ComboBox1Change();
    }
};

// Each case gives the box index, the typed text (allowed characters, then the refused ones), what
// must remain, and the box's maximum length.
TEST_F(AgentCardTest, EachBoxTakesOnlyItsCharactersUpToItsColumnWidthTypedOrPasted) {
    ASSERT_TRUE(start());
    openCard(Form1->Button1);
    struct Case {
        int box;
        QString typed;
        QString kept;
        int maxLength;
    };
    // Appended to every typed text. Boxes 0 to 2 keep none of it, box 3 keeps only "1(" and box 4
    // keeps "1(.,". So digits and parentheses get into the last two boxes only, and dots and
    // commas into the last one only.
    const QString refused = QStringLiteral("\"'-/№ЁёЄІЇҐ1(.,");
    const Case cases[] = {
        {0, QStringLiteral("Ab Яя") + refused, QStringLiteral("Ab Яя"), 20},
        {1, QStringLiteral("Zz аА") + refused, QStringLiteral("Zz аА"), 15},
        {2, QStringLiteral("Петрович") + refused, QStringLiteral("Петрович"), 20},
        {3, QStringLiteral("АА (12)") + refused, QStringLiteral("АА (12)1("), 15},
        {4, QStringLiteral("ул. Мира, 5(б)") + refused, QStringLiteral("ул. Мира, 5(б)1(.,"), 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        FilteredLineEdit* edit = box(c.box);
        edit->clear();
        typeText(edit, c.typed);
        EXPECT_EQ(edit->text(), c.kept);

        edit->clear();
        // Sixty characters exceed every limit (the largest is 50), so the text must stop at
        // exactly maxLength.
        typeText(edit, QString(60, QLatin1Char('a')));
        EXPECT_EQ(edit->text().size(), c.maxLength);

        // Pasted text holding a refused character (a double quote above all) does not get in.
        edit->clear();
        QApplication::clipboard()->setText(QStringLiteral("ab\"cd"));
        edit->paste();
        // Nothing of the paste arrives, not even its allowed letters: the box stays empty rather
        // than holding "abcd".
        EXPECT_EQ(edit->text(), QString());
        // The hyphen is refused in every box too, so this paste is dropped whole in the same way.
        QApplication::clipboard()->setText(QStringLiteral("Ab-cd"));
        edit->paste();
        EXPECT_EQ(edit->text(), QString());
        QApplication::clipboard()->setText(QStringLiteral("Abc"));
        edit->paste();
        // Only letters that every box accepts, so this paste arrives whole.
        EXPECT_EQ(edit->text(), QStringLiteral("Abc"));
    }
}

TEST_F(AgentCardTest, ConfirmNeedsTwoCharactersInEveryBox) {
    ASSERT_TRUE(start());
    openCard(Form1->Button1);
    // Every entry is exactly two characters, the fewest the rule accepts; each pass below cuts one
    // box to a single letter.
    const QStringList complete = {QStringLiteral("Ли"), QStringLiteral("Ян"), QStringLiteral("Ив"),
                                  QStringLiteral("12"), QStringLiteral("  ")};
    fill(complete);
    EXPECT_TRUE(Form2->BitBtn1->isEnabled()); // two blanks are two characters
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        QStringList oneShort = complete;
        // Shortening one box at a time shows that all five boxes take part in the rule.
        oneShort[i] = QStringLiteral("Ж");
        fill(oneShort);
        EXPECT_FALSE(Form2->BitBtn1->isEnabled());
    }
    // An empty list empties all boxes through fill's value(i).
    fill({});
    EXPECT_FALSE(Form2->BitBtn1->isEnabled());
}

// Enter pressed before the next tick, with a box cut back to one character, wrote the agent anyway and
// took the undo snapshot. The press counts only for a card the tick accepts.
TEST_F(AgentCardTest, EnterBeforeTheTickWithAShortBoxWritesNothing) {
    addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    // Kept to show after every press that the ledger did not change.
    const std::vector<AgentRow> before = agents();
    Form1->Timer1Timer();
    // Both the adding card (Button1) and the editing card (Button2) are tried, each with every box
    // cut short in turn: ten presses in all.
    for (QPushButton* button : {Form1->Button1, Form1->Button2}) {
        for (int i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            openCard(button);
            fill({QStringLiteral("Ли"), QStringLiteral("Ян"), QStringLiteral("Ив"), QStringLiteral("12"),
                  QStringLiteral("Киев")});
            ASSERT_TRUE(Form2->BitBtn1->isEnabled());
            // setText changes the box without a tick, so BitBtn1 is still enabled when Enter
            // arrives.
            box(i)->setText(QStringLiteral("Ж"));
            QTest::keyClick(box(i), Qt::Key_Return);
            EXPECT_TRUE(Form2->isVisible());
            // The press itself ran the check and disabled the button, just as the tick would have.
            EXPECT_FALSE(Form2->BitBtn1->isEnabled());
            ASSERT_EQ(agents().size(), before.size());
            EXPECT_EQ(agents()[0].fam, QStringLiteral("Петров"));
            // No undo text file means the refused press took no snapshot.
            EXPECT_FALSE(QFile::exists(path(QStringLiteral("backup/undo/text"))));
            // Hiding the card lets the next openCard show and activate it afresh.
            Form2->hide();
        }
    }
}

TEST_F(AgentCardTest, AddingWritesTheTextsAsTypedWithZeroMoneyAndClosesTheCard) {
    ASSERT_TRUE(start());
    openCard(Form1->Button1);
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("Добавление нового реализатора"));
    EXPECT_EQ(Form2->BitBtn1->text(), QStringLiteral("Добавить"));
    // Help context 5 belongs to the adding card and to its boxes alike.
    EXPECT_EQ(HelpContext::of(Form2.get()), 5);
    EXPECT_EQ(HelpContext::of(Form2->Edit5), 5);
    // Timer1 runs while the card is open and is stopped when the card closes, as checked after the
    // Enter below.
    EXPECT_TRUE(Form2->Timer1->isActive());

    // What was typed is gone when the card becomes active again.
    fill({QStringLiteral("Старый")});
    Form2->FormActivate();
    EXPECT_EQ(shown(), QStringList(5, QString()));

    // Leading, trailing and doubled spaces are kept, and the stored row must match these texts
    // exactly.
    const QStringList texts = {QStringLiteral(" Петров "), QStringLiteral("Иван  Ю"), QStringLiteral("Ильич"),
                               QStringLiteral("АБ (123)"), QStringLiteral("г. Киев, ул. Мира 5")};
    fill(texts);
    ASSERT_TRUE(Form2->BitBtn1->isEnabled());
    QTest::keyClick(Form2->Edit5, Qt::Key_Return); // Enter presses the default button
    EXPECT_FALSE(Form2->isVisible());
    EXPECT_FALSE(Form2->Timer1->isActive());

    // The same person again: a second agent with an id of his own.
    openCard(Form1->Button1);
    fill(texts);
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);

    const std::vector<AgentRow> rows = agents();
    // Two rows show that the same texts added twice are not treated as one agent.
    ASSERT_EQ(rows.size(), 2u);
    for (const AgentRow& row : rows) {
        EXPECT_EQ(QStringList({row.fam, row.name, row.otch, row.pasport, row.adres}), texts);
        EXPECT_EQ(row.ostatok, 0.0);
        EXPECT_EQ(row.dolg, 0.0);
    }
    EXPECT_EQ(Form1->ComboBox1->count(), 2);
    // The item joins surname, first name and patronymic with single spaces, each kept as typed.
    // Hence the extra spaces around "Петров" and inside "Иван  Ю".
    EXPECT_EQ(Form1->ComboBox1->itemText(0), QStringLiteral(" Петров  Иван  Ю Ильич"));
    EXPECT_EQ(State().agentIds.size(), 2);
    EXPECT_NE(State().agentIds[0], State().agentIds[1]);
    // The main window's tick runs before the text checked next is read.
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить добавление реализатора"));
    // No error box appeared during either add.
    EXPECT_TRUE(std::none_of(boxes.begin(), boxes.end(),
                             [](const Messages::Box& b) { return b.kind == Messages::Kind::Error; }));
}

TEST_F(AgentCardTest, EditingShowsAndChangesTheAgentCurrentWhenTheCardBecomesActive) {
    addAgent(QStringLiteral("Андреев"), QStringLiteral("Олег"), QStringLiteral("Ильич"));
    addAgent(QStringLiteral("Борисов"), QStringLiteral("Петр"), QStringLiteral("Юрьевич"));
    ASSERT_TRUE(start());
    openCard(Form1->Button2);
    EXPECT_EQ(Form2->windowTitle(), QStringLiteral("Измемение данных реализатора"));
    EXPECT_EQ(Form2->BitBtn1->text(), QStringLiteral("Изменить"));
    EXPECT_EQ(HelpContext::of(Form2.get()), 6);
    EXPECT_EQ(HelpContext::of(Form2->BitBtn2), 6);
    // The edit card opens on the agent current in the main window, the first one added; passport
    // and address are the values addAgent wrote.
    EXPECT_EQ(shown(),
              QStringList({QStringLiteral("Андреев"), QStringLiteral("Олег"), QStringLiteral("Ильич"),
                           QStringLiteral("АА123456"), QStringLiteral("Киев, Крещатик 1")}));

    // The user picks the other agent in the main window and comes back: the card shows him.
    typeText(Form2->Edit1, QStringLiteral("ов"));
    selectAgent(1);
    Form2->FormActivate();
    EXPECT_EQ(shown().first(), QStringLiteral("Борисов"));

    fill({QStringLiteral("Борисова"), QStringLiteral("Инна"), QStringLiteral("Юрьевна"),
          QStringLiteral("ВВ 77"), QStringLiteral("Одесса")});
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(Form2->isVisible());
    const std::vector<AgentRow> rows = agents();
    ASSERT_EQ(rows.size(), 2u);
    // The first agent is untouched; only the row of the agent current at activation changes.
    EXPECT_EQ(rows[0].fam, QStringLiteral("Андреев"));
    EXPECT_EQ(QStringList({rows[1].fam, rows[1].name, rows[1].otch, rows[1].pasport, rows[1].adres}),
              QStringList({QStringLiteral("Борисова"), QStringLiteral("Инна"), QStringLiteral("Юрьевна"),
                           QStringLiteral("ВВ 77"), QStringLiteral("Одесса")}));
    // The main window's list shows the changed name as its current item.
    EXPECT_EQ(Form1->ComboBox1->currentText(), QStringLiteral("Борисова Инна Юрьевна"));
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить изменение реализатора"));
}

TEST_F(AgentCardTest, ExitEscAndTheLossOfTheLastAgentWriteNothing) {
    addAgent(QStringLiteral("Андреев"));
    ASSERT_TRUE(start());
    openCard(Form1->Button1);
    fill({QStringLiteral("Ли"), QStringLiteral("Ян"), QStringLiteral("Ив"), QStringLiteral("12"),
          QStringLiteral("ул")});
    // BitBtn2 closes the card without writing.
    QTest::mouseClick(Form2->BitBtn2, Qt::LeftButton);
    EXPECT_FALSE(Form2->isVisible());
    openCard(Form1->Button1);
    fill({QStringLiteral("Ли"), QStringLiteral("Ян"), QStringLiteral("Ив"), QStringLiteral("12"),
          QStringLiteral("ул")});
    // Esc pressed in a box closes the card as well.
    QTest::keyClick(Form2->Edit1, Qt::Key_Escape);
    EXPECT_FALSE(Form2->isVisible());
    // After both, only the agent present from the start remains.
    EXPECT_EQ(agents().size(), 1u);

    // An edit card left open while its agent, the last one, is deleted has nothing to change.
    openCard(Form1->Button2);
    // The row is removed behind the card's back and the main window is refreshed, which leaves no
    // agent at all.
    exec(QStringLiteral("DELETE FROM realizators WHERE r_fam=\"Андреев\""));
    Form1->RefreshMainWindow();
    fill({QStringLiteral("Ли"), QStringLiteral("Ян"), QStringLiteral("Ив"), QStringLiteral("12"),
          QStringLiteral("ул")});
    // Even with all five boxes complete, confirm stays off while there is no agent for the edit
    // card to change.
    EXPECT_FALSE(Form2->BitBtn1->isEnabled());
}

TEST_F(AgentCardTest, UndoAfterAddingPutsTheTablesBack) {
    addAgent(QStringLiteral("Андреев"));
    ASSERT_TRUE(start());
    // The tables are closed so the file on disk is complete before its bytes are taken; they are
    // then reopened for the program.
    Ledger::engine().closeTables();
    const QByteArray before = readFile("realizators.db");
    Ledger::engine().openTables();

    openCard(Form1->Button1);
    fill({QStringLiteral("Ли"), QStringLiteral("Ян"), QStringLiteral("Ив"), QStringLiteral("12"),
          QStringLiteral("ул")});
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    ASSERT_EQ(agents().size(), 2u);

    Form1->Timer1Timer();
    answer({true});
    Form1->N6->trigger();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().text, QStringLiteral("добавление реализатора отменено"));
    Ledger::engine().closeTables();
    // Byte-for-byte equality: the undo restores the file itself, not just its rows.
    EXPECT_EQ(readFile("realizators.db"), before);
    Ledger::engine().openTables();
    // The main window's list drops back to the one agent.
    EXPECT_EQ(Form1->ComboBox1->count(), 1);
}

TEST_F(AgentCardTest, ARefusedStatementLeavesTheCardOpenAndTheTableAsItWas) {
    // A BEFORE INSERT trigger that aborts is written straight into the file before the program
    // starts, so every INSERT into realizators fails.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("realizators.db").toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(
            db,
            "CREATE TRIGGER refuse BEFORE INSERT ON realizators BEGIN SELECT RAISE(ABORT, 'refused'); END",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(start());
    openCard(Form1->Button1);
    fill({QStringLiteral("Ли"), QStringLiteral("Ян"), QStringLiteral("Ив"), QStringLiteral("12"),
          QStringLiteral("ул")});
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    ASSERT_FALSE(boxes.empty());
    // The failure reaches the user as an error box.
    EXPECT_EQ(boxes.back().kind, Messages::Kind::Error);
    // The card stays open with what was typed, so the user can press again.
    EXPECT_TRUE(Form2->isVisible());
    EXPECT_EQ(shown().first(), QStringLiteral("Ли"));
    // Nothing is written and the main window's list stays empty.
    EXPECT_TRUE(agents().empty());
    EXPECT_EQ(Form1->ComboBox1->count(), 0);
}

} // namespace
