// The main window on a fresh program folder, as the user meets it: the start-up check, the password
// prompt, the labels and grids of no, one and several agents, the enabling rules, the selection kept
// by position, the journal filter, the screen-size rules of the command tick, the undo item's upkeep,
// the colour rule on the goods grid, and del.bat removing the snapshot after the end.
#include "app/Unit1.h"
#include "app/Unit12.h"
#include "operations/Unit3.h"
#include "operations/Unit4.h"
#include "operations/Unit5.h"
#include "platform/Application.h"
#include "platform/DisplayMode.h"
#include "platform/ProgramEnd.h"
#include "platform/engine/Engine.h"
#include "settings/Unit9.h"
#include "store/Ledger.h"
#include "widgets/PaintedComboBox.h"
#include "store/ProgramState.h"
#include "store/Settings.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QStringEncoder>
#include <QTimer>

namespace {

// The horizontal header titles of the grid's model, display role, from column 0 up.
QStringList headers(QTableView* grid) {
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

QStringList items(const QComboBox* box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

// The agent list's item texts in list order, which is the order the main window sorted them into.
QStringList agentList() {
    return items(Form1->ComboBox1);
}

// With kassa.db gone, start() returns false. The one box shown is the damaged-database message,
// and Form1 is never made, so it stays null.
TEST_F(MainWindowTest, AMissingTableEndsTheStartWithItsMessageBeforeAnyWindow) {
    QFile::remove(path("kassa.db"));
    EXPECT_FALSE(start());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("База данный повреждена. Переустановите программу!!!"));
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Зелмар")); // like every other box, not the file's name
    EXPECT_EQ(Form1, nullptr);
}

// With no agents, the labels show their fixed text around empty values, and the total is 0. Only
// adding an agent, by button or menu, is enabled.
TEST_F(MainWindowTest, NoAgentsShowsEmptyDetailsAndDisablesEveryAgentCommand) {
    ASSERT_TRUE(start());
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->Label5->text(), QString());
    EXPECT_EQ(Form1->Label6->text(), QString());
    EXPECT_EQ(Form1->Label7->text(), QStringLiteral("Остаток:  грн."));
    EXPECT_EQ(Form1->Label1->text(), QStringLiteral("Долг реализатора:  грн."));
    EXPECT_EQ(Form1->Label4->text(), QStringLiteral("Общий товар: 0 грн."));
    EXPECT_EQ(Form1->DBGrid1->model()->rowCount(), 0);
    EXPECT_EQ(Form1->DBGrid2->model()->rowCount(), 0);
    EXPECT_EQ(State().heldGoods.count, 0);
    EXPECT_TRUE(Form1->Button1->isEnabled());
    EXPECT_TRUE(Form1->NAddReal->isEnabled());
    for (QPushButton* b : {Form1->Button2, Form1->Button3, Form1->Button4, Form1->Button5, Form1->Button6, Form1->Button7,
                           Form1->Button8})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    for (QAction* a : {Form1->NEditReal, Form1->NDelReal, Form1->NAddTovar, Form1->NMoveTovar, Form1->NBackTovar,
                       Form1->NPereuchet, Form1->NKassa, Form1->N6})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    // The default settings have no salary: the main window asks for it when shown.
    QCoreApplication::processEvents();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.front().text, QStringLiteral("Необходимо настроить зарплату!!!"));
    EXPECT_TRUE(Form9->isVisible());
}

