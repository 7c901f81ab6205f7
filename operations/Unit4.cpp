/*
 * Runs the transfer window, in which the current agent, the giver, passes part of one held article
 * to another agent. FormActivate lists every other agent as a receiver, keeping their ids in
 * State().receiverIds at the positions of the box's items, and lists the giver's goods lines.
 * Choosing an article shows its price and held count, and the timer enables the button only for a
 * count between 1 and the shown maximum. BitBtn1Click checks the count against the table again.
 * Then, in one transaction, it lowers or deletes the giver's line, adds to the receiver's, writes
 * one journal row for each side and moves the value between their remainders.
 */
#include "operations/Unit4.h"

#include "platform/Application.h"
#include "platform/HelpContext.h"
#include "platform/RegionalSettings.h"
#include "store/Ledger.h"
#include "store/MainWindowLink.h"
#include "widgets/PaintedComboBox.h"
#include "store/ProgramState.h"
#include "store/UndoSnapshot.h"
#include "widgets/WindowParts.h"
#include "store/procedures.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

// Set as the first step of the constructor.
WindowHandle<TForm4> Form4;

namespace {

// Given to both boxes, the value boxes and both buttons; the window itself gets none here.
constexpr int kHelpContext = 9;

// Ids go into statements as plain decimal numbers, so nothing but digits reaches them.
QString idText(int id) {
    return QString::number(id);
}

} // namespace

