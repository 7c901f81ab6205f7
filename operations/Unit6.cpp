/*
 * Runs the goods window for the current agent in one of two modes, picked by the countMode
 * setting. A recount replaces all of his goods lines with the table. A return hands the listed
 * counts back and shrinks or removes his lines. Choosing a line in the combo box fills the price
 * and held-count boxes. BitBtn1 adds a row to the table or merges into an existing one, BitBtn2
 * removes the current row, and BitBtn3 writes the table inside one transaction after an undo
 * snapshot. A timer tick enables each table button only when its action can do something; hiding
 * drops the table, and activation reloads the goods.
 */
#include "operations/Unit6.h"

#include "operations/TextCellColourDelegate.h"
#include "platform/Application.h"
#include "platform/HelpContext.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "widgets/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "store/MainWindowLink.h"
#include "widgets/PaintedComboBox.h"
#include "store/ProgramState.h"
#include "store/TotalGoodsHistory.h"
#include "store/UndoSnapshot.h"
#include "widgets/WindowParts.h"
#include "store/procedures.h"

#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>

#include <iterator>

// Assigned first thing in the constructor, before any control exists.
WindowHandle<TForm6> Form6;

namespace {

// Widths of the name, price, count and sum columns: 215 + 3 × 60 = 395 pixels inside the fixed
// 440-pixel window.
constexpr int kColumnWidths[] = {215, 60, 60, 60};

// A whole number of pieces from box or cell text; -1 when the text is not one.
qint64 Pieces(const QString& text) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok && value >= 0 ? value : -1;
}

} // namespace

TForm6::TForm6(QWidget* parent) : LedgerDialog(parent) {
    Form6 = this;
    setObjectName(QStringLiteral("Form6"));
    setWindowTitle(QStringLiteral("Переучет товара"));

    Label1 = WindowParts::boldLabel(this, "Label1");
    ComboBox1 = new PaintedComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Edit1 = WindowParts::shownValue(this, "Edit1");
    // Pasted text must be digits too: the count goes into statements as a whole number.
    Edit2 = FilteredLineEdit::countBox(this, "Edit2");
    Edit3 = WindowParts::shownValue(this, "Edit3");

    // Four columns and no rows; a row exists only for an entered article.
    StringGrid1 = new QTableWidget(0, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels({QStringLiteral("Название товара"), QStringLiteral("Цена"),
                                            QStringLiteral("Кол-во"), QStringLiteral("Сумма")});
    for (int c = 0; c < 4; ++c)
        StringGrid1->setColumnWidth(c, kColumnWidths[c]);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // No edit triggers: cells change only through setCell, so the count cells stay plain whole
    // numbers that Pieces can read.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setItemDelegate(new TextCellColourDelegate(StringGrid1));

    BitBtn1 = WindowParts::button(this, "BitBtn1", QStringLiteral("Добавить"));
    BitBtn2 = WindowParts::button(this, "BitBtn2", QStringLiteral("Удалить"));
    BitBtn3 = WindowParts::confirmButton(this, "BitBtn3", QStringLiteral("Переучет"));
    BitBtn4 = WindowParts::button(this, "BitBtn4", QStringLiteral("Выход"));
    // Добавить and Удалить start disabled; from then on the tick decides them, and Переучет too.
    for (QPushButton* b : {BitBtn1, BitBtn2})
        b->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Товар"), this), 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Цена"), this), 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Макс. кол-во"), this), 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Кол-во"), this), 1, 3);
    layout->addWidget(ComboBox1, 2, 0);
    layout->addWidget(Edit1, 2, 1);
    layout->addWidget(Edit3, 2, 2);
    layout->addWidget(Edit2, 2, 3);
    layout->addWidget(BitBtn1, 3, 2);
    layout->addWidget(BitBtn2, 3, 3);
    layout->addWidget(StringGrid1, 4, 0, 1, 4);
    layout->addWidget(BitBtn3, 5, 2);
    layout->addWidget(BitBtn4, 5, 3);
    layout->setColumnStretch(0, 1);
    setFixedSize(440, 400);
    // Tab walks the controls as they stand in the window and leaves the entry table like any other.
    StringGrid1->setTabKeyNavigation(false);
    // Each neighbouring pair is chained, from the goods box through to Выход.
    QWidget* const tabOrder[] = {ComboBox1, Edit1, Edit3, Edit2, BitBtn1, BitBtn2, StringGrid1, BitBtn3, BitBtn4};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    Timer1 = WindowParts::enablingTimer(this);
    connect(Timer1, &QTimer::timeout, this, Application::handler(this, &TForm6::Timer1Timer));
    // A new selection reloads the price and held count for that line.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            Application::handler(this, &TForm6::ComboBox1Change));
    connect(BitBtn1, &QPushButton::clicked, this, Application::handler(this, &TForm6::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Application::handler(this, &TForm6::BitBtn2Click));
    connect(BitBtn3, &QPushButton::clicked, this, Application::handler(this, &TForm6::BitBtn3Click));
    connect(BitBtn4, &QPushButton::clicked, this, Application::handler(this, &TForm6::BitBtn4Click));
}

