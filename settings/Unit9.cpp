/*
 * Salary settings dialog with two money boxes for the rate and the percent, saved under section
 * Money of the settings. On activation it reloads both boxes from the settings and starts a 100 ms
 * timer that enables Save only while inputComplete() holds; the timer stops when the window closes
 * or hides. Save rechecks the input, writes both keys, copies them into the program state and
 * closes. Every close passes FormCloseQuery, which refuses a cancel while either stored value is
 * still empty.
 */
#include "settings/Unit9.h"

#include "platform/Application.h"
#include "widgets/LedgerDialog.h"
#include "widgets/WindowParts.h"

#include "platform/HelpContext.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "widgets/FilteredLineEdit.h"
#include "store/ProgramState.h"
#include "store/Settings.h"
#include "store/procedures.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

WindowHandle<TForm9> Form9;

namespace {

// The settings section and its two keys; FormActivate reads and BitBtn1Click writes the same pair.
const QString kMoney = QStringLiteral("Money");
const QString kRate = QStringLiteral("Labor Rate");
const QString kPercent = QStringLiteral("Percent");

FilteredLineEdit* moneyBox(const char* name, QWidget* parent) { return FilteredLineEdit::moneyBox(parent, name); }

} // namespace

TForm9::TForm9(QWidget* parent) : LedgerDialog(parent) {
    setObjectName(QStringLiteral("Form9"));
    setWindowTitle(QStringLiteral("Настройка зарплаты"));
    WindowParts::useDialogFrame(this);

    Edit1 = moneyBox("Edit1", this);
    Edit2 = moneyBox("Edit2", this);
    // At most five characters, e.g. "100.0".
    Edit2->setMaxLength(5);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setPlainText(
        QStringLiteral("Зарплата вычисляется по формуле:\n\n\"Ставка\"+\"Касса\" Х \"Процент\" / 100"));
    Memo1->setReadOnly(true);
    Memo1->setEnabled(false);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFixedHeight(60);
    QPalette palette = Memo1->palette();
    // The Base colour is set to the Window colour in all three colour groups, so the disabled
    // formula box blends with the dialog background.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    Memo1->setPalette(palette);

    BitBtn1 = new QPushButton(QStringLiteral("Сохранить"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    // Save starts disabled and is only enabled by the timer's first tick after activation.
    BitBtn1->setEnabled(false);
    BitBtn2 = new QPushButton(QStringLiteral("Выход"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Ставка (грн):"), this), 0, 0);
    layout->addWidget(Edit1, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Проценты (%):"), this), 1, 0);
    layout->addWidget(Edit2, 1, 1);
    layout->addWidget(Memo1, 2, 0, 1, 2);
    layout->addWidget(BitBtn1, 3, 0);
    layout->addWidget(BitBtn2, 3, 1);
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    LedgerDialog::centreOnDesktop(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, Application::handler(this, &TForm9::Timer1Timer));
    connect(BitBtn1, &QPushButton::clicked, this, Application::handler(this, &TForm9::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Application::handler(this, &TForm9::BitBtn2Click));

    HelpContext::set(this, 13);
    for (QWidget* child : findChildren<QWidget*>())
        HelpContext::set(child, 13);
    Form9 = this;
}

void TForm9::FormActivate() {
    // Checked first because QTimer::start on a running timer restarts its interval.
    if (!Timer1->isActive())
        Timer1->start();
    // Each activation shows the stored values again, dropping any unsaved edits from an earlier
    // showing.
    Edit1->setText(ReadSetting(kMoney, kRate));
    Edit2->setText(ReadSetting(kMoney, kPercent));
    Edit1->setFocus();
}

// Both boxes must read as numbers and the percent must not pass 100: "50" and "12.5" pass, "50"
// and "150" fail, an empty box fails.
bool TForm9::inputComplete() const {
    double rate = 0;
    double percent = 0;
    // Text pasted into a box can still fail to read as a number; such text is never stored.
    return NumberText::read(Edit1->text(), &rate) && NumberText::read(Edit2->text(), &percent) &&
           percent <= 100;
}

void TForm9::Timer1Timer() {
    BitBtn1->setEnabled(inputComplete());
}

void TForm9::BitBtn1Click() {
    // The boxes may have changed since the last tick enabled the button: the press then counts for
    // nothing, as a press on the disabled button would.
    if (!inputComplete()) {
        BitBtn1->setEnabled(false);
        return;
    }
    // Set before close() so that FormCloseQuery sees a save and not a cancel.
    ExitReason = QStringLiteral("OK");
    const QString rate = Edit1->text();
    const QString percent = Edit2->text();
    // Both keys go in one call; the program state gets the same texts so the rest of the program
    // uses them without reading the settings again.
    WriteSettings(kMoney, {{kRate, rate}, {kPercent, percent}});
    State().laborRate = rate;
    State().percent = percent;
    Messages::show(QStringLiteral("Зарплата успешно сохранена."));
    close();
}

void TForm9::BitBtn2Click() {
    ExitReason = QStringLiteral("Cancel");
    close();
}

void TForm9::reject() {
    BitBtn2Click();
}

bool TForm9::FormCloseQuery() {
    const QString rate = ReadSetting(kMoney, kRate);
    const QString percent = ReadSetting(kMoney, kPercent);
    // Only a cancel is refused, and only while a stored value is empty: after a first save both
    // keys hold text and cancel closes normally.
    if ((rate.isEmpty() || percent.isEmpty()) && ExitReason == QStringLiteral("Cancel")) {
        Messages::show(QStringLiteral("Нельзя закрыть окно, не настроив зарплату!!!"));
        return false;
    }
    return true;
}

// Every way of closing (either button, the title bar, Esc) passes the guard.
void TForm9::closeEvent(QCloseEvent* e) {
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    // The timer stops only when the close is accepted; a refused close leaves it enabling Save.
    Timer1->stop();
    e->accept();
}

// The timer also stops when the window is hidden without a close.
void TForm9::hideEvent(QHideEvent* e) {
    Timer1->stop();
    LedgerDialog::hideEvent(e);
}
