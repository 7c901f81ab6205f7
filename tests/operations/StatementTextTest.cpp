// The statements of every operation window for one confirmation, as text: what the engine is given is
// compared letter for letter with what the window is meant to write (changes exactly, and the reads
// the window itself names, in order). Once in a comma locale and once in a point locale with another
// date pattern, where typed numbers carry a point and the grids show it, while statements still hold
// points and the regional date.
#include "app/Unit1.h"
#include "operations/Unit2.h"
#include "operations/Unit3.h"
#include "operations/Unit4.h"
#include "operations/Unit5.h"
#include "operations/Unit6.h"
#include "platform/RegionalSettings.h"
#include "platform/engine/StatementRecorder.h"
#include "store/Backup.h"
#include "widgets/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "widgets/PaintedComboBox.h"
#include "store/Settings.h"
#include "tests/app/MainWindowFixture.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// One run of every statement test: the name labels the run, and the date pattern and decimal
// separator are handed to RegionalSettings::set in SetUp before the window starts.
struct Locale {
    const char* name;
    const char* datePattern;
    char separator;
};

// Google Test finds this overload by argument lookup and prints only the name, so a failing case
// reads as CommaLocale or PointLocale rather than as the struct's raw bytes.
void PrintTo(const Locale& locale, std::ostream* out) { *out << locale.name; }

// The split is by prefix only and is case-sensitive: a statement beginning with SELECT is a read,
// and every INSERT, UPDATE or DELETE counts as a change.
bool isRead(const QString& statement) { return statement.startsWith(QLatin1String("SELECT")); }

// Statements with the time of day written as <time>: the clock is not the test's.
QStringList withoutTimeOfDay(QStringList statements) {
    // This matches only a quoted two-digit hours:minutes:seconds value, so "\"14:05:09\"" becomes
    // "\"<time>\"". Dates are left alone because their separators are dots or dashes. The
    // expression is static, so it is compiled once for all calls.
    static const QRegularExpression time(QStringLiteral("\"\\d\\d:\\d\\d:\\d\\d\""));
    for (QString& s : statements)
        s.replace(time, QStringLiteral("\"<time>\""));
    return statements;
}

// True when `wanted` appears in `all` in the same order, other statements possibly between.
bool inOrder(const QStringList& wanted, const QStringList& all) {
    // This is a greedy subsequence match, where next is the first wanted statement not yet seen.
    // For wanted {A,C} and all {A,B,C}, next goes 0→1 at A, stays at 1 at B and reaches 2 at C, so
    // the result is true. For all {C,A}, only A matches and the result is false. An empty wanted
    // list is always true.
    int next = 0;
    for (const QString& s : all) {
        if (next < wanted.size() && s == wanted[next])
            ++next;
    }
    return next == wanted.size();
}

