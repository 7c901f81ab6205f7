// The cash window as the owner uses it: a day's cash for the current agent with the salary from the
// rate and percentage, a second cash of the same day replaced after a question, the remainder never
// below zero, the period views with their totals and chart, input that cannot be a cash, a salary set
// up wrongly in the settings file, and the undo of a cash entry.
#include "app/Unit1.h"
#include "operations/Unit5.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "widgets/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "widgets/PaintedComboBox.h"
#include "store/ProgramState.h"
#include "store/Settings.h"
#include "tests/app/MainWindowFixture.h"

#include <QAction>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineSeries>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// The five table files, in the order tables() returns them. The undo test compares the first four
// by index, so info.db must stay last.
const char* const kTables[] = {"realizators.db", "tovar.db", "oper.db", "kassa.db", "info.db"};

// Column titles of the grid as its model reports them, left to right.
QStringList headers(QTableView* grid) {
    QStringList out;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        out << grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return out;
}

// Today's date in the regional format, the same text that entry() stores in k_date and that the
// grid shows.
QString today() {
    return RegionalSettings::formatDate(QDate::currentDate());
}

class CashTest : public MainWindowTest {
protected:
    // Each test starts with rate 50 and percent 10 in the settings file, one agent with one goods
    // line, and that agent's remainder at 2000.
    void SetUp() override {
        MainWindowTest::SetUp();
        installPrograms();
        salary(QStringLiteral("50"), QStringLiteral("10"));
        agent = addAgent(QStringLiteral("Петров"));
        addGoods(agent, QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("1000"),
                 QStringLiteral("2000"));
        remainder(2000);
    }

    // Writes both values as text under Money; the parameterized case calls this again before
    // open() to replace the defaults.
    void salary(const QString& rate, const QString& percent) {
        WriteSetting(QStringLiteral("Money"), QStringLiteral("Labor Rate"), rate);
        WriteSetting(QStringLiteral("Money"), QStringLiteral("Percent"), percent);
    }
    // Sets the fixture agent's remainder directly; QString::arg(double) writes 2000 as "2000".
    void remainder(double value) {
        exec(QStringLiteral("UPDATE realizators SET ostatok=\"%1\" WHERE r_id=\"%2\"").arg(value).arg(agent));
    }
    // Inserts a kassa row with the values in the order agent, date, cash, salary; who 0 means the
    // fixture's agent. The first arg fills %1, and the three-string arg fills %2 to %4.
    void entry(const QString& date, const QString& cash, const QString& zp, int who = 0) {
        exec(QStringLiteral("INSERT INTO kassa VALUES(\"%1\",\"%2\",\"%3\",\"%4\")")
                 .arg(who ? who : agent)
                 .arg(date, cash, zp));
    }