// One agent with two articles, a remainder of 35.5 and two income journal rows dated on different
// days.
TEST_F(MainWindowTest, OneAgentWithGoodsShowsHisLinesAndEnablesAllButTransfer) {
    setSalary();
    const int id = addAgent(QStringLiteral("Петров"));
    addGoods(id, QStringLiteral("Хлеб"), QStringLiteral("2.5"), QStringLiteral("4"), QStringLiteral("10"));
    addGoods(id, QStringLiteral("Мыло"), QStringLiteral("12.5"), QStringLiteral("2"), QStringLiteral("25"));
    exec(QStringLiteral("UPDATE realizators SET ostatok=\"35.5\" WHERE r_id=\"%1\"").arg(id));
    exec(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"05.03.2004\",\"10:00:00\",\"Приход\",\"Хозяин\",\"Хлеб\",\"2.5\",\"4\",\"10\")").arg(id));
    exec(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"06.03.2004\",\"09:00:00\",\"Приход\",\"Хозяин\",\"Мыло\",\"12.5\",\"2\",\"25\")").arg(id));
    ASSERT_TRUE(start());
    EXPECT_TRUE(boxes.empty());
    Form1->Timer1Timer();
    EXPECT_EQ(agentList(), QStringList{QStringLiteral("Петров Иван Петрович")});
    EXPECT_EQ(Form1->Label5->text(), QStringLiteral("АА123456"));
    EXPECT_EQ(Form1->Label6->text(), QStringLiteral("Киев, Крещатик 1"));
    // The stored "35.5" is shown with a comma. The total 35 is the sum column, 10 + 25.
    EXPECT_EQ(Form1->Label7->text(), QStringLiteral("Остаток: 35,5 грн."));
    EXPECT_EQ(Form1->Label1->text(), QStringLiteral("Долг реализатора: 0 грн."));
    EXPECT_EQ(Form1->Label4->text(), QStringLiteral("Общий товар: 35 грн."));
    EXPECT_EQ(headers(Form1->DBGrid1), (QStringList{"Назв. товара", "Цена", "Кол-во", "Сумма"}));
    // Goods are listed by name, and the journal newest date first.
    EXPECT_EQ(column(Form1->DBGrid1, 0), (QStringList{"Мыло", "Хлеб"}));
    EXPECT_EQ(headers(Form1->DBGrid2), (QStringList{"Дата", "Вид", "Кому/От кого", "Назв. товара", "Цена", "Кол-во", "Сумма"}));
    EXPECT_EQ(column(Form1->DBGrid2, 0), (QStringList{"06.03.2004", "05.03.2004"}));
    EXPECT_EQ(State().heldGoods.count, 2);
    // Transfer needs a second agent, so with one agent it stays off while every other agent
    // command is on.
    EXPECT_FALSE(Form1->Button5->isEnabled());
    EXPECT_FALSE(Form1->NMoveTovar->isEnabled());
    for (QPushButton* b : {Form1->Button2, Form1->Button3, Form1->Button4, Form1->Button6, Form1->Button7, Form1->Button8})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
}