// Closing throws the entries away.
void TForm6::hideEvent(QHideEvent* e) {
    // FormActivate starts the tick again.
    Timer1->stop();
    StringGrid1->setRowCount(0);
    LedgerDialog::hideEvent(e);
}

// Esc is "Выход".
void TForm6::reject() {
    Application::runHandler([this] { BitBtn4Click(); });
}

void TForm6::BitBtn4Click() {
    // The window hides rather than closes; hideEvent then clears the table.
    hide();
}

// Only the exact text "true" selects a recount; any other text means a return.
bool TForm6::recounting() const {
    return State().countMode == QLatin1String("true");
}

// A cell never filled has no item and reads as empty text. The tick and both confirmation loops
// treat that as the end of the entries.
QString TForm6::cell(int row, Column column) const {
    const QTableWidgetItem* item = StringGrid1->item(row, column);
    return item ? item->text() : QString();
}

// The item is created on the first write, so fresh rows need no separate setup.
void TForm6::setCell(int row, Column column, const QString& text) {
    if (QTableWidgetItem* item = StringGrid1->item(row, column))
        item->setText(text);
    else
        StringGrid1->setItem(row, column, new QTableWidgetItem(text));
}

// Activation sets the window up afresh for the current agent, whose goods may have changed meanwhile:
// entries made before leaving the window are dropped rather than confirmed against other goods.
void TForm6::FormActivate() {
    Timer1->start();
    StringGrid1->setRowCount(0);
    Label1->setText(CurrentAgentName());
    // The query is closed once the names are copied out, before ComboBox1Change opens its own
    // statement through OpenWorkQuery.
    Query& goods = OpenWorkQuery(
        QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(CurrentAgentId()));
    QStringList names;
    for (goods.first(); !goods.eof(); goods.next())
        names << goods.fieldByName(QStringLiteral("t_name")).asString();
    goods.close();
    {
        // Signals are blocked while the list is rebuilt, so clear and addItems do not fire
        // ComboBox1Change at each step; it is called once, directly, after the block.
        const QSignalBlocker blocker(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(names);
        // With no goods the index is -1, and ComboBox1Change looks up an empty name.
        ComboBox1->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    ComboBox1Change();
    Edit2->clear();

    // Title, button text and help follow the mode read at activation; the tick and the clicks read
    // it again each time.
    const bool recount = recounting();
    setWindowTitle(recount ? QStringLiteral("Переучет товара") : QStringLiteral("Возврат товара хазяину"));
    BitBtn3->setText(recount ? QStringLiteral("Переучет") : QStringLiteral("Возврат"));
    const int help = recount ? 11 : 10;
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, Edit1, Edit2, Edit3, StringGrid1, BitBtn1,
                                                      BitBtn2, BitBtn3, BitBtn4})
        HelpContext::set(w, help);
}

