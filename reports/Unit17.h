// The window "Товар у реализаторов": where every article is. A search box (part of an article's
// name, letter case ignored), a grid of article, agent, price, count and sum for every goods line
// that matches, sorted by article and then agent, and the total count and value of what is shown.
// Below the grid, what the ledger holds of the chosen line's article over all agents.
// "Перейти" makes the chosen line's agent the current agent of the main window; "Экспорт в CSV…"
// saves the lines shown. It only reads the ledger.
#pragma once

#include "reports/GoodsAtAgents.h"
#include "widgets/LedgerDialog.h"

#include <functional>

class FilteredLineEdit;
class GoodsAtAgentsModel;
class QLabel;
class QPushButton;
class QTableView;

class TForm17 : public LedgerDialog {
    Q_OBJECT
public:
    // `selectAgent` makes an agent id the current agent of the main window.
    explicit TForm17(std::function<void(int)> selectAgent, QWidget* parent = nullptr);
    ~TForm17() override;

    FilteredLineEdit* Edit1; // search
    QTableView* DBGrid1;
    QLabel* Label1;       // totals
    QLabel* Label3;       // the chosen line's article over all agents
    QPushButton* BitBtn1; // "Перейти"
    QPushButton* Button1; // "Экспорт в CSV…"
    QPushButton* BitBtn2; // "Выход"

    void FormActivate() override;
    void Edit1Change();
    void BitBtn1Click();
    void Button1Click();
    void BitBtn2Click();

    // The lines the grid shows.
    const QVector<GoodsAtAgents::Line>& shownLines() const;

    static constexpr int kHelpContext = 28;

private:
    void showMatching();
    void showArticleSummary();
    void fitRowNumbers();

    std::function<void(int)> selectAgent;
    GoodsAtAgents goods;
    GoodsAtAgentsModel* model;
};

extern TForm17* Form17;
