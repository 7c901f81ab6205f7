// The reconciliation's balances for a period in the past: a working history of an agent is played by
// the rules the operations follow (receipts raise the remainder, transfers, returns and cash lower it
// but never below 0, a recount sets it to the goods counted and moves the difference into the debt, a
// cash entry for a day that has one replaces it and corrects the remainder by the difference), its
// rows are written into the journal and the cash table, and the remainder and debt it had at the start
// and the end of the period are compared with what the statement derives and prints.
#include "platform/RegionalSettings.h"
#include "reports/AgentStatement.h"
#include "reports/StatementDocument.h"
#include "tests/reports/ReportsFixture.h"

#include <QMap>
#include <QTextDocument>

#include <algorithm>

namespace {

struct Step {
    int day;         // of December 2026; 0 and below fall in November
    const char* kind; // "Приход", "Уход", "Возврат", "Переучет", "Касса"
    double amount;   // goods sum, cash, or the goods counted at a recount
    const char* counterpart = "Хозяин";
};

// A document's plain text writes the blank that never breaks as a plain blank.
QString plain(QString text) {
    return text.replace(QChar(0x00A0), QLatin1Char(' '));
}

struct Truth {
    double remainder = 0;
    double debt = 0;
};

class BalanceTest : public ReportsTest {
protected:
    const QDate periodStart{2026, 12, 1};
    const QDate periodEnd{2026, 12, 10};
    const QDate today{2026, 12, 13};

    static QDate dayOf(int day) { return QDate(2026, 12, 1).addDays(day - 1); }

    // Plays the steps as the operations would, writes their rows for a new agent and keeps the
    // balances at the start and the end of the period.
    int play(const std::vector<Step>& steps) {
        const int agent = addAgent(QStringLiteral("Ткаченко"), QStringLiteral("Олег"), QStringLiteral("Петрович"));
        Truth now;
        QMap<QDate, double> cashOfDay;
        int second = 0;
        for (const Step& step : steps) {
            const QDate day = dayOf(step.day);
            if (day >= periodStart && !startKept) {
                opening = now;
                startKept = true;
            }
            if (day > periodEnd && !endKept) {
                closing = now;
                endKept = true;
            }
            const QString kind = QString::fromUtf8(step.kind);
            const QString time = QTime(9, 0).addSecs(++second).toString(QStringLiteral("HH:mm:ss"));
            const QString sum = QString::number(step.amount, 'g', 15);
            const auto lower = [&](double by) { now.remainder = std::max(0.0, now.remainder - by); };
            if (kind == QStringLiteral("Приход")) {
                now.remainder += step.amount;
                journal(agent, day, time, kind, QString::fromUtf8(step.counterpart), QStringLiteral("Блуза"),
                        sum, QStringLiteral("1"), sum);
            } else if (kind == QStringLiteral("Уход") || kind == QStringLiteral("Возврат")) {
                lower(step.amount);
                journal(agent, day, time, kind, QString::fromUtf8(step.counterpart), QStringLiteral("Блуза"),
                        sum, QStringLiteral("1"), sum);
            } else if (kind == QStringLiteral("Переучет")) {
                now.debt += now.remainder - step.amount;
                now.remainder = step.amount;
                journal(agent, day, time, kind, QStringLiteral("Ткаченко О.П."));
            } else if (cashOfDay.contains(day)) {
                // The day's cash typed again with another sum: the entry is replaced.
                now.remainder = std::max(0.0, now.remainder + cashOfDay.value(day) - step.amount);
                cashOfDay[day] = step.amount;
                exec(QStringLiteral("UPDATE kassa SET k_summ=\"%1\", zp=\"%2\" WHERE r_id=\"%3\" AND k_date=\"%4\"")
                         .arg(sum, QString::number(step.amount / 10, 'g', 15), QString::number(agent), date(day)));
            } else {
                lower(step.amount);
                cashOfDay.insert(day, step.amount);
                cash(agent, day, sum, QString::number(step.amount / 10, 'g', 15));
            }
        }
        if (!endKept)
            closing = now;
        balanceNow = now;
        exec(QStringLiteral("UPDATE realizators SET ostatok=\"%1\", dolg=\"%2\" WHERE r_id=\"%3\"")
                 .arg(QString::number(now.remainder, 'g', 15), QString::number(now.debt, 'g', 15))
                 .arg(agent));
        return agent;
    }