TForm4::TForm4(QWidget* parent) : LedgerDialog(parent) {
    Form4 = this;
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Передача товара"));

    Label1 = WindowParts::boldLabel(this, "Label1");
    ComboBox1 = new PaintedComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2 = new PaintedComboBox(this);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // Price and maximum are only shown; the count in Edit2 is the one box the user types in.
    Edit1 = WindowParts::shownValue(this, "Edit1");
    // Pasted text must be digits too: the count goes into statements as a whole number.
    Edit2 = FilteredLineEdit::countBox(this, "Edit2");
    Edit3 = WindowParts::shownValue(this, "Edit3");
    BitBtn1 = WindowParts::confirmButton(this, "BitBtn1", QStringLiteral("Передать"));
    BitBtn2 = WindowParts::button(this, "BitBtn2", QStringLiteral("Выход"));
    // The list's type is named because the pointers differ in type and a bare braced list could
    // not be deduced.
    for (QWidget* w :
         std::initializer_list<QWidget*>{ComboBox1, ComboBox2, Edit1, Edit2, Edit3, BitBtn1, BitBtn2})
        HelpContext::set(w, kHelpContext);

    auto* layout = new QGridLayout(this);
    layout->addWidget(Label1, 0, 0, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Кому"), this), 1, 0);
    layout->addWidget(ComboBox1, 1, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Товар"), this), 2, 0);
    layout->addWidget(ComboBox2, 2, 1, 1, 3);
    layout->addWidget(new QLabel(QStringLiteral("Цена"), this), 3, 0);
    layout->addWidget(Edit1, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Макс. кол-во"), this), 3, 2);
    layout->addWidget(Edit3, 3, 3);
    layout->addWidget(new QLabel(QStringLiteral("Кол-во"), this), 4, 0);
    layout->addWidget(Edit2, 4, 1);
    layout->addWidget(BitBtn1, 5, 2);
    layout->addWidget(BitBtn2, 5, 3);
    setFixedSize(380, 190);

    Timer1 = WindowParts::enablingTimer(this);
    connect(Timer1, &QTimer::timeout, this, Application::handler(this, &TForm4::Timer1Timer));
    // This fires on every index change, also on ones made in code; fillArticles blocks it while
    // clearing.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this,
            Application::handler(this, &TForm4::ComboBox2Change));
    connect(BitBtn1, &QPushButton::clicked, this, Application::handler(this, &TForm4::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Application::handler(this, &TForm4::BitBtn2Click));
}

void TForm4::hideEvent(QHideEvent* e) {
    Timer1->stop();
    LedgerDialog::hideEvent(e);
}

// Esc is "Выход".
void TForm4::reject() {
    Application::runHandler([this] { BitBtn2Click(); });
}

void TForm4::BitBtn2Click() {
    hide();
}

void TForm4::FormActivate() {
    Timer1->start();
    Label1->setText(CurrentAgentName());
    const int giver = CurrentAgentId();
    fillReceivers(giver);
    fillArticles(giver);
}

void TForm4::fillReceivers(int giver) {
    // The giver is left out, so a receiver can never be the giver from this list.
    Query& others =
        OpenWorkQuery(QStringLiteral("SELECT * FROM realizators WHERE r_id<>\"%1\"").arg(idText(giver)));
    QStringList names;
    // Item k of the receiver box is agent ids[k]; the two are filled together and must stay in
    // step.
    QVector<int>& ids = State().receiverIds;
    ids.clear();
    for (others.first(); !others.eof(); others.next()) {
        // The shown name joins surname, name and patronymic with single spaces.
        names << others.fieldByName(QStringLiteral("r_fam")).asString() + QLatin1Char(' ') +
                     others.fieldByName(QStringLiteral("r_name")).asString() + QLatin1Char(' ') +
                     others.fieldByName(QStringLiteral("r_otch")).asString();
        ids.push_back(int(others.fieldByName(QStringLiteral("r_id")).asInteger()));
    }
    others.close();
    ComboBox1->clear();
    ComboBox1->addItems(names);
    // The first receiver is chosen at once, or none when no other agent exists.
    ComboBox1->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void TForm4::fillArticles(int giver) {
    Query& held = OpenWorkQuery(
        QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(idText(giver)));
    {
        // Clearing would move the index to -1 and run ComboBox2Change on a box being refilled.
        const QSignalBlocker blocker(ComboBox2);
        ComboBox2->clear();
    }
    held.first();
    // Price and maximum start from the first line in name order; FillHeldGoods then fills
    // State().heldGoods from the same rows.
    Edit1->setText(held.fieldByName(QStringLiteral("t_price")).asString());
    Edit3->setText(held.fieldByName(QStringLiteral("t_col")).asString());
    Edit2->clear();
    FillHeldGoods(held);
    held.close();
    const HeldGoodsList& goods = State().heldGoods;
    for (int p = 0; p < goods.count; ++p)
        ComboBox2->addItem(goods.name(p));
    // Adding the first item already makes it current, so its price and count are shown through
    // ComboBox2Change as well.
    ComboBox2->setCurrentIndex(goods.count > 0 ? 0 : -1);
}

void TForm4::ComboBox2Change() {
    // The answer is a position in the held-goods list as text, or NotHeld(); an unknown article
    // leaves both boxes as they are.
    const QString position = FindHeldGoods(ComboBox2->currentText(), QStringLiteral("true"));
    if (position == NotHeld())
        return;
    const int p = position.toInt();
    Edit1->setText(State().heldGoods.price(p));
    Edit3->setText(State().heldGoods.goodsCount(p));
}

qint64 TForm4::typedCount() const {
    bool ok = false;
    const qint64 count = Edit2->text().toLongLong(&ok);
    // Examples: "05" gives 5, "-3" and an empty box give -1.
    return ok && count >= 0 ? count : -1;
}

void TForm4::Timer1Timer() {
    bool maximumRead = false;
    const qint64 maximum = Edit3->text().toLongLong(&maximumRead);
    const qint64 count = typedCount();
    // Example: with a maximum of 12, a count of 12 passes, while 13 and 0 do not.
    BitBtn1->setEnabled(!Edit1->text().isEmpty() && maximumRead && count > 0 && count <= maximum &&
                        ComboBox1->currentIndex() >= 0);
}

void TForm4::BitBtn1Click() {
    // Enter can come before the next tick has disabled the button: the press counts only for input
    // the tick accepts, and is otherwise lost without a message, as on the disabled button.
    Timer1Timer();
    if (!BitBtn1->isEnabled())
        return;
    const int giver = CurrentAgentId();
    const int position = ComboBox1->currentIndex();
    const QVector<int>& receivers = State().receiverIds;
    const qint64 count = typedCount();
    const QString article = ComboBox2->currentText();
    // A second guard on the receiver position, the receiver's id, the article and the count, each
    // checked before anything is read.
    if (position < 0 || position >= receivers.size() || receivers.at(position) == giver ||
        article.isEmpty() || count <= 0)
        return;
    const int receiver = receivers.at(position);

    // The count is checked against the giver's line as the table holds it, too.
    Query& line = OpenWorkQuery(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" AND t_name=\"%2\"")
                                    .arg(idText(giver), article));
    // Without a line the holding counts as 0, so any count is too large and nothing is written.
    const qint64 held = line.recordCount() > 0 ? line.fieldByName(QStringLiteral("t_col")).asInteger() : 0;
    const QString priceText = line.fieldByName(QStringLiteral("t_price")).asString();
    // The price is kept as text for the statements and as a number for the sums.
    const double price = line.fieldByName(QStringLiteral("t_price")).asFloat();
    line.close();
    if (count > held) {
        // The button stays off only until the next tick, which goes by the shown maximum again.
        BitBtn1->setEnabled(false);
        return;
    }

    // The count as a plain whole number: "05" passes 5, and a transfer of the whole holding removes
    // the line however the count was typed.
    const QString countText = QString::number(count);
    // Example: holding 10 and giving 4 leaves 6, so the line keeps 6 pieces at 6 times the price;
    // giving 10 leaves 0 and deletes the line.
    const qint64 rest = held - count;
    const double value = price * double(count);
    const QString date = RegionalSettings::formatDate(QDate::currentDate());
    const QString time = RegionalSettings::formatTime(QTime::currentTime());
    const QString journalRow = QStringLiteral(
        "INSERT INTO oper VALUES(\"%1\",\"%2\",\"%3\",\"%4\",\"%5\",\"%6\",\"%7\",\"%8\",\"%9\")");

    // The snapshot comes before the transaction, so it holds both agents' lines as they stood
    // before the transfer.
    MakeUndoSnapshot(QStringLiteral("передачу товара"));
    {
        Transaction transaction(Ledger::engine());
        if (rest > 0)
            ExecWorkQuery(
                QStringLiteral(
                    "UPDATE tovar SET t_col=\"%1\", t_summ=\"%2\" WHERE t_name=\"%3\" and r_id=\"%4\"")
                    .arg(QString::number(rest), StatementNumber(price * double(rest)), article,
                         idText(giver)));
        else
            ExecWorkQuery(QStringLiteral("DELETE FROM tovar WHERE t_name=\"%1\" and r_id=\"%2\"")
                              .arg(article, idText(giver)));
        AddToGoodsLine(receiver, countText, priceText, article);
        // The giver's row is "Уход" and names the receiver by initials; the receiver's row is
        // "Приход" and names the giver. The value leaves one remainder and enters the other, so
        // their total stays the same.
        ExecWorkQuery(journalRow.arg(idText(giver), date, time, QStringLiteral("Уход"),
                                     NameWithInitials(ComboBox1->currentText()), article,
                                     CommaToPoint(priceText), countText, StatementNumber(value)));
        AddToRemainder(giver, -value);
        ExecWorkQuery(journalRow.arg(idText(receiver), date, time, QStringLiteral("Приход"),
                                     NameWithInitials(CurrentAgentName()), article, CommaToPoint(priceText),
                                     countText, StatementNumber(value)));
        AddToRemainder(receiver, value);
        transaction.commit();
    }
    // The window starts afresh as on an activation, without reading anything twice: a transfer
    // changes no agent, so the receivers stay as listed and the first is selected again; the main
    // window's refresh refills the article box, the held-goods list and the price, maximum and count
    // boxes from the giver's lines as they now stand.
    Timer1->start();
    Label1->setText(CurrentAgentName());
    // Agent names do not change in a transfer, so the receiver list is not read again.
    ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
    RefreshMainWindow();
}
