// Two faults a random walk through the windows found. An agent whose name parts hold blanks of their
// own («Римский Корсаков» «Анна Мария» «Петровна») got a short name longer than the journal's
// o_komu, so every transfer to or from him and every recount of him was refused. An article named
// «False» read as "not held": each add started a second goods line, and a return then deleted both.
#include "app/Unit1.h"
#include "operations/Unit3.h"
#include "operations/Unit4.h"
#include "operations/Unit6.h"
#include "widgets/FilteredLineEdit.h"
#include "widgets/PaintedComboBox.h"
#include "platform/RegionalSettings.h"
#include "tests/app/MainWindowFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

class RandomWalkFaultsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        installPrograms();
        setSalary();
    }
    QStringList journal(int agent) const {
        return rows(QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\"").arg(agent), {"o_name", "o_komu", "t_name", "t_col"});
    }
    QStringList lines(int agent) const {
        return rows(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(agent), {"t_name", "t_col"});
    }
    QString remainder(int agent) const {
        return rows(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(agent), {"ostatok"}).value(0);
    }
    void addGoodsThroughTheWindow(const QString& name, const QString& price, const QString& count) {
        Form1->Timer1Timer();
        QTest::mouseClick(Form1->Button4, Qt::LeftButton);
        Form3->FormActivate();
        typeText(Form3->ComboBox1, name);
        if (Form3->Edit1->isEnabled())
            typeText(Form3->Edit1, price);
        typeText(Form3->Edit2, count);
        Form3->Timer1Timer();
        QTest::mouseClick(Form3->BitBtn1, Qt::LeftButton);
        Form3->hide();
    }
};

TEST_F(RandomWalkFaultsTest, AnAgentWithALongShortNameTakesPartInTransfersAndRecounts) {
    // Римский Корсаков stands first in the agent list.
    const int giver = addAgent(QStringLiteral("Римский Корсаков"), QStringLiteral("Анна Мария"), QStringLiteral("Петровна"));
    const int receiver = addAgent(QStringLiteral("Сидоров"));
    addGoods(giver, QStringLiteral("Мыло"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("15"));
    exec(QStringLiteral("UPDATE realizators SET ostatok=\"15\" WHERE r_id=\"%1\"").arg(giver));
    ASSERT_TRUE(start());

    Form1->Button5Click();
    QCoreApplication::processEvents();
    Form4->FormActivate();
    QTest::keyClicks(Form4->Edit2, QStringLiteral("2"));
    Form4->Timer1Timer();
    QTest::mouseClick(Form4->BitBtn1, Qt::LeftButton);
    Form4->hide();
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(journal(giver), QStringList{QStringLiteral("Уход|Сидоров И.П.|Мыло|2")});
    EXPECT_EQ(journal(receiver), QStringList{QStringLiteral("Приход|Римский К.А.М.П.|Мыло|2")});
    EXPECT_EQ(remainder(receiver), QStringLiteral("6"));

    Form1->Button6Click();
    QCoreApplication::processEvents();
    Form6->FormActivate();
    QTest::keyClicks(Form6->Edit2, QStringLiteral("3"));
    Form6->Timer1Timer();
    QTest::mouseClick(Form6->BitBtn1, Qt::LeftButton);
    Form6->Timer1Timer();
    QTest::mouseClick(Form6->BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(journal(giver).last(), QStringLiteral("Переучет|Римский К.А.М.П.||"));
}

TEST_F(RandomWalkFaultsTest, AnArticleNamedFalseKeepsOneLineAndAReturnTakesOnlyWhatIsReturned) {
    const int agent = addAgent(QStringLiteral("Петров"));
    ASSERT_TRUE(start());
    addGoodsThroughTheWindow(QStringLiteral("False"), QStringLiteral("2"), QStringLiteral("4"));
    addGoodsThroughTheWindow(QStringLiteral("false"), QStringLiteral("2"), QStringLiteral("4"));
    EXPECT_EQ(lines(agent), QStringList{QStringLiteral("False|8")});
    EXPECT_EQ(remainder(agent), QStringLiteral("16"));

    Form1->Button8Click();
    QCoreApplication::processEvents();
    Form6->FormActivate();
    QTest::keyClicks(Form6->Edit2, QStringLiteral("4"));
    Form6->Timer1Timer();
    QTest::mouseClick(Form6->BitBtn1, Qt::LeftButton);
    Form6->Timer1Timer();
    QTest::mouseClick(Form6->BitBtn3, Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());
    // The 4 returned pieces are in the journal; the other 4 are still held and still owed.
    EXPECT_EQ(lines(agent), QStringList{QStringLiteral("False|4")});
    EXPECT_EQ(journal(agent).last(), QStringLiteral("Возврат|Хозяин|False|4"));
    EXPECT_EQ(remainder(agent), QStringLiteral("8"));
}

} // namespace