TEST_F(MainWindowTest, SeveralAgentsTransferNeedsGoodsAndSelectionFollowsThePosition) {
    setSalary();
    const int sidorov = addAgent(QStringLiteral("Сидоров"));
    addAgent(QStringLiteral("Петров"));
    addGoods(sidorov, QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"));
    ASSERT_TRUE(start());
    // The list is sorted by name, so the agent added first stands second. Position 0 is selected
    // at the start.
    EXPECT_EQ(agentList(), (QStringList{"Петров Иван Петрович", "Сидоров Иван Петрович"}));
    EXPECT_EQ(Form1->ComboBox1->currentIndex(), 0);
    Form1->Timer1Timer();
    EXPECT_FALSE(Form1->Button5->isEnabled()); // Петров holds nothing
    // Cash is also off for an agent who holds no goods.
    EXPECT_FALSE(Form1->Button7->isEnabled());

    Form1->ComboBox1->setCurrentIndex(1);
    Form1->ComboBox1Change();
    Form1->Timer1Timer();
    EXPECT_EQ(column(Form1->DBGrid1, 0), QStringList{"Хлеб"});
    EXPECT_TRUE(Form1->Button5->isEnabled());
    EXPECT_TRUE(Form1->Button7->isEnabled());

    // An agent sorted in front moves everyone down; the selection keeps its position.
    addAgent(QStringLiteral("Андреев"));
    // RefreshMainWindow reloads the list from the table and keeps the numeric position, not the
    // agent, so position 1 now shows the agent who was at 0.
    Form1->RefreshMainWindow();
    EXPECT_EQ(Form1->ComboBox1->currentText(), QStringLiteral("Петров Иван Петрович"));
    // Deleting the agent in the last position selects the new last entry.
    Form1->ComboBox1->setCurrentIndex(2);
    exec(QStringLiteral("DELETE FROM realizators WHERE r_id=\"%1\"").arg(sidorov));
    Form1->RefreshMainWindow();
    // With two entries left, position 2 no longer exists, so the selection falls to the last one,
    // position 1.
    EXPECT_EQ(Form1->ComboBox1->currentIndex(), 1);
    EXPECT_EQ(Form1->ComboBox1->currentText(), QStringLiteral("Петров Иван Петрович"));
}

// A negative debt is shown as the owner's debt with the sign dropped, e.g. -150 gives 150. Zero
// and positive values are the agent's debt, with a decimal comma.
TEST_F(MainWindowTest, DebtLabelShowsWhoOwesWhom) {
    setSalary();
    const int id = addAgent(QStringLiteral("Петров"));
    const struct {
        const char* debt;
        const char* label;
    } cases[] = {{"-150", "Долг хозяина: 150 грн."}, {"0", "Долг реализатора: 0 грн."}, {"12.75", "Долг реализатора: 12,75 грн."}};
    ASSERT_TRUE(start());
    for (const auto& c : cases) {
        exec(QStringLiteral("UPDATE realizators SET ostatok=\"0\", dolg=\"%1\" WHERE r_id=\"%2\"").arg(QLatin1String(c.debt)).arg(id));
        Form1->RefreshMainWindow();
        EXPECT_EQ(Form1->Label1->text().toStdString(), c.label);
    }
}

// Half to even makes 2.5 into 2 and 3.5 into 4, so the total is 10 × 2 + 10 × 4 = 60. Rounding
// half up would give 30 + 40 = 70.
TEST_F(MainWindowTest, TotalGoodsCountsWholeQuantitiesHalfToEven) {
    setSalary();
    const int id = addAgent(QStringLiteral("Петров"));
    addGoods(id, QStringLiteral("А"), QStringLiteral("10"), QStringLiteral("2.5"), QStringLiteral("25"));
    addGoods(id, QStringLiteral("Б"), QStringLiteral("10"), QStringLiteral("3.5"), QStringLiteral("35"));
    ASSERT_TRUE(start());
    EXPECT_EQ(Form1->Label4->text(), QStringLiteral("Общий товар: 60 грн."));
}

// Three journal rows of different kinds on 4, 5 and 6 March.
TEST_F(MainWindowTest, JournalFilterByKindAndInclusiveRange) {
    setSalary();
    const int id = addAgent(QStringLiteral("Петров"));
    const char* rows[][2] = {{"04.03.2004", "Приход"}, {"05.03.2004", "Уход"}, {"06.03.2004", "Приход"}};
    for (const auto& r : rows)
        exec(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"%2\",\"10:00:00\",\"%3\",\"Хозяин\",\"Хлеб\",\"1\",\"1\",\"1\")")
                 .arg(id)
                 .arg(QLatin1String(r[0]), QString::fromUtf8(r[1])));
    ASSERT_TRUE(start());
    // The filter starts at kind "ВСЕ" and the range 1 Jan 1900 to today. Button9 applies the
    // filter and Button10 clears it.
    EXPECT_EQ(Form1->ComboBox2->currentText(), QStringLiteral("ВСЕ"));
    EXPECT_EQ(Form1->DateTimePicker1->date(), QDate(1900, 1, 1));
    EXPECT_EQ(Form1->DateTimePicker2->date(), QDate::currentDate());
    Form1->ComboBox2->setCurrentText(QStringLiteral("Приход"));
    QTest::mouseClick(Form1->Button9, Qt::LeftButton);
    // Only the two income rows remain, newest first.
    EXPECT_EQ(column(Form1->DBGrid2, 0), (QStringList{"06.03.2004", "04.03.2004"}));
    Form1->ComboBox2->setCurrentText(QStringLiteral("ВСЕ"));
    Form1->DateTimePicker1->setDate(QDate(2004, 3, 5));
    Form1->DateTimePicker2->setDate(QDate(2004, 3, 6));
    QTest::mouseClick(Form1->Button9, Qt::LeftButton);
    // Both ends of the range are included: 5 and 6 March.
    EXPECT_EQ(column(Form1->DBGrid2, 0), (QStringList{"06.03.2004", "05.03.2004"}));
    Form1->DateTimePicker1->setDate(QDate(2004, 3, 7));
    QTest::mouseClick(Form1->Button9, Qt::LeftButton);
    // A range starting after its end matches nothing, and the grid empties.
    EXPECT_EQ(Form1->DBGrid2->model()->rowCount(), 0);
    QTest::mouseClick(Form1->Button10, Qt::LeftButton);
    EXPECT_EQ(Form1->DBGrid2->model()->rowCount(), 3);
    // Clearing the filter brings back all three rows but leaves the date pickers as they were set.
    EXPECT_EQ(Form1->DateTimePicker1->date(), QDate(2004, 3, 7)); // the pickers keep their values
}

