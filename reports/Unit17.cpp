/*
 * The "Товар у реализаторов" window keeps a GoodsAtAgents ledger read that is reloaded at each
 * activation and filtered by the search text into the grid's model. The totals line, the
 * row-number width and the article summary below the grid are all recomputed from the model's
 * lines after each filtering. "Перейти" closes the window and hands the chosen line's agent id to
 * the callback given at construction. The CSV export writes only the filtered lines. The global
 * Form17 points here from construction to destruction, so other windows can read its search text.
 */
#include "reports/Unit17.h"

#include "operations/ArticleComboBox.h"
#include "platform/HelpContext.h"
#include "platform/Messages.h"
#include "reports/CsvExports.h"
#include "reports/GoodsAtAgentsModel.h"
#include "reports/ReportFile.h"
#include "reports/ReportHtml.h"
#include "widgets/FilteredLineEdit.h"
#include "widgets/WindowParts.h"
#include "store/procedures.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// Set by the newest constructed window; the export window reads Edit1 through it while this window
// is visible.
TForm17* Form17 = nullptr;

TForm17::TForm17(std::function<void(int)> selectAgent, QWidget* parent)
    : LedgerDialog(parent), selectAgent(std::move(selectAgent)) {
    setObjectName(QStringLiteral("Form17"));
    setWindowTitle(QStringLiteral("Товар у реализаторов"));

    // The search takes what an article's name may hold, as the add-goods window's article box does.
    Edit1 = new FilteredLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(20);
    // The filter returns the character to accept it or a null QChar to drop it; backspace always
    // passes, so a name can be shortened even though it is not a name character.
    Edit1->setKeyFilter([](const QString&, int, QChar typed) {
        return typed == kBackspace || ArticleComboBox::nameCharacter(typed) ? typed : QChar();
    });
    Edit1->setAllowed(ArticleComboBox::nameCharacter);
    connect(Edit1, &QLineEdit::textChanged, this, &TForm17::Edit1Change);

    DBGrid1 = WindowParts::dataGrid(this, "DBGrid1");
    model = new GoodsAtAgentsModel(this);
    DBGrid1->setModel(model);
    DBGrid1->horizontalHeader()->setSectionResizeMode(GoodsAtAgentsModel::Agent, QHeaderView::Stretch);
    DBGrid1->setColumnWidth(GoodsAtAgentsModel::Article, 180);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TForm17::BitBtn1Click);
    // The summary follows the current row, whether it was moved by the user or set by
    // showMatching.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TForm17::showArticleSummary);

    Label1 = WindowParts::boldLabel(this, "Label1");
    Label3 = WindowParts::label(this, "Label3", QString());
    BitBtn1 = WindowParts::button(this, "BitBtn1", QStringLiteral("Перейти"));
    BitBtn1->setDefault(true);
    Button1 = WindowParts::button(this, "Button1", QStringLiteral("Экспорт в CSV…"));
    BitBtn2 = WindowParts::button(this, "BitBtn2", QStringLiteral("Выход"));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm17::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm17::Button1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm17::BitBtn2Click);

    auto* search = new QHBoxLayout;
    search->addWidget(WindowParts::label(this, "Label2", QStringLiteral("Поиск товара:")));
    search->addWidget(Edit1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(Button1);
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(Label3);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    setFixedSize(720, 520);

    HelpContext::set(this, kHelpContext);
    // Only the children that exist at this point get the window's context number; widgets created
    // later would not.
    for (QWidget* child : findChildren<QWidget*>())
        HelpContext::set(child, kHelpContext);
    Form17 = this;
}

TForm17::~TForm17() {
    // Cleared only while it still points here, so a newer window's pointer is not wiped by an
    // older one's destruction.
    if (Form17 == this)
        Form17 = nullptr;
}

// The lines are read afresh at every activation; the search text stays, so coming back from the
// main window shows the same search over the ledger as it now stands.
void TForm17::FormActivate() {
    goods.load();
    showMatching();
    Edit1->setFocus();
}

void TForm17::Edit1Change() {
    showMatching();
}

void TForm17::showMatching() {
    // The totals below are read back from the model, so they always describe exactly the rows the
    // grid shows.
    model->setLines(goods.matching(Edit1->text()));
    const QVector<GoodsAtAgents::Line>& lines = model->lines();
    Label1->setText(QStringLiteral("Показано строк: %1. Всего: %2 шт. на сумму %3")
                        .arg(QString::number(lines.size()), QString::number(GoodsAtAgents::totalCount(lines)),
                             ReportHtml::money(GoodsAtAgents::totalSum(lines))));
    fitRowNumbers();
    // With no lines the current index is not touched; showArticleSummary's range check then clears
    // the summary label.
    if (!lines.isEmpty())
        DBGrid1->setCurrentIndex(model->index(0, 0));
    showArticleSummary();
}

void TForm17::showArticleSummary() {
    const int row = DBGrid1->currentIndex().row();
    // The row is -1 when there is no current index; the upper bound keeps a row left over from a
    // longer list from reading past the new lines.
    if (row < 0 || row >= model->lines().size()) {
        Label3->clear();
        return;
    }
    Label3->setText(GoodsAtAgents::summaryText(goods.summaryOf(model->lines().at(row).article)));
}

// The row numbers column is as wide as the largest number shown.
void TForm17::fitRowNumbers() {
    QHeaderView* numbers = DBGrid1->verticalHeader();
    // For example, 250 lines give "250", measured in the header's font plus 8 pixels; with no
    // lines "1" keeps the column one digit wide.
    const QString widest = QString::number(std::max<qsizetype>(1, model->lines().size()));
    numbers->setFixedWidth(numbers->fontMetrics().horizontalAdvance(widest) + 8);
}

const QVector<GoodsAtAgents::Line>& TForm17::shownLines() const {
    return model->lines();
}

void TForm17::BitBtn1Click() {
    const int row = DBGrid1->currentIndex().row();
    if (row < 0 || row >= model->lines().size()) {
        Messages::show(QStringLiteral("Выберите строку с товаром реализатора."));
        return;
    }
    // The agent id is read from the model before close(), then the callback switches the main
    // window's agent.
    const int agent = model->lines().at(row).agentId;
    close();
    selectAgent(agent);
}

void TForm17::Button1Click() {
    // The proposed name has no agent part, since the lines may belong to many agents, and the file
    // holds only the lines the current search left in the grid.
    ReportFile::saveCsv(this,
                        ReportFile::proposedName(QString(), QStringLiteral("товар_у_реализаторов"),
                                                 QDate::currentDate(), QStringLiteral("csv")),
                        CsvWriter::bytes(CsvExports::goods(model->lines())));
}

void TForm17::BitBtn2Click() {
    close();
}