// The agent's line is matched by the exact combo text and the agent's id.
void TForm6::ComboBox1Change() {
    Query& line = OpenWorkQuery(QStringLiteral("SELECT * FROM tovar WHERE t_name=\"%1\" AND r_id=\"%2\"")
                                    .arg(ComboBox1->currentText(), QString::number(CurrentAgentId())));
    Edit1->setText(line.fieldByName(QStringLiteral("t_price")).asString());
    Edit3->setText(line.fieldByName(QStringLiteral("t_col")).asString());
    line.close();
}

void TForm6::Timer1Timer() {
    const qint64 count = Pieces(Edit2->text());
    const qint64 maximum = Pieces(Edit3->text());
    // Добавить needs a whole count no higher than the held count, and above zero in return mode.
    // Example: held 5 and typed 6 disables it; typed 0 enables it only in recount mode.
    BitBtn1->setEnabled(count >= 0 && maximum >= 0 && count <= maximum && (recounting() || count != 0));
    BitBtn3->setEnabled(StringGrid1->rowCount() > 0 && !cell(0, NameColumn).isEmpty());
    const int row = StringGrid1->currentRow();
    BitBtn2->setEnabled(row >= 0 && !cell(row, NameColumn).isEmpty());
}

// A linear search by name. There is at most one row per article, because BitBtn1 merges into an
// existing row.
int TForm6::rowOf(const QString& article) const {
    for (int row = 0; row < StringGrid1->rowCount(); ++row) {
        if (cell(row, NameColumn) == article)
            return row;
    }
    return -1;
}

void TForm6::showTooMany(const QString& count, const QString& maximum) {
    Messages::show(QStringLiteral("Количество товара(") + count +
                   QStringLiteral(") не должно превышать количество, которое имеется у реализатора (") +
                   maximum + QStringLiteral(")!!!"));
}

// The checks are repeated here instead of relying on the button state the tick last set.
void TForm6::BitBtn1Click() {
    const QString article = ComboBox1->currentText();
    const QString priceText = Edit1->text();
    if (article.isEmpty() || priceText.isEmpty() || Edit2->text().isEmpty()) {
        Messages::show(QStringLiteral("Все поля обязательно должны быть заполнены!!!"));
        return;
    }
    const qint64 count = Pieces(Edit2->text());
    const qint64 maximum = Pieces(Edit3->text());
    // A count or held count that is no whole number is reported as too many, and the typed count
    // is selected for correction.
    if (count < 0 || maximum < 0 || count > maximum) {
        showTooMany(Edit2->text(), Edit3->text());
        Edit2->selectAll();
        Edit2->setFocus();
        return;
    }
    // Returning nothing would only write an empty journal row.
    if (count == 0 && !recounting())
        return;
    const double price = TextToFloat(priceText);

    // An article already in the table gets the new count added to its row, with the sum refreshed
    // at the box's price. Example: the row holds 3 of 5 held; adding 2 gives 5 and is accepted,
    // while adding 3 gives 6 and is refused.
    const int existing = rowOf(article);
    if (existing >= 0) {
        const qint64 merged = Pieces(cell(existing, CountColumn)) + count;
        if (merged > maximum) {
            Messages::show(
                QStringLiteral("Количество, которое Вы добавляете не может быть больше количества, которое "
                               "имеется у реализатора!!!"));
            return;
        }
        setCell(existing, CountColumn, QString::number(merged));
        setCell(existing, SumColumn, NumberText::general(price * double(merged)));
        Edit2->setFocus();
        return;
    }
    // The count is kept as a plain whole number, so "05" and "00" are entered as 5 and 0.
    const int row = StringGrid1->rowCount();
    StringGrid1->insertRow(row);
    setCell(row, NameColumn, article);
    setCell(row, PriceColumn, priceText);
    setCell(row, CountColumn, QString::number(count));
    // Example: 4 pieces at 12.5 give a sum of 50.
    setCell(row, SumColumn, NumberText::general(double(count) * price));
    // The first row added becomes current, so Удалить has a row to act on.
    if (StringGrid1->currentRow() < 0)
        StringGrid1->setCurrentCell(row, NameColumn);
    Edit2->clear();
    // The next count is typed at once; "Добавить" goes disabled with the box empty.
    Edit2->setFocus();
}