// Three articles whose name order and price order differ.
TEST_F(MainWindowTest, ClickingAGoodsTitleSortsByThatColumn) {
    setSalary();
    const int id = addAgent(QStringLiteral("Петров"));
    addGoods(id, QStringLiteral("Аир"), QStringLiteral("30"), QStringLiteral("1"), QStringLiteral("30"));
    addGoods(id, QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"));
    addGoods(id, QStringLiteral("Мыло"), QStringLiteral("12"), QStringLiteral("1"), QStringLiteral("12"));
    ASSERT_TRUE(start());
    // Column 1 is sorted ascending by price: 2, 12, 30. The title text is unchanged.
    Form1->DBGrid1TitleClick(1); // "Цена"
    EXPECT_EQ(column(Form1->DBGrid1, 0), (QStringList{"Хлеб", "Мыло", "Аир"}));
    EXPECT_EQ(headers(Form1->DBGrid1).at(1), QStringLiteral("Цена"));
    Form1->RefreshMainWindow();
    // A refresh returns the goods to name order.
    EXPECT_EQ(column(Form1->DBGrid1, 0), (QStringList{"Аир", "Мыло", "Хлеб"}));
}

TEST_F(MainWindowTest, ScreenSizesOfTheCommandTick) {
    setSalary();
    // Filling the screen is filling it with the window's frame, so that the frame stays on screen.
    const struct {
        QSize screen;
        bool asks;
        QSize window;
        bool frameFills;
    } cases[] = {
        {QSize(1024, 768), false, QSize(1024, 768), true},   {QSize(1280, 1024), false, QSize(1024, 740), false},
        {QSize(1024, 600), false, QSize(1024, 740), false},  {QSize(1280, 720), false, QSize(1024, 740), false},
        {QSize(800, 600), true, QSize(1024, 768), true},
    };
    ASSERT_TRUE(start());
    for (const auto& c : cases) {
        // Every case starts from the window's usual 1024×740, so one case's resizing does not
        // carry into the next.
        Form1->setFixedSize(1024, 740);
        DisplayMode::simulate(c.screen, true);
        boxes.clear();
        // Only the 800×600 case asks; the queued Yes switches the mode there.
        answer({true});
        Form1->Timer1Timer();
        EXPECT_EQ(!boxes.empty(), c.asks) << c.screen.width() << "x" << c.screen.height();
        // An exact 1024×768 screen is filled by the frame. Larger screens, and those below 768
        // high or 1024 wide above 800, keep 1024×740 without a question. At 800×600 the question
        // comes, and after Yes the frame fills 1024×768.
        EXPECT_EQ(c.frameFills ? Form1->frameGeometry().size() : Form1->size(), c.window)
            << c.screen.width() << "x" << c.screen.height();
    }
    // Over all five cases exactly one question was asked, with the program's caption.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Зелмар"));
    EXPECT_EQ(boxes[0].text, QStringLiteral("Текущее разрешение экрана (800х 600) слишком мало для данной программы."
                                            "Вы хотите его изменить на 1024х768 ?"));
}

// The start makes the main window only; each other window is made when it is first opened, and then
// shows just what it would have shown had it been made at the start: the lists the main window's
// refresh fills, the size the command tick gives.
TEST_F(MainWindowTest, WindowsOpenedForTheFirstTimeShowWhatTheyWouldHaveShownFromTheStart) {
    setSalary();
    const int sidorov = addAgent(QStringLiteral("Сидоров"));
    addAgent(QStringLiteral("Петров"));
    addGoods(sidorov, QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("2"));
    addGoods(sidorov, QStringLiteral("Мыло"), QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("6"));
    ASSERT_TRUE(start());
    QStringList made;
    // Counts the top-level widgets whose object names begin with "Form". Right after the start
    // only Form1 exists.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName().startsWith(QLatin1String("Form")))
            made << window->objectName();
    }
    EXPECT_EQ(made, QStringList{QStringLiteral("Form1")});

    // One tick at 1280×1024, then position 1 selected, the agent with goods.
    DisplayMode::simulate(QSize(1280, 1024), true);
    Form1->Timer1Timer();
    Form1->ComboBox1->setCurrentIndex(1);
    Form1->ComboBox1Change();
    // Form5 is made by this first click and already has 1024×740, though no tick has run since it
    // was made.
    Form1->Button7Click();
    EXPECT_EQ(Form5->size(), QSize(1024, 740)) << "before any tick";
    Form5->hide();

    Form1->Button4Click();
    // Processing events lets the new window's activation fill its article list.
    QCoreApplication::processEvents();
    EXPECT_EQ(items(Form3->ComboBox1), (QStringList{"Мыло", "Хлеб"}));
    Form3->hide();

    Form1->Button5Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(items(Form4->ComboBox2), (QStringList{"Мыло", "Хлеб"}));
    // The fields show the first listed article's price, 3, and count, 2.
    EXPECT_EQ(Form4->Edit1->text(), QStringLiteral("3"));
    EXPECT_EQ(Form4->Edit3->text(), QStringLiteral("2"));
    Form4->hide();
}

