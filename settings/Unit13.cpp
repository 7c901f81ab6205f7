/*
 * Builds the backup dialog where the number of days to keep backups is entered, from 0 to 999. The
 * field takes at most three ASCII digits. The arrow buttons and the Up and Down keys step it
 * within that range, and Save is enabled only while the text is one to three digits. Each
 * activation reloads the text from the program state; Save writes it as Bc in the Other section
 * and copies it back to the state.
 */
#include "settings/Unit13.h"

#include "platform/Application.h"
#include "platform/Messages.h"
#include "widgets/FilteredLineEdit.h"
#include "store/ProgramState.h"
#include "store/Settings.h"
#include "store/procedures.h"

#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

WindowHandle<TForm13> Form13;

namespace {

const int kMaxDays = 999;

// A number of days the start-up backup can use: one to three digits.
bool IsDayCount(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,3}$"));
    return digits.match(text).hasMatch();
}

// Wide enough for the window manager to write the caption whole beside its icon and buttons: the
// caption in a bold face a little larger than the window's own, and room for four title-bar buttons.
int captionRoom(const QString& caption, QFont font) {
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    return QFontMetrics(font).horizontalAdvance(caption) + 4 * 24;
}

QToolButton* arrow(QWidget* parent, Qt::ArrowType type, const char* name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(type);
    button->setFixedSize(18, 14);
    // The arrow buttons take no focus, so clicking them leaves the keyboard focus in the field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TForm13::TForm13(QWidget* parent) : LedgerDialog(parent) {
    Form13 = this;
    setObjectName(QStringLiteral("Form13"));
    setWindowTitle(QStringLiteral("Резервное копирование"));

    auto* label =
        new QLabel(QStringLiteral("Количество дней, за которые нужно хранить резервные копии"), this);
    label->setWordWrap(true);
    Edit1 = new FilteredLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // The text is set before the textChanged connection below, whose handler uses BitBtn1. Setting
    // it afterwards would run the handler before that button exists.
    Edit1->setText(QStringLiteral("0"));
    Edit1->setMaxLength(3);
    QFont bold = Edit1->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    Edit1->setFont(bold);
    Edit1->setKeyFilter([](const QString&, int, QChar typed) { return DigitKeyFilter(typed); });
    // QChar::isDigit also accepts digits of other scripts; the bound limits input to ASCII 0–9,
    // the only digits IsDayCount's pattern accepts.
    Edit1->setAllowed([](QChar c) { return c.isDigit() && c.unicode() < 128; });
    Edit1->installEventFilter(this);
    // The start-up backup reads the text as a whole number of days: an emptied box cannot be saved.
    connect(Edit1, &QLineEdit::textChanged, this,
            [this](const QString& text) { BitBtn1->setEnabled(IsDayCount(text)); });

    UpDown1 = new QWidget(this);
    UpDown1->setObjectName(QStringLiteral("UpDown1"));
    UpDown1Up = arrow(UpDown1, Qt::UpArrow, "UpDown1Up");
    UpDown1Down = arrow(UpDown1, Qt::DownArrow, "UpDown1Down");
    auto* arrows = new QVBoxLayout(UpDown1);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    arrows->addWidget(UpDown1Up);
    arrows->addWidget(UpDown1Down);
    connect(UpDown1Up, &QToolButton::clicked, this,
            [this] { Application::runHandler([this] { UpDown1Click(1); }); });
    connect(UpDown1Down, &QToolButton::clicked, this,
            [this] { Application::runHandler([this] { UpDown1Click(-1); }); });

    BitBtn1 = new QPushButton(QStringLiteral("Сохранить"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    BitBtn2 = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, Application::handler(this, &TForm13::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Application::handler(this, &TForm13::BitBtn2Click));

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0, 1, 3);
    layout->addWidget(Edit1, 1, 0, 1, 2);
    layout->addWidget(UpDown1, 1, 2);
    layout->addWidget(BitBtn1, 2, 0);
    layout->addWidget(BitBtn2, 2, 1, 1, 2);
    // The width is at least 260 pixels and widens for a long caption; the height stays at 130.
    setFixedSize(qMax(260, captionRoom(windowTitle(), font())), 130);
}

TForm13::~TForm13() {
    if (Form13 == this)
        Form13 = nullptr;
}

bool TForm13::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Edit1 && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            UpDown1Click(key == Qt::Key_Up ? 1 : -1);
            // The key is consumed, so it steps the count instead of reaching the line edit.
            return true;
        }
    }
    return LedgerDialog::eventFilter(watched, e);
}

void TForm13::FormActivate() {
    // Unsaved text from the last showing gives way to the saved value. A saved value that is not
    // one to three digits leaves Save disabled through the textChanged handler.
    Edit1->setText(State().backupDays);
}

// An emptied box counts as 0; the arrows stop at the ends of the range.
void TForm13::UpDown1Click(int step) {
    // Example: "999" stepped up gives qBound(0, 1000, 999) = 999; "0" stepped down stays 0; an
    // empty box stepped up gives 1.
    const int days = IsDayCount(Edit1->text()) ? Edit1->text().toInt() : 0;
    Edit1->setText(QString::number(qBound(0, days + step, kMaxDays)));
}

void TForm13::BitBtn1Click() {
    const QString text = Edit1->text();
    // The check is repeated so that no caller can write a text the start-up backup cannot read.
    if (!IsDayCount(text))
        return;
    WriteSetting(QStringLiteral("Other"), QStringLiteral("Bc"), text);
    State().backupDays = text;
    hide();
}

void TForm13::BitBtn2Click() {
    hide();
}

void TForm13::reject() {
    BitBtn2Click();
}