// The rows below move up; the table holds exactly the entered articles.
void TForm6::BitBtn2Click() {
    const int row = StringGrid1->currentRow();
    // The same guard the tick uses for Удалить, rechecked at the press.
    if (row < 0 || cell(row, NameColumn).isEmpty())
        return;
    StringGrid1->removeRow(row);
}

void TForm6::BitBtn3Click() {
    if (StringGrid1->rowCount() == 0 || cell(0, NameColumn).isEmpty())
        return;
    const QString agent = QString::number(CurrentAgentId());
    // The mode is read at the press, not taken from the button caption.
    if (recounting())
        confirmRecount(agent);
    else
        confirmReturn(agent);
}

// All of the agent's lines are deleted and every nonzero row is inserted at price × count. The
// counted total becomes ostatok, and dolg grows by what ostatok held beyond the count. Example:
// ostatok 1000, counted 900 and dolg 50 give ostatok 900 and dolg 50 + 100 = 150; a count above
// ostatok lowers dolg.
void TForm6::confirmRecount(const QString& agent) {
    const QString date = RegionalSettings::formatDate(QDate::currentDate());
    const QString time = RegionalSettings::formatTime(QTime::currentTime());
    // The snapshot is taken before the transaction opens, so undo returns to the state before the
    // delete.
    MakeUndoSnapshot(QStringLiteral("переучет"));
    {
        Transaction transaction(Ledger::engine());
        ExecWorkQuery(QStringLiteral("DELETE FROM tovar WHERE r_id=\"%1\"").arg(agent));
        double counted = 0;
        // The loop stops at the first row without a price.
        for (int row = 0; row < StringGrid1->rowCount() && !cell(row, PriceColumn).isEmpty(); ++row) {
            const QString countText = cell(row, CountColumn);
            // Rows hold counts written by QString::number, so "0" is the only zero. Such a row is
            // left out, and a recount of 0 removes the article from the agent's goods.
            if (countText == QLatin1String("0"))
                continue;
            const QString priceText = cell(row, PriceColumn);
            const double value = MoneyTimes(TextToFloat(priceText), TextToInteger(countText));
            ExecWorkQuery(QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"%2\",\"%3\",\"%4\",\"%5\")")
                              .arg(agent, cell(row, NameColumn), CommaToPoint(priceText), countText,
                                   StatementNumber(value)));
            counted = MoneySum(counted, value);
        }
        const double remainder =
            OpenWorkQuery(QStringLiteral("SELECT ostatok FROM realizators WHERE r_id=\"%1\"").arg(agent))
                .fieldByName(QStringLiteral("ostatok"))
                .asFloat();
        const double debt =
            OpenWorkQuery(QStringLiteral("SELECT dolg FROM realizators WHERE r_id=\"%1\"").arg(agent))
                .fieldByName(QStringLiteral("dolg"))
                .asFloat();
        ExecWorkQuery(
            QStringLiteral("UPDATE realizators SET ostatok=\"%1\", dolg=\"%2\" WHERE r_id=\"%3\"")
                .arg(StatementNumber(counted), StatementNumber(MoneySum(debt, MoneySum(remainder, -counted))), agent));
        // The journal row names the agent through NameWithInitials of the displayed name.
        ExecWorkQuery(QStringLiteral("INSERT INTO oper(r_id, o_date, o_time, o_name, o_komu) "
                                     "VALUES(\"%1\",\"%2\",\"%3\",\"Переучет\",\"%4\")")
                          .arg(agent, date, time, NameWithInitials(Label1->text())));
        // The day's history is part of what the recount writes: it changes with the goods or not at all.
        UpdateTotalGoodsHistory();
        transaction.commit();
    }
    // Refresh and hide come only after the block, so an error raised inside leaves the window open
    // with its table.
    RefreshMainWindow();
    hide();
}

