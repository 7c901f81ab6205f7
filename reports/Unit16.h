// The statement window ("Акт сверки"): the current agent and a period, by default from the first of
// the current month to today. "Просмотр" shows the agent's statement for the period in the print
// preview, "Сохранить в PDF…" writes it into a PDF file. It only reads the ledger.
#pragma once

#include "widgets/LedgerDialog.h"

#include <QDate>

#include <memory>

class QDateEdit;
class QLabel;
class QPushButton;
class ReportPages;

class TForm16 : public LedgerDialog {
    Q_OBJECT
public:
    explicit TForm16(QWidget* parent = nullptr);
    ~TForm16() override;

    QLabel* Label1;             // the agent
    QDateEdit* DateTimePicker1; // "C"
    QDateEdit* DateTimePicker2; // "ПО"
    QPushButton* BitBtn1;       // "Просмотр"
    QPushButton* Button1;       // "Сохранить в PDF…"
    QPushButton* BitBtn2;       // "Выход"

    void FormActivate() override;
    void BitBtn1Click();
    void Button1Click();
    void BitBtn2Click();

    static constexpr int kHelpContext = 26;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    // The statement of the chosen period, or null after a box that says why there is none.
    std::unique_ptr<ReportPages> statement();
    QString fileName() const;

    // The preview went away and gives the activation back: the chosen period stays.
    bool keepPeriod = false;
};

extern TForm16* Form16;