// Every TEST_P of this fixture runs once for each entry of kLocales, through the instantiation at
// the end of the file.
class StatementTextTest : public MainWindowTest, public ::testing::WithParamInterface<Locale> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        installPrograms();
        setSalary();
        // This is set after the base SetUp and before start() in each test, so the window reads
        // this locale's date pattern, HH:mm:ss times and separator from the outset.
        RegionalSettings::set(QLatin1String(GetParam().datePattern), QStringLiteral("HH:mm:ss"),
                              QLatin1Char(GetParam().separator));
        // Today's archive under this date pattern's name, so that the start makes none.
        writeFile(QStringLiteral("backup/") + ArchiveName(QDate::currentDate()), archiveStandIn());
    }
    // The recorder built on Ledger::engine() is released before MainWindowTest::TearDown runs. As
    // an ordinary member it would otherwise be destroyed only after that tear-down.
    void TearDown() override {
        recorder.reset();
        MainWindowTest::TearDown();
    }

    // Each test calls this just before the confirming click. Statements from seeding, start() and
    // opening the window therefore stay out of the recording. expectStatements dereferences
    // recorder, so this must come first.
    void startRecording() { recorder = std::make_unique<StatementRecorder>(Ledger::engine()); }

    // `expected` in the window's order, with <date> for today; every change of the recording must be
    // one of them, in order, and every read among them must be there too.
    void expectStatements(QStringList expected) {
        // Today is written with the locale's pattern, for example dd.MM.yyyy in CommaLocale and
        // MM-dd-yyyy in PointLocale. The <date> placeholder is replaced with it before any
        // comparison.
        const QString today = RegionalSettings::formatDate(QDate::currentDate());
        for (QString& s : expected)
            s.replace(QStringLiteral("<date>"), today);
        // Times are masked in the recording as well, so the recorded statements and the expected
        // ones both carry <time>.
        const QStringList all = withoutTimeOfDay(recorder->statements());
        QStringList changes;
        for (const QString& s : expected) {
            if (!isRead(s))
                changes << s;
        }
        // Changes are checked strictly: the recorded writes must equal the non-SELECT expected
        // statements exactly, with nothing extra and in the same order. Reads are only required to
        // appear in order among all statements (next check), so extra reads by the window still
        // pass.
        EXPECT_EQ(withoutTimeOfDay(recorder->changes()), changes);
        EXPECT_TRUE(inOrder(expected, all)) << "expected, in this order:\n"
                                            << expected.join(QLatin1Char('\n')).toStdString()
                                            << "\nrecorded:\n"
                                            << all.join(QLatin1Char('\n')).toStdString();
    }
    // The agent number is formatted in decimal, ready for the %1 in the expected statement texts.
    QString id(int agent) const { return QString::number(agent); }

    std::unique_ptr<StatementRecorder> recorder;
};

// Only the single INSERT is expected, with ostatok and dolg written as "0" for a new card.
TEST_P(StatementTextTest, AgentCardAdding) {
    ASSERT_TRUE(start());
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    Form2->FormActivate();
    const char* texts[] = {"Ли", "Ян", "Ив", "12", "Киев, ул. Льва 1"};
    FilteredLineEdit* boxes[] = {Form2->Edit1, Form2->Edit2, Form2->Edit3, Form2->Edit4, Form2->Edit5};
    for (int i = 0; i < 5; ++i)
        typeText(boxes[i], QString::fromUtf8(texts[i]));
    Form2->Timer1Timer();
    startRecording();
    QTest::mouseClick(Form2->BitBtn1, Qt::LeftButton);
    expectStatements({QStringLiteral("INSERT INTO realizators(r_fam,r_name,r_otch,r_pasport,r_adres,ostatok,dolg)"
                                     "VALUES(\"Ли\",\"Ян\",\"Ив\",\"12\",\"Киев, ул. Льва 1\",\"0\",\"0\")")});
}

TEST_P(StatementTextTest, AddingGoodsToAnExistingLine) {
    const int agent = addAgent(QStringLiteral("Петров"));
    addGoods(agent, QStringLiteral("Хлеб"), QStringLiteral("12.5"), QStringLiteral("6"), QStringLiteral("75"));
    ASSERT_TRUE(start());
    Form1->Timer1Timer();
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    Form3->FormActivate();
    typeText(Form3->ComboBox1, QStringLiteral("хл"));
    // The stored price 12.5 is shown with this locale's separator once typing "хл" has chosen
    // Хлеб. The statements below still carry 12.5 with a point.
    ASSERT_EQ(Form3->Edit1->text(), QStringLiteral("12") + QLatin1Char(GetParam().separator) + QLatin1Char('5'));
    typeText(Form3->Edit2, QStringLiteral("4"));
    Form3->Timer1Timer();
    startRecording();
    QTest::mouseClick(Form3->BitBtn1, Qt::LeftButton);
    // The numbers come from the existing line of 6 at 12.5, sum 75. Adding 4 gives t_col 10 and
    // t_summ 125 = 10×12.5, while the journal row holds 4×12.5 = 50. The info total 125 is
    // SUM(t_summ) over tovar, which here is this one line.
    expectStatements({
        QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" and t_name=\"Хлеб\"").arg(id(agent)),
        QStringLiteral("UPDATE tovar SET t_col=\"10\", t_summ=\"125\" WHERE r_id=\"%1\" and t_name=\"Хлеб\"")
            .arg(id(agent)),
        QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"<date>\",\"<time>\",\"Приход\",\"Хозяин\",\"Хлеб\","
                       "\"12.5\",\"4\",\"50\")")
            .arg(id(agent)),
        QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("UPDATE realizators SET ostatok=\"50\" WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("SELECT * FROM info"),
        QStringLiteral("SELECT SUM(t_summ) FROM tovar"),
        QStringLiteral("SELECT * FROM info WHERE i_date=\"<date>\""),
        QStringLiteral("INSERT INTO info VALUES(\"<date>\",\"125\")"),
    });
}

