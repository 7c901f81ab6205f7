// "Товар у реализаторов": the search ignores letter case as LowerCaseRu does, the lines come sorted by
// article and then agent with the totals of what is shown, and "Перейти" makes the line's agent the
// current agent of the main window.
#include "app/Unit1.h"
#include "reports/ReportsMenu.h"
#include "reports/Unit17.h"
#include "widgets/FilteredLineEdit.h"
#include "widgets/PaintedComboBox.h"
#include "tests/reports/ReportsFixture.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

class GoodsAtAgentsTest : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        addGoods(sidorov, QStringLiteral("Milk"), QStringLiteral("7"), QStringLiteral("1"),
                 QStringLiteral("7"));
        startProgram();
        menu()->NTovarReal->trigger();
        Form17->FormActivate();
    }
    QStringList shown() const {
        QStringList out;
        const QStringList articles = column(Form17->DBGrid1, 0);
        const QStringList agents = column(Form17->DBGrid1, 1);
        for (int i = 0; i < articles.size(); ++i)
            out << articles[i] + QLatin1Char('|') + agents[i];
        return out;
    }
};

const QString kPetrov = QStringLiteral("Петров Иван Сергеевич");
const QString kSidorov = QStringLiteral("Сидоров Семен Петрович");

TEST_F(GoodsAtAgentsTest, EmptySearchShowsEveryLineByArticleThenAgent) {
    EXPECT_EQ(shown(),
              (QStringList{QStringLiteral("Milk|") + kSidorov, QStringLiteral("Молоко|") + kPetrov,
                           QStringLiteral("Сыр|") + kPetrov, QStringLiteral("Хлеб|") + kPetrov,
                           QStringLiteral("Хлеб|") + kSidorov, QStringLiteral("хлеб белый|") + kSidorov}));
    EXPECT_EQ(Form17->Label1->text(), QStringLiteral("Показано строк: 6. Всего: 11 шт. на сумму 291,50 грн."));
    EXPECT_EQ(column(Form17->DBGrid1, 2), (QStringList{"7", "12,5", "80", "5", "5", "6"}));
}

TEST_F(GoodsAtAgentsTest, SearchIgnoresLetterCaseOfCyrillicAndLatin) {
    const struct {
        const char* typed;
        QStringList lines;
        const char* totals;
    } cases[] = {
        {"ХЛЕБ",
         {QStringLiteral("Хлеб|") + kPetrov, QStringLiteral("Хлеб|") + kSidorov,
          QStringLiteral("хлеб белый|") + kSidorov},
         "Показано строк: 3. Всего: 6 шт. на сумму 32,00 грн."},
        {"еЛ",
         {QStringLiteral("хлеб белый|") + kSidorov},
         "Показано строк: 1. Всего: 2 шт. на сумму 12,00 грн."},
        {"mIL", {QStringLiteral("Milk|") + kSidorov}, "Показано строк: 1. Всего: 1 шт. на сумму 7,00 грн."},
        {"чай", {}, "Показано строк: 0. Всего: 0 шт. на сумму 0,00 грн."},
    };
    for (const auto& c : cases) {
        Form17->Edit1->clear();
        typeText(Form17->Edit1, QString::fromUtf8(c.typed));
        EXPECT_EQ(Form17->Edit1->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(shown(), c.lines) << c.typed;
        EXPECT_EQ(Form17->Label1->text(), QString::fromUtf8(c.totals)) << c.typed;
    }
}

// The chosen line's article over all agents, and a row numbers column wide enough for its numbers.
TEST_F(GoodsAtAgentsTest, ChosenArticleIsSummedOverItsAgentsAndRowNumbersFit) {
    EXPECT_EQ(Form17->Label3->text(), QStringLiteral("Milk: 1 шт. у 1 реализатора на 7,00 грн."));
    Form17->DBGrid1->setCurrentIndex(Form17->DBGrid1->model()->index(3, 0)); // Хлеб of Петров
    EXPECT_EQ(Form17->Label3->text(), QStringLiteral("Хлеб: 4 шт. у 2 реализаторов на 20,00 грн."));

    // Twelve more lines of one article: the numbers reach 18 and must show both digits.
    for (int i = 0; i < 12; ++i) {
        const int agent = addAgent(QStringLiteral("Юрченко%1").arg(QChar(QLatin1Char('a' + i))));
        addGoods(agent, QStringLiteral("Блуза шелковая"), QStringLiteral("249.9"), QStringLiteral("1"),
                 QStringLiteral("249.9"));
    }
    Form17->FormActivate();
    Form17->DBGrid1->setCurrentIndex(Form17->DBGrid1->model()->index(5, 0));
    // The thousands of the sum are grouped by a blank that never breaks.
    EXPECT_EQ(Form17->Label3->text().replace(QChar(0x00A0), QLatin1Char(' ')),
              QStringLiteral("Блуза шелковая: 12 шт. у 12 реализаторов на 2 998,80 грн."));
    QHeaderView* numbers = Form17->DBGrid1->verticalHeader();
    ASSERT_EQ(Form17->DBGrid1->model()->rowCount(), 18);
    EXPECT_EQ(numbers->model()->headerData(17, Qt::Vertical).toString(), QStringLiteral("18"));
    EXPECT_GE(numbers->width(), numbers->fontMetrics().horizontalAdvance(QStringLiteral("18")) + 4);
}

TEST_F(GoodsAtAgentsTest, SearchBoxRefusesWhatNoArticleNameHolds) {
    typeText(Form17->Edit1, QStringLiteral("Х\"л;е%б"));
    EXPECT_EQ(Form17->Edit1->text(), QStringLiteral("Хлеб"));
}

TEST_F(GoodsAtAgentsTest, GoToMakesTheAgentOfTheLineTheCurrentAgent) {
    typeText(Form17->Edit1, QStringLiteral("белый"));
    ASSERT_EQ(Form17->DBGrid1->model()->rowCount(), 1);
    Form17->DBGrid1->setCurrentIndex(Form17->DBGrid1->model()->index(0, 0));
    EXPECT_TRUE(Form17->BitBtn1->isDefault());
    QTest::mouseClick(Form17->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Form1->currentAgentId(), sidorov);
    EXPECT_EQ(Form1->ComboBox1->currentText(), kSidorov);
    // The main window shows that agent: his goods and his journal.
    EXPECT_EQ(column(Form1->DBGrid1, 0), (QStringList{"Milk", "Хлеб", "хлеб белый"}));
    EXPECT_EQ(column(Form1->DBGrid2, 1), (QStringList{"Приход"}));
    EXPECT_FALSE(Form17->isVisible());
}

} // namespace