TEST_F(MainWindowTest, AFailedModeSwitchAsksAgainAndNoEndsTheProgram) {
    setSalary();
    ASSERT_TRUE(start());
    // A simulated switch that fails. Yes is answered to the first question and No to the second.
    DisplayMode::simulate(QSize(800, 600), false);
    answer({true, false});
    Form1->Timer1Timer();
    // One switch was requested, and its failure does not end the program.
    EXPECT_EQ(DisplayMode::switchRequests(), 1);
    EXPECT_FALSE(Application::instance()->endRequested());
    // The next tick asks again; No ends the program.
    EXPECT_THROW(Form1->Timer1Timer(), ProgramEnd);
    // Box 0 is the first question and box 1 the second. The failed switch put no box between them.
    // Box 2 is the message shown before the end.
    ASSERT_GE(boxes.size(), 3u);
    EXPECT_EQ(boxes[1].kind, Messages::Kind::Question);
    EXPECT_EQ(boxes[2].text, QStringLiteral("Программа не может работать на таком разрешении."));
}

// The responder runs two more ticks while the question is open, as the timer would under a modal
// box. The count shows they ask nothing of their own.
TEST_F(MainWindowTest, ATickUnderAnOpenQuestionNeverAsksASecondOne) {
    setSalary();
    ASSERT_TRUE(start());
    DisplayMode::simulate(QSize(800, 600), true);
    int questions = 0;
    Messages::setResponder([&](const Messages::Box& box) {
        if (box.kind == Messages::Kind::Question) {
            ++questions;
            Form1->Timer1Timer(); // ticks keep arriving while the box is open
            Form1->Timer1Timer();
        }
        return true;
    });
    Form1->Timer1Timer();
    EXPECT_EQ(questions, 1);
}