TEST_P(StatementTextTest, AddingANewArticle) {
    const int agent = addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    Form1->Timer1Timer();
    QTest::mouseClick(Form1->Button4, Qt::LeftButton);
    Form3->FormActivate();
    typeText(Form3->ComboBox1, QStringLiteral("Мыло"));
    typeText(Form3->Edit1, QStringLiteral("2.25"));
    typeText(Form3->Edit2, QStringLiteral("3"));
    Form3->Timer1Timer();
    startRecording();
    QTest::mouseClick(Form3->BitBtn1, Qt::LeftButton);
    // A new article gets its own row with sum 2.25×3 = 6.75. The same amount appears in the
    // journal, in the remainder and in the info total.
    expectStatements({
        QStringLiteral("INSERT INTO tovar(r_id,t_name,t_price,t_col,t_summ) VALUES(\"%1\",\"Мыло\",\"2.25\",\"3\","
                       "\"6.75\")")
            .arg(id(agent)),
        QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"<date>\",\"<time>\",\"Приход\",\"Хозяин\",\"Мыло\","
                       "\"2.25\",\"3\",\"6.75\")")
            .arg(id(agent)),
        QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("UPDATE realizators SET ostatok=\"6.75\" WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("SELECT * FROM info"),
        QStringLiteral("SELECT SUM(t_summ) FROM tovar"),
        QStringLiteral("SELECT * FROM info WHERE i_date=\"<date>\""),
        QStringLiteral("INSERT INTO info VALUES(\"<date>\",\"6.75\")"),
    });
}

TEST_P(StatementTextTest, Transfer) {
    const int giver = addAgent(QStringLiteral("Петров"));
    const int receiver = addAgent(QStringLiteral("Сидоров"), QStringLiteral("Олег"), QStringLiteral("Ильич"));
    addGoods(giver, QStringLiteral("Мыло"), QStringLiteral("3.5"), QStringLiteral("5"), QStringLiteral("17.5"));
    exec(QStringLiteral("UPDATE realizators SET ostatok=\"20\" WHERE r_id=\"%1\"").arg(giver));
    ASSERT_TRUE(start());
    Form1->Button5Click();
    QCoreApplication::processEvents();
    Form4->FormActivate();
    ASSERT_EQ(Form4->Edit1->text(), QStringLiteral("3") + QLatin1Char(GetParam().separator) + QLatin1Char('5'));
    QTest::keyClicks(Form4->Edit2, "2");
    Form4->Timer1Timer();
    startRecording();
    QTest::mouseClick(Form4->BitBtn1, Qt::LeftButton);
    // The giver holds 5 at 3.5 and passes 2. That leaves 3 with sum 10.5, and the receiver gets 2
    // with sum 7. The giver's remainder goes 20−7 = 13 and the receiver's becomes 7. Each journal
    // row names the other side by surname and initials.
    expectStatements({
        QStringLiteral("UPDATE tovar SET t_col=\"3\", t_summ=\"10.5\" WHERE t_name=\"Мыло\" and r_id=\"%1\"")
            .arg(id(giver)),
        QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" AND t_name=\"Мыло\"").arg(id(receiver)),
        QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"Мыло\",\"3.5\",\"2\",\"7\")").arg(id(receiver)),
        QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"<date>\",\"<time>\",\"Уход\",\"Сидоров О.И.\",\"Мыло\","
                       "\"3.5\",\"2\",\"7\")")
            .arg(id(giver)),
        QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(id(giver)),
        QStringLiteral("UPDATE realizators SET ostatok=\"13\" WHERE r_id=\"%1\"").arg(id(giver)),
        QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"<date>\",\"<time>\",\"Приход\",\"Петров И.П.\",\"Мыло\","
                       "\"3.5\",\"2\",\"7\")")
            .arg(id(receiver)),
        QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(id(receiver)),
        QStringLiteral("UPDATE realizators SET ostatok=\"7\" WHERE r_id=\"%1\"").arg(id(receiver)),
    });
}

