/*
 * Builds the agent card and runs its handlers: five filtered boxes, a confirming button that a
 * timer keeps enabled only for a complete card, and an exit button. FormActivate empties the boxes
 * and, when editing, loads the current agent's row from realizators. BitBtn1Click checks the card
 * again, makes an undo snapshot, then writes an INSERT or an UPDATE inside a transaction,
 * refreshes the main window and hides the card. The constructor registers the card in Form2, and
 * the destructor clears Form2 only while it still points at this card.
 */
#include "operations/Unit2.h"

#include "platform/Application.h"
#include "platform/HelpContext.h"
#include "widgets/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "store/MainWindowLink.h"
#include "store/ProgramState.h"
#include "store/UndoSnapshot.h"
#include "widgets/WindowParts.h"
#include "store/procedures.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

WindowHandle<TForm2> Form2;

namespace {

// Plain ASCII letters only; accented Latin letters are refused.
bool isLatinLetter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

// А to я without Ё and ё: the 64 letters the single-byte code page keeps in one run.
bool isCyrillicLetter(QChar c) {
    return c.unicode() >= 0x0410 && c.unicode() <= 0x044F;
}

// ASCII digits only; digits of other scripts are refused.
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Surname, name and patronymic.
bool nameCharacter(QChar c) {
    return c == QLatin1Char(' ') || isLatinLetter(c) || isCyrillicLetter(c);
}

bool passportCharacter(QChar c) {
    return nameCharacter(c) || isDigit(c) || c == QLatin1Char('(') || c == QLatin1Char(')');
}

// Each set grows the one before: name characters, then digits and round brackets for the passport,
// then comma and full stop for the address.
bool addressCharacter(QChar c) {
    return passportCharacter(c) || c == QLatin1Char(',') || c == QLatin1Char('.');
}

// The box takes typed keys and pasted text only of its own characters, so no value can break the
// statement it is joined into.
FilteredLineEdit* makeBox(QWidget* parent, const char* name, int maxLength, bool (*accepted)(QChar)) {
    auto* box = new FilteredLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(maxLength);
    // A null character from the filter drops the key; a backspace always passes, although it is
    // none of the accepted characters, so a box can still be emptied.
    box->setKeyFilter([accepted](const QString&, int, QChar typed) {
        return typed == kBackspace || accepted(typed) ? typed : QChar();
    });
    box->setAllowed(accepted);
    return box;
}

QLabel* makeLabel(QWidget* parent, const char* name, const char* text) {
    return WindowParts::label(parent, name, QString::fromUtf8(text));
}

} // namespace

TForm2::TForm2(QWidget* parent) : LedgerDialog(parent) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Добавление нового реализатора"));
    WindowParts::useDialogFrame(this);

    Edit1 = makeBox(this, "Edit1", 20, nameCharacter);
    Edit2 = makeBox(this, "Edit2", 15, nameCharacter);
    Edit3 = makeBox(this, "Edit3", 20, nameCharacter);
    Edit4 = makeBox(this, "Edit4", 15, passportCharacter);
    Edit5 = makeBox(this, "Edit5", 50, addressCharacter);
    Label1 = makeLabel(this, "Label1", "Фамилия");
    Label2 = makeLabel(this, "Label2", "Имя");
    Label3 = makeLabel(this, "Label3", "Отчество");
    Label4 = makeLabel(this, "Label4", "Паспорт");
    Label5 = makeLabel(this, "Label5", "Адрес");

    BitBtn1 = WindowParts::confirmButton(this, "BitBtn1", QStringLiteral("Добавить"));
    BitBtn2 = WindowParts::button(this, "BitBtn2", QStringLiteral("Выход"));

    Timer1 = WindowParts::enablingTimer(this);

    // Each label sits on an even row with its box on the odd row below it, both spanning two
    // columns; rows 0 to 9 are used, so the buttons go on row 10.
    auto* layout = new QGridLayout(this);
    QLabel* const labels[] = {Label1, Label2, Label3, Label4, Label5};
    FilteredLineEdit* const boxes[] = {Edit1, Edit2, Edit3, Edit4, Edit5};
    for (int row = 0; row < 5; ++row) {
        layout->addWidget(labels[row], row * 2, 0, 1, 2);
        layout->addWidget(boxes[row], row * 2 + 1, 0, 1, 2);
    }
    Edit5->setMinimumWidth(320);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons, 10, 0, 1, 2);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Timer1, &QTimer::timeout, this, Application::handler(this, &TForm2::Timer1Timer));
    connect(BitBtn1, &QPushButton::clicked, this, Application::handler(this, &TForm2::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Application::handler(this, &TForm2::BitBtn2Click));
    // Context 5 belongs to adding; FormActivate switches between 5 and 6 for the mode.
    setHelpContext(5);
    Form2 = this;
}

