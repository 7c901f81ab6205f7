// Amounts the operations compute from amounts in hryvnias and kopecks are written and shown as the
// amounts they are. Returning 61,85 of goods from a remainder of 62,05 wrote and showed
// "Остаток: 0,199999999999996 грн."; passing on all of 12 «Мука» at 100,99 left
// 2,27373675443232E-13; a recount wrote debts with the same noise.
#include "app/Unit1.h"
#include "operations/Unit4.h"
#include "operations/Unit6.h"
#include "widgets/FilteredLineEdit.h"
#include "widgets/PaintedComboBox.h"
#include "tests/app/MainWindowFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class MoneyTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        installPrograms();
        setSalary();
    }

    // Петров holds `count` «Мука» at `price` and owes `remainder`.
    void seed(const char* price, const char* count, const char* sum, const char* remainder) {
        agent = addAgent(QStringLiteral("Петров"));
        addGoods(agent, QStringLiteral("Мука"), QLatin1String(price), QLatin1String(count), QLatin1String(sum));
        exec(QStringLiteral("UPDATE realizators SET ostatok=\"%1\" WHERE r_id=\"%2\"").arg(QLatin1String(remainder)).arg(agent));
    }
    QString field(int id, const char* name) const {
        return rows(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(id), {QLatin1String(name)}).value(0);
    }
    // The goods-count window in return or recount mode, one article entered and confirmed.
    void count(bool recount, const QString& pieces) {
        if (recount)
            Form1->Button6Click();
        else
            Form1->Button8Click();
        QCoreApplication::processEvents();
        Form6->FormActivate();
        Form6->ComboBox1->setCurrentIndex(Form6->ComboBox1->findText(QStringLiteral("Мука")));
        Form6->Edit2->clear();
        QTest::keyClicks(Form6->Edit2, pieces);
        Form6->Timer1Timer();
        QTest::mouseClick(Form6->BitBtn1, Qt::LeftButton);
        Form6->Timer1Timer();
        QTest::mouseClick(Form6->BitBtn3, Qt::LeftButton);
    }

    int agent = 0;
};

TEST_F(MoneyTest, AReturnLeavesTheRemainderAsTheAmountItIs) {
    seed("61.85", "1", "61.85", "62.05");
    ASSERT_TRUE(start());
    count(false, QStringLiteral("1"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(field(agent, "ostatok"), QStringLiteral("0,2"));
    EXPECT_EQ(Form1->Label7->text(), QStringLiteral("Остаток: 0,2 грн."));
}

TEST_F(MoneyTest, ARecountWritesTheDebtAsTheAmountItIs) {
    seed("61.85", "1", "61.85", "62.05");
    ASSERT_TRUE(start());
    count(true, QStringLiteral("1"));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(field(agent, "ostatok"), QStringLiteral("61,85"));
    EXPECT_EQ(field(agent, "dolg"), QStringLiteral("0,2"));
}

TEST_F(MoneyTest, PassingOnEverythingTakenLeavesNothing) {
    seed("100.99", "12", "1211.88", "1211.88");
    const int receiver = addAgent(QStringLiteral("Сидоров"));
    ASSERT_TRUE(start());
    Form1->Button5Click();
    QCoreApplication::processEvents();
    Form4->FormActivate();
    Form4->Edit2->clear();
    QTest::keyClicks(Form4->Edit2, QStringLiteral("12"));
    Form4->Timer1Timer();
    QTest::mouseClick(Form4->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(field(agent, "ostatok"), QStringLiteral("0"));
    EXPECT_EQ(field(receiver, "ostatok"), QStringLiteral("1211,88"));
}

} // namespace