TEST_P(StatementTextTest, Cash) {
    const int agent = addAgent(QStringLiteral("Петров"));
    addGoods(agent, QStringLiteral("Хлеб"), QStringLiteral("2"), QStringLiteral("1000"), QStringLiteral("2000"));
    exec(QStringLiteral("UPDATE realizators SET ostatok=\"2000\" WHERE r_id=\"%1\"").arg(agent));
    // With these settings the second kassa value is 1234.56×10% + 50 = 123.456 + 50 = 173.456. The
    // remainder becomes 2000−1234.56 = 765.44.
    WriteSetting(QStringLiteral("Money"), QStringLiteral("Labor Rate"), QStringLiteral("50"));
    WriteSetting(QStringLiteral("Money"), QStringLiteral("Percent"), QStringLiteral("10"));
    ASSERT_TRUE(start());
    QTest::mouseClick(Form1->Button7, Qt::LeftButton);
    Form5->FormActivate();
    // The amount is typed with a comma, yet the box must show the locale's own separator. In
    // PointLocale the comma therefore becomes a point, while the statement holds 1234.56 either
    // way.
    typeText(Form5->Edit1, QStringLiteral("1234,56"));
    ASSERT_EQ(Form5->Edit1->text(), QStringLiteral("1234") + QLatin1Char(GetParam().separator) + QStringLiteral("56"));
    Form5->Timer1Timer();
    startRecording();
    QTest::mouseClick(Form5->BitBtn1, Qt::LeftButton);
    expectStatements({
        QStringLiteral("SELECT * FROM kassa WHERE r_id=\"%1\" AND k_date=\"<date>\"").arg(id(agent)),
        QStringLiteral("INSERT INTO kassa VALUES(\"%1\",\"<date>\",\"1234.56\",\"173.456\")").arg(id(agent)),
        QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("UPDATE realizators SET ostatok=\"765.44\" WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("SELECT * FROM kassa WHERE r_id=\"%1\" ORDER BY k_date").arg(id(agent)),
    });
}

// This fixture shares the locale setup and instantiation pattern of StatementTextTest. Its helpers
// drive the goods-count window, which is opened in recount or return mode.
class GoodsCountStatements : public StatementTextTest {
protected:
    // Петров holds Хлеб 20 × 35 and Мыло 10 × 2,5; remainder 1000, debt 50.
    int seed() {
        const int agent = addAgent(QStringLiteral("Петров"));
        addGoods(agent, QStringLiteral("Хлеб"), QStringLiteral("35"), QStringLiteral("20"), QStringLiteral("700"));
        addGoods(agent, QStringLiteral("Мыло"), QStringLiteral("2.5"), QStringLiteral("10"), QStringLiteral("25"));
        exec(QStringLiteral("UPDATE realizators SET ostatok=\"1000\", dolg=\"50\" WHERE r_id=\"%1\"").arg(agent));
        return agent;
    }
    // The article is chosen by its exact text. The count box is cleared before typing so that
    // earlier digits do not add to it. The tick runs before the click so the button's enabling
    // matches the typed count.
    void add(const QString& article, const char* count) {
        Form6->ComboBox1->setCurrentIndex(Form6->ComboBox1->findText(article));
        Form6->Edit2->clear();
        QTest::keyClicks(Form6->Edit2, count);
        Form6->Timer1Timer();
        QTest::mouseClick(Form6->BitBtn1, Qt::LeftButton);
    }
    // A final tick runs first, and recording starts only now, so adding lines to the grid leaves
    // no statements in the comparison.
    void confirm() {
        Form6->Timer1Timer();
        startRecording();
        QTest::mouseClick(Form6->BitBtn3, Qt::LeftButton);
    }
};