// A return may take no more than the line holds as the table holds it at the confirmation, a count
// above it would leave a negative count: each line is read once, inside the operation's transaction,
// and a row above its line undoes the whole return and drops the snapshot taken for it.
void TForm6::confirmReturn(const QString& agent) {
    const QString date = RegionalSettings::formatDate(QDate::currentDate());
    const QString time = RegionalSettings::formatTime(QTime::currentTime());
    MakeUndoSnapshot(QStringLiteral("возврат"));
    // The only signal that leaves the transaction block; it stays empty unless a row is refused.
    QString refusedCount;
    qint64 refusedHeld = 0;
    {
        Transaction transaction(Ledger::engine());
        double returned = 0;
        for (int row = 0; row < StringGrid1->rowCount() && !cell(row, PriceColumn).isEmpty(); ++row) {
            const QString name = cell(row, NameColumn);
            const QString priceText = cell(row, PriceColumn);
            const QString countText = cell(row, CountColumn);
            const double price = TextToFloat(priceText);
            const qint64 count = TextToInteger(countText);
            const double value = MoneyTimes(price, count);
            // Each row writes its own journal row naming "Хозяин", with the article's name, price,
            // count and value.
            ExecWorkQuery(
                QStringLiteral(
                    "INSERT INTO oper "
                    "VALUES(\"%1\",\"%2\",\"%3\",\"Возврат\",\"Хозяин\",\"%4\",\"%5\",\"%6\",\"%7\")")
                    .arg(agent, date, time, name, CommaToPoint(priceText), countText,
                         StatementNumber(value)));
            Query& line = OpenWorkQuery(
                QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" AND t_name=\"%2\"").arg(agent, name));
            // An article no longer in tovar counts as held 0, so any positive count for it is
            // refused.
            const qint64 held = line.recordCount() > 0 ? line.fieldByName(QStringLiteral("t_col")).asInteger() : 0;
            line.close();
            if (Pieces(countText) > held) {
                refusedCount = countText;
                refusedHeld = held;
                break;
            }
            // Returning the whole held count deletes the line; a smaller count rewrites count and
            // sum at the table's price. Example: held 10 and 4 returned at 2.5 leave 6 with a sum
            // of 15.
            if (count == held)
                ExecWorkQuery(
                    QStringLiteral("DELETE FROM tovar WHERE r_id=\"%1\" AND t_name=\"%2\"").arg(agent, name));
            else
                ExecWorkQuery(
                    QStringLiteral(
                        "UPDATE tovar SET t_col=\"%1\", t_summ=\"%2\" WHERE r_id=\"%3\" AND t_name=\"%4\"")
                        .arg(QString::number(held - count), StatementNumber(double(held - count) * price),
                             agent, name));
            returned = MoneySum(returned, value);
        }
        if (refusedCount.isEmpty()) {
            double remainder =
                OpenWorkQuery(QStringLiteral("SELECT ostatok FROM realizators WHERE r_id=\"%1\"").arg(agent))
                    .fieldByName(QStringLiteral("ostatok"))
                    .asFloat();
            // A return never takes ostatok below zero. Example: ostatok 80 and returned 100 give
            // 0; ostatok 300 gives 200.
            if (remainder < returned)
                remainder = returned;
            ExecWorkQuery(QStringLiteral("UPDATE realizators SET ostatok=\"%1\" WHERE r_id=\"%2\"")
                              .arg(StatementNumber(MoneySum(remainder, -returned)), agent));
            // The day's history changes with the goods or not at all.
            UpdateTotalGoodsHistory();
            transaction.commit();
        }
    }
    // After a refusal the window stays open with its table for correction, and the message names
    // the typed and the held counts.
    if (!refusedCount.isEmpty()) {
        DiscardUndoSnapshot();
        showTooMany(refusedCount, QString::number(refusedHeld));
        return;
    }
    RefreshMainWindow();
    hide();
}