TEST_F(MainWindowTest, PasswordPromptTakesAnyNumberOfWrongAttemptsThenOpensTheMainWindow) {
    setSalary();
    addAgent(QStringLiteral("Петров"));
    // A stored password digest makes the start show the prompt Form12 instead of the main window.
    WriteSetting(QStringLiteral("Security"), QStringLiteral("Pwd"), PasswordDigest(QStringLiteral("Тайна7")));
    ASSERT_TRUE(start());
    EXPECT_TRUE(Form12->isVisible());
    EXPECT_FALSE(Form1->isVisible());
    // The agent list is filled during the start, before the password is checked.
    EXPECT_EQ(Form1->ComboBox1->count(), 1); // filled before the password is entered
    EXPECT_EQ(Form12->Edit1->echoMode(), QLineEdit::Password);
    // A change of letter case, another text and an empty entry all fail. Each failure clears the
    // edit, shows the same box and keeps the prompt open.
    for (const char* wrong : {"тайна7", "x", ""}) {
        Form12->Edit1->setText(QString::fromUtf8(wrong));
        QTest::mouseClick(Form12->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(boxes.back().text, QStringLiteral("Введен неправильный пароль. Повторите попытку."));
        EXPECT_TRUE(Form12->Edit1->text().isEmpty());
        EXPECT_TRUE(Form12->isVisible());
    }
    typeText(Form12->Edit1, QStringLiteral("Тайна7"));
    QTest::mouseClick(Form12->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(Form12->isVisible());
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Application::instance()->endRequested());
}

// No salary is set, as the main window is never shown here.
TEST_F(MainWindowTest, PasswordPromptExitAndItsFrameEndTheProgramWithoutDelBat) {
    WriteSetting(QStringLiteral("Security"), QStringLiteral("Pwd"), PasswordDigest(QStringLiteral("1")));
    ASSERT_TRUE(start());
    QTest::mouseClick(Form12->BitBtn2, Qt::LeftButton);
    EXPECT_TRUE(Application::instance()->endRequested());
    // The end is requested from the prompt, and no del.bat is written.
    EXPECT_FALSE(QFile::exists(path("del.bat")));

    // Clears the end request, so closing the frame is checked on its own.
    Application::instance()->clearEndRequest();
    Form12->show();
    Form12->close();
    // The prompt's close is handled through events, so they are processed before the end request
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(Application::instance()->endRequested());
    EXPECT_FALSE(Form1->isVisible());
}

TEST_F(MainWindowTest, NoPasswordOpensTheMainWindowDirectly) {
    setSalary();
    ASSERT_TRUE(start());
    EXPECT_TRUE(Form1->isVisible());
    EXPECT_FALSE(Form12->isVisible());
}

TEST_F(MainWindowTest, AnErrorInAHandlerIsShownInTheErrorBoxAndTheProgramGoesOn) {
    setSalary();
    ASSERT_TRUE(start());
    // Closing the tables and removing oper.db makes Button10's journal reload fail inside the
    // handler.
    Ledger::engine().closeTables();
    QFile::remove(path("oper.db"));
    QTest::mouseClick(Form1->Button10, Qt::LeftButton);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().kind, Messages::Kind::Error);
    // The error box names the missing table, and the program goes on without an end request.
    EXPECT_TRUE(boxes.back().text.contains(QStringLiteral("oper"))) << boxes.back().text.toStdString();
    EXPECT_FALSE(Application::instance()->endRequested());
}

TEST_F(MainWindowTest, NoUndoAfterARestartAndTheUndoItemFollowsTheSnapshot) {
    setSalary();
    QDir().mkpath(path("backup/undo"));
    // A snapshot left by an earlier run, including its description file "text".
    for (const char* name : {"realizators.db", "tovar.db", "oper.db", "kassa.db", "info.db", "text"})
        writeFile(QStringLiteral("backup/undo/") + QLatin1String(name), "x");
    ASSERT_TRUE(start());
    // The start removes the whole undo folder, so the tick leaves undo disabled.
    EXPECT_FALSE(QDir(path("backup/undo")).exists());
    Form1->Timer1Timer();
    EXPECT_FALSE(Form1->N6->isEnabled());

    QDir().mkpath(path("backup/undo"));
    // The description file is written in windows-1251. Once it is present, the next tick enables
    // the item and titles it "Отменить " followed by the description.
    QStringEncoder encoder("windows-1251");
    writeFile(QStringLiteral("backup/undo/text"), encoder(QStringLiteral("добавление товара")));
    Form1->Timer1Timer();
    EXPECT_TRUE(Form1->N6->isEnabled());
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить добавление товара"));
    EXPECT_EQ(State().undoDescription, QStringLiteral("добавление товара"));
}