    Truth opening;
    Truth closing;
    Truth balanceNow;
    bool startKept = false;
    bool endKept = false;
};

// Rows before the period, inside it and after it, of every kind, with replaced cash entries; the
// recount stands before the period in one history and after it in the other.
const std::vector<Step> kRecountBefore{
    {-20, "Приход", 1200},         {-18, "Приход", 350.5, "Сидоров С.П."}, {-15, "Уход", 120, "Сидоров С.П."},
    {-12, "Касса", 300},           {-12, "Касса", 280},                    {-10, "Возврат", 75.25},
    {-5, "Переучет", 500},         {-2, "Касса", 100},                     {1, "Приход", 2000},
    {2, "Приход", 149.99, "Сидоров С.П."}, {3, "Уход", 60, "Сидоров С.П."}, {4, "Касса", 500},
    {4, "Касса", 650.4},           {6, "Возврат", 212.5},                  {10, "Касса", 99.9},
    {11, "Приход", 400},           {11, "Касса", 50},                      {12, "Уход", 30, "Сидоров С.П."},
    {12, "Касса", 70},             {13, "Возврат", 45}};

const std::vector<Step> kRecountAfter{
    {-20, "Приход", 1200},         {-18, "Приход", 350.5, "Сидоров С.П."}, {-15, "Уход", 120, "Сидоров С.П."},
    {-12, "Касса", 300},           {-12, "Касса", 280},                    {-10, "Возврат", 75.25},
    {-2, "Касса", 100},            {1, "Приход", 2000},                    {3, "Уход", 60, "Сидоров С.П."},
    {4, "Касса", 500},             {4, "Касса", 650.4},                    {6, "Возврат", 212.5},
    {10, "Касса", 99.9},           {11, "Приход", 400},                    {12, "Переучет", 1500},
    {12, "Касса", 70},             {13, "Возврат", 45}};

struct History {
    const char* name;
    const std::vector<Step>* steps;
};

class PastPeriodTest : public BalanceTest, public ::testing::WithParamInterface<History> {};

TEST_P(PastPeriodTest, OpeningAndClosingBalancesAreTheOnesTheAgentHad) {
    const int agent = play(*GetParam().steps);
    startProgram();
    const AgentStatement s = AgentStatement::read(agent, periodStart, periodEnd, today);

    ASSERT_TRUE(s.opening.complete());
    ASSERT_TRUE(s.closing.complete());
    EXPECT_NEAR(s.opening.remainder, opening.remainder, 0.001);
    EXPECT_NEAR(s.opening.debt, opening.debt, 0.001);
    EXPECT_NEAR(s.closing.remainder, closing.remainder, 0.001);
    EXPECT_NEAR(s.closing.debt, closing.debt, 0.001);

    // The printed act: both balances at both ends and the closing sentence; the rows after the period
    // are not needed to read it.
    const QString text = StatementDocument::layout(s, today).document()->toPlainText();
    for (const QString& line :
         {QStringLiteral("Акт сверки взаиморасчетов"), QStringLiteral("за период с 01.12.2026 по 10.12.2026"),
          QStringLiteral("Остаток на начало периода (01.12.2026)\n\n") + ReportHtml::amount(opening.remainder),
          QStringLiteral("Долг реализатора на начало периода (01.12.2026)\n\n") + ReportHtml::amount(opening.debt),
          QStringLiteral("Остаток на конец периода (10.12.2026)\n\n") + ReportHtml::amount(closing.remainder),
          QStringLiteral("Долг реализатора на конец периода (10.12.2026)\n\n") + ReportHtml::amount(closing.debt),
          StatementDocument::closingSentence(periodEnd, closing.remainder + closing.debt)})
        EXPECT_TRUE(text.contains(plain(line))) << line.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("не установлен")));
    EXPECT_FALSE(text.contains(QStringLiteral("Движения после периода")));
}

INSTANTIATE_TEST_SUITE_P(Histories, PastPeriodTest,
                         ::testing::Values(History{"RecountBeforeThePeriod", &kRecountBefore},
                                           History{"RecountAfterThePeriod", &kRecountAfter}),
                         [](const ::testing::TestParamInfo<History>& info) { return std::string(info.param.name); });

// With a recount before the period and another after it the journal cannot tell the remainder from
// the debt at either end: the act says so, prints no figure for them, and lists the movements after
// the period with today's balances. What the agent owes in all (remainder and debt together) does not
// change at a recount and is derived on the condition the page states.
TEST_F(BalanceTest, BalancesBetweenTwoRecountsAreNotGuessed) {
    std::vector<Step> steps = kRecountBefore;
    steps.insert(steps.end() - 3, Step{12, "Переучет", 1500});
    const int agent = play(steps);
    startProgram();
    const AgentStatement s = AgentStatement::read(agent, periodStart, periodEnd, today);
    EXPECT_FALSE(s.opening.remainderKnown());
    EXPECT_FALSE(s.closing.debtKnown());
    ASSERT_TRUE(s.closing.totalKnown());
    EXPECT_NEAR(s.closing.total, closing.remainder + closing.debt, 0.001);

    const QString text = StatementDocument::layout(s, today).document()->toPlainText();
    for (const QString& line :
         {QStringLiteral("Остаток на начало периода (01.12.2026)\n\nне установлен"),
          QStringLiteral("Долг реализатора на конец периода (10.12.2026)\n\nне установлен"),
          QStringLiteral("Причина: переучет (25.11.2026, 12.12.2026)"),
          QStringLiteral("при условии, что остаток в это время не опускался до нуля"),
          StatementDocument::closingSentence(periodEnd, closing.remainder + closing.debt),
          QStringLiteral("Движения после периода (с 11.12.2026 по 13.12.2026)"),
          QStringLiteral("12.12.2026\nПереучет"), QStringLiteral("13.12.2026\nВозврат\nХозяин\n45,00"),
          QStringLiteral("Остаток на 13.12.2026: ") + ReportHtml::money(balanceNow.remainder)})
        EXPECT_TRUE(text.contains(plain(line))) << line.toStdString() << "\n" << text.toStdString();
}

TEST(ReportAmountTest, AmountsHaveTwoDecimalsAndTheRegionsGroups) {
    RegionalSettings::set(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QLatin1Char(','));
    const QChar nbsp(0x00A0);
    EXPECT_EQ(ReportHtml::amount(256941350.5), QStringLiteral("256 941 350,50").replace(QLatin1Char(' '), nbsp));
    EXPECT_EQ(ReportHtml::amount(173.456), QStringLiteral("173,46"));
    EXPECT_EQ(ReportHtml::amount(-20), QStringLiteral("-20,00"));
    EXPECT_EQ(ReportHtml::amount(0.004), QStringLiteral("0,00"));
    RegionalSettings::set(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QLatin1Char('.'));
    EXPECT_EQ(ReportHtml::amount(1234567.891), QStringLiteral("1,234,567.89"));
    RegionalSettings::set(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QLatin1Char(','));
}

} // namespace