    // Starts the program and opens the cash window from the main window's button.
    void open() {
        ASSERT_TRUE(start());
        QTest::mouseClick(Form1->Button7, Qt::LeftButton);
        // The activation loads the current agent, the grid and the totals.
        Form5->FormActivate();
    }
    // Each character goes in as its own key event carrying text, so the box's key filter sees it
    // as typing. Pasting is tested separately through insert().
    void typeCash(const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, Form5->Edit1, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The tick enables BitBtn1 for the typed cash before the click reaches it.
    void addCash(const QString& text) {
        typeCash(text);
        Form5->Timer1Timer();
        QTest::mouseClick(Form5->BitBtn1, Qt::LeftButton);
    }

    // Value of one field from the first row of the statement, or -1 when no row matches, so a
    // missing entry differs from a zero one.
    double ledgerValue(const QString& statement, const char* field) {
        Query q(&Ledger::engine());
        q.setSql(statement);
        q.open();
        return q.recordCount() > 0 ? q.fieldByName(QLatin1String(field)).asFloat() : -1;
    }
    double ostatok() {
        return ledgerValue(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(agent),
                           "ostatok");
    }
    int entries() {
        Query q(&Ledger::engine());
        q.setSql(QStringLiteral("SELECT * FROM kassa"));
        q.open();
        return q.recordCount();
    }
    // Field of today's kassa row for the fixture's agent.
    double todays(const char* field) {
        return ledgerValue(
            QStringLiteral("SELECT * FROM kassa WHERE r_id=\"%1\" AND k_date=\"%2\"").arg(agent).arg(today()),
            field);
    }
    // Bytes of each table file, taken with the tables closed so the files are complete, after
    // which the tables are reopened.
    QVector<QByteArray> tables() {
        Ledger::engine().closeTables();
        QVector<QByteArray> all;
        for (const char* name : kTables)
            all << readFile(QLatin1String(name));
        Ledger::engine().openTables();
        return all;
    }

    int agent = 0;
};

// ---- The first cash of a day ----------------------------------------------------------------------

struct SalaryCase {
    // Rate and percent as the settings file holds them, the cash as typed with a comma separator,
    // and the expected stored cash and salary.
    const char* rate;
    const char* percent;
    const char* typed;
    double cash;
    double zp;
};

class CashSalaryTest : public CashTest, public ::testing::WithParamInterface<SalaryCase> {};

TEST_P(CashSalaryTest, FirstCashOfTheDayWritesOneEntryWithTheSalaryAndLowersTheRemainder) {
    const SalaryCase c = GetParam();
    salary(QString::fromUtf8(c.rate), QString::fromUtf8(c.percent));
    open();
    addCash(QString::fromUtf8(c.typed));

    EXPECT_EQ(entries(), 1);
    EXPECT_DOUBLE_EQ(todays("k_summ"), c.cash);
    EXPECT_DOUBLE_EQ(todays("zp"), c.zp);
    // The remainder drops by exactly the cash.
    EXPECT_DOUBLE_EQ(ostatok(), 2000 - c.cash);
    // A first cash of the day raises no message at all.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(headers(Form5->DBGrid1), (QStringList{"Дата", "Касса", "Зарплата"}));
    // The grid afterwards shows the whole period with the one new entry.
    EXPECT_EQ(column(Form5->DBGrid1, 0), QStringList{today()});
    EXPECT_EQ(column(Form5->DBGrid1, 2), QStringList{NumberText::general(c.zp)});
    EXPECT_EQ(Form5->Label6->text(), "Зарплата: " + NumberText::general(c.zp) + " грн.");
    EXPECT_EQ(Form5->Label7->text(), "Касса: " + NumberText::general(c.cash) + " грн.");
    EXPECT_TRUE(Form5->Edit1->text().isEmpty());
    EXPECT_EQ(Form5->GroupBox3->title(), QStringLiteral("За весь период"));
    Form1->Timer1Timer();
    EXPECT_EQ(Form1->N6->text(), QStringLiteral("Отменить добавление кассы"));
}

// The salary is rate + percent × cash / 100; for the last case 7,5 + 2,5 × 150 / 100 = 7,5 + 3,75
// = 11,25.
INSTANTIATE_TEST_SUITE_P(
    Cases, CashSalaryTest,
    ::testing::Values(SalaryCase{"50", "10", "1234,56", 1234.56, 173.456}, // 50 + 10 × 1234.56 / 100
                      SalaryCase{"0", "10", "200", 200, 20},               // the percentage alone
                      SalaryCase{"50", "0", "200", 200, 50},               // the rate alone
                      SalaryCase{"7,5", "2,5", "150,", 150, 11.25}));      // trailing separator

// ---- A second cash of the same day ----------------------------------------------------------------

struct SecondCase {
    const char* typed;
    bool yes;
    const char* message; // the last box; a question starts with "Реализатор"
    double cash;
    double zp;
    double ostatok;
};

class SecondCashTest : public CashTest, public ::testing::WithParamInterface<SecondCase> {};

TEST_P(SecondCashTest, ReplacesTheDaysEntryOnlyAfterYes) {
    const SecondCase c = GetParam();
    // Today's entry of 100 with salary 60 already exists, and the remainder is 500.
    entry(today(), QStringLiteral("100"), QStringLiteral("60"));
    remainder(500);
    open();
    // The reply to the replacement question. The cases show the question comes only when the new
    // cash differs from the old one.
    answer({c.yes});
    addCash(QString::fromUtf8(c.typed));

    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().text.startsWith(QString::fromUtf8(c.message)))
        << boxes.back().text.toStdString();
    // Whatever the reply, the day still has a single entry.
    EXPECT_EQ(entries(), 1);
    EXPECT_DOUBLE_EQ(todays("k_summ"), c.cash);
    EXPECT_DOUBLE_EQ(todays("zp"), c.zp);
    EXPECT_DOUBLE_EQ(ostatok(), c.ostatok);
    // Whatever the outcome, the whole period is shown again with the box emptied.
    EXPECT_EQ(column(Form5->DBGrid1, 1), QStringList{NumberText::general(c.cash)});
    EXPECT_EQ(headers(Form5->DBGrid1).value(2), QStringLiteral("Зарплата"));
    EXPECT_TRUE(Form5->Edit1->text().isEmpty());
}