// The real command interpreter must be installed because del.bat runs as a separate program after
// the end.
TEST_F(MainWindowTest, ClosingStartsDelBatWhichRemovesTheSnapshotAfterTheEnd) {
    setSalary();
    installPrograms();
    ASSERT_TRUE(start());
    QDir().mkpath(path("backup/undo"));
    writeFile(QStringLiteral("backup/undo/tovar.db"), "copy");
    writeFile(QStringLiteral("backup/undo/text"), "x");
    Form1->close();
    EXPECT_TRUE(Application::instance()->endRequested());
    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms, for up to 10 s, until both the snapshot folder and del.bat itself are
    // gone.
    while ((QDir(path("backup/undo")).exists() || QFile::exists(path("del.bat"))) && clock.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_FALSE(QDir(path("backup/undo")).exists());
    EXPECT_FALSE(QFile::exists(path("del.bat")));
    // Only backup/undo goes; the backup folder itself stays.
    EXPECT_TRUE(QDir(path("backup")).exists());
}

// Five goods rows with row 2 current in the focused goods grid, and one journal row.
TEST_F(MainWindowTest, RowColourRuleStripesAndCursorColoursFollowTheFocus) {
    setSalary();
    const int id = addAgent(QStringLiteral("Петров"));
    for (const char* name : {"А", "Б", "В", "Г", "Д"})
        addGoods(id, QString::fromUtf8(name), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    exec(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"05.03.2004\",\"10:00:00\",\"Приход\",\"Хозяин\",\"А\",\"1\",\"1\",\"1\")").arg(id));
    ASSERT_TRUE(start());
    Form1->show();
    Form1->activateWindow();
    QApplication::setActiveWindow(Form1);
    Form1->DBGrid1->setCurrentIndex(Form1->DBGrid1->model()->index(2, 0));
    Form1->DBGrid1->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Form1->DBGrid1->hasFocus());

    // Reads one pixel from a grab of the grid's viewport, two pixels inside the right edge of the
    // row's first cell, at its vertical middle.
    const auto background = [](QTableView* grid, int row) {
        const QImage image = grid->viewport()->grab().toImage();
        const QRect cell = grid->visualRect(grid->model()->index(row, 0));
        return QColor(image.pixel(cell.right() - 2, cell.center().y()));
    };
    const QColor white(255, 255, 255), grey(239, 239, 239), teal(0, 128, 128), silver(192, 192, 192);
    // Rows 0 and 4 are grey and rows 1 and 3 are white, so the stripes fall on even rows. The
    // current row is teal only in the focused grid. The unfocused journal's current row is silver.
    EXPECT_EQ(background(Form1->DBGrid1, 0), grey);
    EXPECT_EQ(background(Form1->DBGrid1, 1), white);
    EXPECT_EQ(background(Form1->DBGrid1, 2), teal);
    EXPECT_EQ(background(Form1->DBGrid1, 3), white);
    EXPECT_EQ(background(Form1->DBGrid1, 4), grey);
    EXPECT_EQ(background(Form1->DBGrid2, 0), silver); // its one row is current, without the focus

    // Moving the focus swaps the cursor colours between the two grids.
    Form1->DBGrid2->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(background(Form1->DBGrid1, 2), silver);
    EXPECT_EQ(background(Form1->DBGrid2, 0), teal);

    // A changed scheme shows at the next drawing.
    State().cl1 = QStringLiteral("255"); // red
    // The new value takes effect at this grab, with no refresh in between, and row 1 now shows it.
    EXPECT_EQ(background(Form1->DBGrid1, 1), QColor(255, 0, 0));
}

TEST_F(MainWindowTest, ChartButtonTextTakesTheCursorColourOnActivation) {
    setSalary();
    ASSERT_TRUE(start());
    // Activation colours SpeedButton1's text teal and starts Timer1.
    Form1->FormActivate();
    EXPECT_EQ(Form1->SpeedButton1->palette().color(QPalette::ButtonText), QColor(0, 128, 128));
    EXPECT_TRUE(Form1->Timer1->isActive());
}

} // namespace

