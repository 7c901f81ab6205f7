// The export window ("Экспорт в CSV…"): which table to save as a CSV file — the journal rows the main
// window shows, the current agent's cash entries of the whole period, the total-goods history, or the
// lines of the window "Товар у реализаторов" (its search applied). It only reads the ledger.
#pragma once

#include "widgets/LedgerDialog.h"

#include <functional>

class Query;
class QLabel;
class QPushButton;
class QRadioButton;

class TForm18 : public LedgerDialog {
    Q_OBJECT
public:
    // `journal` is the main window's journal query, read as it stands at the press of "Сохранить…".
    explicit TForm18(const Query* journal, QWidget* parent = nullptr);
    ~TForm18() override;

    QLabel* Label1;             // the agent
    QRadioButton* RadioButton1; // journal shown
    QRadioButton* RadioButton2; // cash entries
    QRadioButton* RadioButton3; // total-goods history
    QRadioButton* RadioButton4; // goods at the agents
    QPushButton* BitBtn1;       // "Сохранить…"
    QPushButton* BitBtn2;       // "Отмена"

    void FormActivate() override;
    void BitBtn1Click();
    void BitBtn2Click();

    static constexpr int kHelpContext = 29;

private:
    const Query* journal;
};

extern TForm18* Form18;
