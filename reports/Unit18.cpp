/*
 * The CSV export window offers four tables: two that need a current agent and two that cover the
 * whole ledger. FormActivate shows the agent, enables the agent tables only when an agent is
 * chosen, and moves the choice off them when none is. BitBtn1Click checks the agent again, builds
 * the CSV bytes of the checked table and hands them with a proposed file name to
 * ReportFile::saveCsv. The journal query is held by pointer and read only at the press, so the
 * file reflects the journal rows as the main window then shows them.
 */
#include "reports/Unit18.h"

#include "platform/HelpContext.h"
#include "platform/Messages.h"
#include "platform/engine/Query.h"
#include "reports/CsvExports.h"
#include "reports/ReportFile.h"
#include "reports/Unit17.h"
#include "widgets/FilteredLineEdit.h"
#include "store/MainWindowLink.h"
#include "widgets/WindowParts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Set in the constructor and cleared in the destructor only while it still points at that window.
TForm18* Form18 = nullptr;

namespace {

QRadioButton* choice(QWidget* parent, const char* name, const QString& caption) {
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    return radio;
}

// The part of the current agent's name before its first space, used in file names; a name without
// a space is returned whole.
QString surname() {
    return CurrentAgentName().section(QLatin1Char(' '), 0, 0);
}

} // namespace

TForm18::TForm18(const Query* journal, QWidget* parent) : LedgerDialog(parent), journal(journal) {
    setObjectName(QStringLiteral("Form18"));
    setWindowTitle(QStringLiteral("Экспорт в CSV"));
    Label1 = WindowParts::boldLabel(this, "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    auto* what = new QGroupBox(QStringLiteral("Что сохранить"), this);
    what->setObjectName(QStringLiteral("GroupBox1"));
    RadioButton1 = choice(what, "RadioButton1", QStringLiteral("Операции, показанные в главном окне"));
    RadioButton2 = choice(what, "RadioButton2", QStringLiteral("Касса реализатора за весь период"));
    RadioButton3 = choice(what, "RadioButton3", QStringLiteral("История общего товара"));
    RadioButton4 = choice(what, "RadioButton4", QStringLiteral("Товар у реализаторов"));
    auto* choices = new QVBoxLayout(what);
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        choices->addWidget(radio);

    BitBtn1 = WindowParts::button(this, "BitBtn1", QStringLiteral("Сохранить…"));
    BitBtn1->setDefault(true);
    BitBtn2 = WindowParts::button(this, "BitBtn2", QStringLiteral("Отмена"));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm18::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm18::BitBtn2Click);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(what);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    HelpContext::set(this, kHelpContext);
    for (QWidget* child : findChildren<QWidget*>())
        HelpContext::set(child, kHelpContext);
    Form18 = this;
}

TForm18::~TForm18() {
    if (Form18 == this)
        Form18 = nullptr;
}

// The agent's tables need an agent; without one only the whole-ledger tables can be chosen.
void TForm18::FormActivate() {
    // An agent id of 0 means no agent is chosen.
    const bool agent = CurrentAgentId() != 0;
    Label1->setText(agent ? CurrentAgentName() : QStringLiteral("Реализатор не выбран"));
    RadioButton1->setEnabled(agent);
    RadioButton2->setEnabled(agent);
    // At the first activation no choice is checked yet, so the journal becomes the default.
    if (!RadioButton1->isChecked() && !RadioButton2->isChecked() && !RadioButton3->isChecked() &&
        !RadioButton4->isChecked())
        RadioButton1->setChecked(true);
    // Disabling a radio button does not uncheck it, so a checked agent table is replaced here by
    // the total-goods history.
    if (!agent && (RadioButton1->isChecked() || RadioButton2->isChecked()))
        RadioButton3->setChecked(true);
}

void TForm18::BitBtn1Click() {
    const QDate today = QDate::currentDate();
    const QString csv = QStringLiteral("csv");
    const bool agentTable = RadioButton1->isChecked() || RadioButton2->isChecked();
    // The agent is read again at the press rather than trusting the state set at activation.
    if (agentTable && CurrentAgentId() == 0) {
        Messages::show(QStringLiteral("Нет реализатора: выберите другую таблицу."));
        return;
    }
    if (RadioButton1->isChecked()) {
        // The file name carries the agent's surname; the rows are whatever the journal query holds
        // at this moment.
        ReportFile::saveCsv(this, ReportFile::proposedName(surname(), QStringLiteral("журнал"), today, csv),
                            CsvWriter::bytes(CsvExports::journal(*journal)));
    } else if (RadioButton2->isChecked()) {
        ReportFile::saveCsv(this, ReportFile::proposedName(surname(), QStringLiteral("касса"), today, csv),
                            CsvWriter::bytes(CsvExports::cash(CurrentAgentId())));
    } else if (RadioButton3->isChecked()) {
        ReportFile::saveCsv(this,
                            ReportFile::proposedName(QString(), QStringLiteral("общий_товар"), today, csv),
                            CsvWriter::bytes(CsvExports::history()));
    } else {
        // The search of the window "Товар у реализаторов" where it is open, else every line.
        GoodsAtAgents goods;
        // A fresh load of its own, so the export does not depend on what the other window last
        // loaded.
        goods.load();
        // Form17 is null when that window does not exist; a hidden window's search is ignored and
        // the empty search passes every line.
        const QString search = Form17 && Form17->isVisible() ? Form17->Edit1->text() : QString();
        ReportFile::saveCsv(
            this, ReportFile::proposedName(QString(), QStringLiteral("товар_у_реализаторов"), today, csv),
            CsvWriter::bytes(CsvExports::goods(goods.matching(search))));
    }
}

void TForm18::BitBtn2Click() {
    close();
}