TForm2::~TForm2() {
    if (Form2 == this)
        Form2 = nullptr;
}

bool TForm2::adding() const {
    // An exact match with "add"; any other mode, an empty one included, means editing.
    return State().cardMode == QLatin1String("add");
}

void TForm2::setHelpContext(int context) {
    // The window, the boxes and both buttons share one context, so help asked from any of them
    // opens the same topic.
    QWidget* const widgets[] = {this, Edit1, Edit2, Edit3, Edit4, Edit5, BitBtn1, BitBtn2};
    for (QWidget* widget : widgets)
        HelpContext::set(widget, context);
}

void TForm2::hideEvent(QHideEvent* e) {
    // While hidden the button state is frozen; the next activation restarts the ticks.
    Timer1->stop();
    LedgerDialog::hideEvent(e);
}

void TForm2::FormActivate() {
    Timer1->start();
    for (FilteredLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5})
        box->clear();
    Edit1->setFocus();
    if (adding()) {
        setWindowTitle(QStringLiteral("Добавление нового реализатора"));
        BitBtn1->setText(QStringLiteral("Добавить"));
        setHelpContext(5);
        return;
    }
    // The id goes in as a number, so only digits reach the statement; the row comes from the
    // shared work query, which is closed before the card goes on.
    Query& agent = OpenWorkQuery(
        QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(QString::number(CurrentAgentId())));
    Edit1->setText(agent.fieldByName(QStringLiteral("r_fam")).asString());
    Edit2->setText(agent.fieldByName(QStringLiteral("r_name")).asString());
    Edit3->setText(agent.fieldByName(QStringLiteral("r_otch")).asString());
    Edit4->setText(agent.fieldByName(QStringLiteral("r_pasport")).asString());
    Edit5->setText(agent.fieldByName(QStringLiteral("r_adres")).asString());
    agent.close();
    setWindowTitle(QStringLiteral("Измемение данных реализатора"));
    BitBtn1->setText(QStringLiteral("Изменить"));
    setHelpContext(6);
}

// Every box needs two characters. An edit card also needs an agent to change: without one (the last
// agent deleted while the card stood open) the change would replace the undo snapshot for nothing.
void TForm2::Timer1Timer() {
    // Example: an edit card with the surname "Ли" passes that box, while "Л" keeps the button
    // disabled.
    bool complete = adding() || CurrentAgentId() != 0;
    for (const FilteredLineEdit* box : {Edit1, Edit2, Edit3, Edit4, Edit5})
        complete = complete && box->text().size() >= 2;
    BitBtn1->setEnabled(complete);
}

// Enter can come before the next tick has disabled the button: the press counts only for a card the
// tick accepts, so a short box never reaches a statement nor replaces the snapshot.
void TForm2::BitBtn1Click() {
    Timer1Timer();
    if (!BitBtn1->isEnabled())
        return;
    // The values are read once, before the snapshot, so the statement writes exactly what the
    // check saw.
    const QString fam = Edit1->text();
    const QString name = Edit2->text();
    const QString otch = Edit3->text();
    const QString pasport = Edit4->text();
    const QString adres = Edit5->text();
    if (adding()) {
        // The snapshot comes before the transaction, so it holds the table as it stood before the
        // insert.
        MakeUndoSnapshot(QStringLiteral("добавление реализатора"));
        Transaction transaction(Ledger::engine());
        ExecWorkQuery(
            QStringLiteral("INSERT INTO realizators(r_fam,r_name,r_otch,r_pasport,r_adres,ostatok,dolg)"
                           "VALUES(\"%1\",\"%2\",\"%3\",\"%4\",\"%5\",\"0\",\"0\")")
                .arg(fam, name, otch, pasport, adres));
        transaction.commit();
    } else {
        // The agent current at the moment of the click.
        const QString id = QString::number(CurrentAgentId());
        MakeUndoSnapshot(QStringLiteral("изменение реализатора"));
        Transaction transaction(Ledger::engine());
        ExecWorkQuery(
            QStringLiteral("UPDATE realizators SET r_fam=\"%1\",r_name=\"%2\",r_otch=\"%3\",r_pasport=\"%4\","
                           "r_adres=\"%5\" WHERE r_id=\"%6\"")
                .arg(fam, name, otch, pasport, adres, id));
        transaction.commit();
    }
    // The main window refreshes while the card is still shown, then the card hides.
    RefreshMainWindow();
    hide();
}

void TForm2::BitBtn2Click() {
    hide();
}

void TForm2::reject() {
    // Esc and the close box run through the same handler wrapper as the connected buttons.
    Application::runHandler([this] { BitBtn2Click(); });
}