namespace {

// The list colour rule: the face of the agent list is drawn on cl3 while it has the focus and on
// the system's window background otherwise.
TEST_F(MainWindowTest, AgentListFaceTakesTheCursorColourWithTheFocus) {
    setSalary();
    addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    Form1->show();
    QApplication::setActiveWindow(Form1);
    // Samples the list's horizontal middle, four pixels above its bottom edge.
    const auto faceColour = [] {
        const QImage image = Form1->ComboBox1->grab().toImage();
        return QColor(image.pixel(image.width() / 2, image.height() - 4));
    };
    Form1->DBGrid1->setFocus();
    QCoreApplication::processEvents();
    // Without the focus, the face matches the list palette's Base colour.
    EXPECT_EQ(faceColour(), Form1->ComboBox1->palette().color(QPalette::Base));
    Form1->ComboBox1->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(Form1->ComboBox1->hasFocus());
    EXPECT_EQ(faceColour(), QColor(0, 128, 128));
}

} // namespace

namespace {

// Another table's file under kassa's name: the start fails, and the last box is an error naming
// kassa.
TEST_F(MainWindowTest, AForeignTableFileEndsTheStartWithTheEngineMessage) {
    QFile::remove(path("kassa.db"));
    ASSERT_TRUE(QFile::copy(path("info.db"), path("kassa.db")));
    EXPECT_FALSE(start());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().kind, Messages::Kind::Error);
    EXPECT_TRUE(boxes.back().text.contains(QStringLiteral("kassa"))) << boxes.back().text.toStdString();
}

} // namespace

// An error thrown in a handler crossed Qt's signal and event frames on its way to the application's
// event dispatch; it is now shown where the handler is called, even when nothing dispatches an event.
TEST_F(MainWindowTest, AnErrorInAHandlerStopsWhereTheHandlerIsCalled) {
    setSalary();
    ASSERT_TRUE(start());
    Ledger::engine().closeTables();
    QFile::remove(path("oper.db"));
    boxes.clear();
    // click() goes through Qt's signal path. No exception leaves it, exactly one error box names
    // the missing table, and no end is requested.
    EXPECT_NO_THROW(Form1->Button10->click());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Error);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("oper"))) << boxes[0].text.toStdString();
    EXPECT_FALSE(Application::instance()->endRequested());
}

// Guards: every column stood 100 pixels wide at every size, so the journal showed "Петренко0002…"
// and article names were cut while a third of each grid stood empty.
TEST_F(MainWindowTest, GridColumnsShowTheirTextWholeAndLeaveTheRestToTheNames) {
    setSalary();
    const int id = addAgent(QStringLiteral("Петров"));
    // A long article name and a long counterpart name, shown at 1024×768.
    addGoods(id, QStringLiteral("Хлеб бородинский нар"), QStringLiteral("4"), QStringLiteral("20"),
             QStringLiteral("80"));
    exec(QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"05.03.2004\",\"10:00:00\",\"Приход\",\"Петренко-Старовойтов О.П.\","
                        "\"Хлеб бородинский нар\",\"4\",\"20\",\"80\")")
             .arg(id));
    DisplayMode::simulate(QSize(1024, 768), true);
    ASSERT_TRUE(start());
    Form1->Timer1Timer();
    QCoreApplication::processEvents();
    for (QTableView* grid : {Form1->DBGrid1, Form1->DBGrid2}) {
        int total = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            const QString title = grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
            const QString text = grid->model()->index(0, c).data().toString();
            // The text and a margin of a few pixels either side.
            EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(text) + 6)
                << grid->objectName().toStdString() << " " << text.toStdString();
            total += grid->columnWidth(c);
        }
        // The column widths add up to the viewport's exact width, so no empty area is left to the
        // right.
        EXPECT_EQ(total, grid->viewport()->width()) << grid->objectName().toStdString();
    }
}