// On yes, 150 replaces 100 with salary 50 + 10 × 150 / 100 = 65. On no, everything stays. A cash
// equal to the old one, even typed as "100,00", gets the warning instead and changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondCashTest,
    ::testing::Values(
        SecondCase{"150", true, "Реализатор", 150, 65, 450}, // 500 + 100 − 150
        SecondCase{"150", false, "Реализатор", 100, 60, 500},
        SecondCase{"100", true, "Будьте внимательней! Такая запись уже существует!!!", 100, 60, 500},
        SecondCase{"100,00", true, "Будьте внимательней! Такая запись уже существует!!!", 100, 60, 500}));

TEST_F(CashTest, TheQuestionNamesTheAgentTheDayAndTheOldCash) {
    // The old cash is stored with a dot; the question shows it as "100,5".
    entry(today(), QStringLiteral("100.5"), QStringLiteral("60"));
    open();
    addCash(QStringLiteral("150"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, Messages::Kind::Question);
    EXPECT_EQ(boxes[0].caption, QStringLiteral("Зелмар"));
    // The agent's full name as addAgent wrote it, then the day and the old cash.
    EXPECT_EQ(boxes[0].text, "Реализатор Петров Иван Петрович " + today() +
                                 " уже сдал кассу (100,5грн). Вы действительно хотите обновить информацию?");
}

TEST_F(CashTest, TheRemainderStopsAtZeroAndAReplacementCountsFromZero) {
    remainder(100);
    open();
    // 150 against a remainder of 100 leaves 0, not −50.
    addCash(QStringLiteral("150"));
    EXPECT_DOUBLE_EQ(ostatok(), 0);
    answer({true});
    // The replacement first gives the old 150 back to a remainder already at 0, then takes the new
    // cash.
    addCash(QStringLiteral("120"));
    EXPECT_DOUBLE_EQ(ostatok(), 30); // 0 + 150 − 120
    EXPECT_DOUBLE_EQ(todays("k_summ"), 120);
}

// ---- Input that is not a cash ----------------------------------------------------------------------

TEST_F(CashTest, AddingIsEnabledOnlyForANonZeroCash) {
    open();
    const struct {
        const char* typed;
        bool enabled;
    } cases[] = {{"", false}, {"0", false}, {"0,00", false}, {"0,5", true}, {"150,", true}, {"12.5", true}};
    for (const auto& c : cases) {
        Form5->Edit1->clear();
        typeCash(QString::fromUtf8(c.typed));
        Form5->Timer1Timer();
        EXPECT_EQ(Form5->BitBtn1->isEnabled(), c.enabled) << c.typed;
    }
}

TEST_F(CashTest, PastedTextWithRefusedCharactersNeverReachesTheBox) {
    open();
    typeCash(QStringLiteral("12"));
    for (const char* pasted : {"5\"); DELETE FROM kassa", "abc", "-3", "1e5"}) {
        // insert() stands in for a paste. Text holding any refused character (quote, letter, minus
        // or exponent) is dropped whole, so "12" stays.
        Form5->Edit1->insert(QString::fromUtf8(pasted));
        EXPECT_EQ(Form5->Edit1->text(), QStringLiteral("12")) << pasted;
    }
    // Digits and separators alone can still be no number; such text is never written.
    Form5->Edit1->insert(QStringLiteral(",3,4"));
    Form5->Timer1Timer();
    // The box now holds "12,3,4", which reads as no number, so the tick disables adding.
    EXPECT_FALSE(Form5->BitBtn1->isEnabled());
    // Calling the click handler directly gets past the disabled button, to show that the handler
    // checks the text itself.
    Form5->BitBtn1Click();
    EXPECT_EQ(boxes.back().text, QStringLiteral("Введите кассу!!!"));
    EXPECT_EQ(entries(), 0);
}

// Enter before the next tick with an emptied or zero cash took the undo snapshot for nothing, so the
// last real change could no longer be undone. The press now says "Введите кассу!!!" and leaves the
// snapshot as it was.
TEST_F(CashTest, AnEmptyOrZeroCashAtThePressKeepsTheUndoOfTheLastChange) {
    open();
    addCash(QStringLiteral("100"));
    ASSERT_EQ(entries(), 1);
    // The snapshot the real add took of kassa.db; every bad press below must leave it as it is.
    const QByteArray snapshot = readFile(QStringLiteral("backup/undo/kassa.db"));
    ASSERT_FALSE(snapshot.isEmpty());
    for (const char* typed : {"", "0", "0,00"}) {
        // "5" plus a tick enables the button; the box is then changed without a tick, so Enter
        // meets an enabled button with bad text.
        typeCash(QStringLiteral("5"));
        Form5->Timer1Timer();
        ASSERT_TRUE(Form5->BitBtn1->isEnabled());
        Form5->Edit1->clear();
        typeCash(QString::fromUtf8(typed));
        // Only boxes raised by this press are counted.
        boxes.clear();
        QTest::keyClick(Form5->Edit1, Qt::Key_Return);
        ASSERT_EQ(boxes.size(), 1u) << typed;
        EXPECT_EQ(boxes[0].text, QStringLiteral("Введите кассу!!!"));
        EXPECT_EQ(entries(), 1);
        // Byte-for-byte equality shows no new snapshot was taken.
        EXPECT_EQ(readFile(QStringLiteral("backup/undo/kassa.db")), snapshot) << typed;
    }
}

// A percent or rate that does not read stops the press with the platform's conversion message naming
// the text (the program had a message of its own), before the snapshot: the undo still takes back the
// last real change.
TEST_F(CashTest, ASalaryThatDoesNotReadAsANumberWritesNothing) {
    const struct {
        const char* rate;
        const char* percent;
        const char* named;
    } cases[] = {{"7.5", "10", "7.5"}, {"50", "", ""}, {"", "10", ""}, {"abc", "x", "x"}, {"abc", "10", "abc"}};
    open();
    for (const auto& c : cases) {
        boxes.clear();
        // Set in the program state after open(), so the press sees these values rather than the
        // settings file's.
        State().laborRate = QString::fromUtf8(c.rate);
        State().percent = QString::fromUtf8(c.percent);
        addCash(QStringLiteral("100"));
        ASSERT_EQ(boxes.size(), 1u) << c.rate << "/" << c.percent;
        EXPECT_EQ(boxes[0].kind, Messages::Kind::Error);
        EXPECT_EQ(boxes[0].text, QStringLiteral("'%1' is not a valid floating point value").arg(QString::fromUtf8(c.named)));
        EXPECT_EQ(entries(), 0);
        // The remainder keeps its 2000.
        EXPECT_DOUBLE_EQ(ostatok(), 2000);
        // No undo text file: the press stopped before any snapshot.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("backup/undo/text"))));
        EXPECT_EQ(Form5->Edit1->text(), QStringLiteral("100")); // kept for the next press
        Form5->Edit1->clear();
    }
}

// ---- Views ----------------------------------------------------------------------------------------

TEST_F(CashTest, ViewsShowTheCurrentAgentsEntriesOfThePeriodWithTotalsAndChart) {
    // The second agent's cash of 999 on 5 March must never appear in the first agent's views.
    const int other = addAgent(QStringLiteral("Сидоров"));
    addGoods(other, QStringLiteral("Мыло"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"));
    // Inserted out of date order; the grid and chart list them by date.
    entry(QStringLiteral("10.03.2004"), QStringLiteral("300"), QStringLiteral("80"));
    entry(QStringLiteral("01.03.2004"), QStringLiteral("100"), QStringLiteral("60"));
    entry(QStringLiteral("05.03.2004"), QStringLiteral("200.5"), QStringLiteral("70.05"));
    entry(QStringLiteral("05.03.2004"), QStringLiteral("999"), QStringLiteral("99"), other);
    open();
    ASSERT_EQ(Form5->Label1->text(), QStringLiteral("Петров Иван Петрович"));

    EXPECT_EQ(headers(Form5->DBGrid1), (QStringList{"Дата", "Касса", "Зарлата"}));
    EXPECT_EQ(column(Form5->DBGrid1, 0), (QStringList{"01.03.2004", "05.03.2004", "10.03.2004"}));
    // Whole-period totals: 60 + 70,05 + 80 = 210,05 salary and 100 + 200,5 + 300 = 600,5 cash.
    EXPECT_EQ(Form5->Label6->text(), QStringLiteral("Зарплата: 210,05 грн."));
    EXPECT_EQ(Form5->Label7->text(), QStringLiteral("Касса: 600,5 грн."));
    // One chart point per entry, in date order, so point 1 is 5 March with 200,5.
    ASSERT_EQ(Form5->Series1->count(), 3);
    EXPECT_DOUBLE_EQ(Form5->Series1->at(1).y(), 200.5);
    EXPECT_LT(Form5->Series1->at(0).x(), Form5->Series1->at(1).x());

    // First a single day, then a start after the end (no rows, zero totals). Last, 1 to 9 March:
    // 100 + 200,5 = 300,5 cash and 60 + 70,05 = 130,05 salary.
    const struct {
        QDate from, to;
        QStringList dates;
        const char* salary;
        const char* cash;
    } periods[] = {
        {QDate(2004, 3, 5), QDate(2004, 3, 5), {"05.03.2004"}, "Зарплата: 70,05 грн.", "Касса: 200,5 грн."},
        {QDate(2004, 3, 6), QDate(2004, 3, 5), {}, "Зарплата: 0 грн.", "Касса: 0 грн."},
        {QDate(2004, 3, 1),
         QDate(2004, 3, 9),
         {"01.03.2004", "05.03.2004"},
         "Зарплата: 130,05 грн.",
         "Касса: 300,5 грн."}};
    for (const auto& p : periods) {
        Form5->DateTimePicker2->setDate(p.from);
        Form5->DateTimePicker3->setDate(p.to);
        // Button1 applies the picked period, and the group title names both dates.
        QTest::mouseClick(Form5->Button1, Qt::LeftButton);
        EXPECT_EQ(column(Form5->DBGrid1, 0), p.dates);
        EXPECT_EQ(Form5->Series1->count(), p.dates.size());
        EXPECT_EQ(Form5->Label6->text(), QString::fromUtf8(p.salary));
        EXPECT_EQ(Form5->Label7->text(), QString::fromUtf8(p.cash));
        EXPECT_EQ(Form5->GroupBox3->title(), "За период с " + RegionalSettings::formatDate(p.from) + " по " +
                                                 RegionalSettings::formatDate(p.to));
        EXPECT_EQ(headers(Form5->DBGrid1).value(2), QStringLiteral("Зарлата"));
    }

    // Button2 goes back to the whole period, with the cash listed by date.
    QTest::mouseClick(Form5->Button2, Qt::LeftButton);
    EXPECT_EQ(column(Form5->DBGrid1, 1), (QStringList{"100", "200,5", "300"}));
    EXPECT_EQ(Form5->GroupBox3->title(), QStringLiteral("За весь период"));

    // Coming back after choosing the other agent shows his entries and resets the input.
    Form5->Edit1->setText(QStringLiteral("5"));
    Form5->DateTimePicker1->setDate(QDate(2004, 1, 1));
    Form1->ComboBox1->setCurrentIndex(1);
    // The activation reads the agent now current in the main window, whose only entry is the 999.
    Form5->FormActivate();
    EXPECT_EQ(Form5->Label1->text(), QStringLiteral("Сидоров Иван Петрович"));
    EXPECT_EQ(column(Form5->DBGrid1, 1), QStringList{"999"});
    EXPECT_TRUE(Form5->Edit1->text().isEmpty());
    // The date picker is reset to today as well.
    EXPECT_EQ(Form5->DateTimePicker1->date(), QDate::currentDate());
}

TEST_F(CashTest, TheCommandTickFitsTheWindowAndEscClosesIt) {
    open();
    Form1->Timer1Timer();
    // After the main window's tick the cash window has this size.
    EXPECT_EQ(Form5->size(), QSize(1024, 740));
    EXPECT_TRUE(Form5->isVisible());
    QTest::keyClick(Form5.get(), Qt::Key_Escape);
    EXPECT_FALSE(Form5->isVisible());
    // Esc closes the window and stops its timer.
    EXPECT_FALSE(Form5->Timer1->isActive());
}

// ---- Undo -----------------------------------------------------------------------------------------

TEST_F(CashTest, UndoAfterACashEntryPutsTheTablesBack) {
    // Today's entry of 100 exists before the window opens.
    entry(today(), QStringLiteral("100"), QStringLiteral("60"));
    open();
    // Files taken before the replacement, while the remainder is 2000.
    const QVector<QByteArray> before = tables();
    answer({true});
    // On yes, 150 replaces 100, moving the remainder to 2000 + 100 − 150 = 1950.
    addCash(QStringLiteral("150"));
    ASSERT_DOUBLE_EQ(todays("k_summ"), 150);
    Form1->Timer1Timer();
    ASSERT_EQ(Form1->N6->text(), QStringLiteral("Отменить добавление кассы"));

    answer({true});
    Form1->N6->trigger();
    EXPECT_EQ(boxes.back().text, QStringLiteral("добавление кассы отменено"));
    // The undo puts back the day's cash of 100 and the remainder of 2000.
    EXPECT_DOUBLE_EQ(todays("k_summ"), 100);
    EXPECT_DOUBLE_EQ(ostatok(), 2000);
    const QVector<QByteArray> after = tables();
    for (int i = 0; i < 4; ++i) // info gets today's row again from the undo's history update
        EXPECT_EQ(after[i], before[i]) << kTables[i];
}

} // namespace