// The recount deletes all of the agent's goods and reinserts only Мыло, 8×2.5 = 20. Хлеб, counted
// 0, gets no row. The remainder becomes 20. The debt becomes the old 50 plus the missing 1000−20,
// so 1030.
TEST_P(GoodsCountStatements, Recount) {
    const int agent = seed();
    ASSERT_TRUE(start());
    Form1->Button6Click();
    QCoreApplication::processEvents();
    Form6->FormActivate();
    add(QStringLiteral("Мыло"), "8");
    add(QStringLiteral("Хлеб"), "0");
    // Row 0 is the first article added, Мыло. Its price column shows this locale's separator,
    // while the INSERT below writes 2.5.
    ASSERT_EQ(Form6->StringGrid1->item(0, 1)->text(), QStringLiteral("2") + QLatin1Char(GetParam().separator) + QLatin1Char('5'));
    confirm();
    expectStatements({
        QStringLiteral("DELETE FROM tovar WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"Мыло\",\"2.5\",\"8\",\"20\")").arg(id(agent)),
        QStringLiteral("SELECT ostatok FROM realizators WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("SELECT dolg FROM realizators WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("UPDATE realizators SET ostatok=\"20\", dolg=\"1030\" WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("INSERT INTO oper(r_id, o_date, o_time, o_name, o_komu) "
                       "VALUES(\"%1\",\"<date>\",\"<time>\",\"Переучет\",\"Петров И.П.\")")
            .arg(id(agent)),
        QStringLiteral("SELECT * FROM info"),
        QStringLiteral("SELECT SUM(t_summ) FROM tovar"),
        QStringLiteral("SELECT * FROM info WHERE i_date=\"<date>\""),
        QStringLiteral("INSERT INTO info VALUES(\"<date>\",\"20\")"),
    });
}

// Returning 4 Мыло at 2.5 is worth 10. The line goes from 10 to 6 with sum 15, and the remainder
// from 1000 to 990. The info total is 700 for Хлеб plus 15, so 715.
TEST_P(GoodsCountStatements, Return) {
    const int agent = seed();
    ASSERT_TRUE(start());
    Form1->Button8Click();
    QCoreApplication::processEvents();
    Form6->FormActivate();
    add(QStringLiteral("Мыло"), "4");
    confirm();
    expectStatements({
        QStringLiteral("INSERT INTO oper VALUES(\"%1\",\"<date>\",\"<time>\",\"Возврат\",\"Хозяин\",\"Мыло\","
                       "\"2.5\",\"4\",\"10\")")
            .arg(id(agent)),
        QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" AND t_name=\"Мыло\"").arg(id(agent)),
        QStringLiteral("UPDATE tovar SET t_col=\"6\", t_summ=\"15\" WHERE r_id=\"%1\" AND t_name=\"Мыло\"")
            .arg(id(agent)),
        QStringLiteral("SELECT ostatok FROM realizators WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("UPDATE realizators SET ostatok=\"990\" WHERE r_id=\"%1\"").arg(id(agent)),
        QStringLiteral("SELECT * FROM info"),
        QStringLiteral("SELECT SUM(t_summ) FROM tovar"),
        QStringLiteral("SELECT * FROM info WHERE i_date=\"<date>\""),
        QStringLiteral("INSERT INTO info VALUES(\"<date>\",\"715\")"),
    });
}

// Only the point locale differs in both separator and date order, so a statement that wrongly used
// the display format would fail in at least one run.
const Locale kLocales[] = {{"CommaLocale", "dd.MM.yyyy", ','}, {"PointLocale", "MM-dd-yyyy", '.'}};

// The generator turns each Locale's name into the test-name suffix, so these names must stay valid
// identifiers. The derived fixture needs its own instantiation for its TEST_P cases to run.
INSTANTIATE_TEST_SUITE_P(Locales, StatementTextTest, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Locales, GoodsCountStatements, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
