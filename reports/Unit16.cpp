/*
 * The statement window shows the current agent's name, a "C"/"ПО" period and buttons to preview,
 * save as PDF or close. Both report buttons build fresh pages through statement(), which checks
 * for an agent and an ordered period before reading and laying out the AgentStatement. keepPeriod
 * lets the chosen dates survive the one activation after a preview or save. Otherwise FormActivate
 * resets them to the current month, and hiding the window clears the flag. Form16 points at the
 * latest instance while it lives.
 */
#include "reports/Unit16.h"

#include "platform/HelpContext.h"
#include "platform/Messages.h"
#include "platform/RegionalSettings.h"
#include "reports/AgentStatement.h"
#include "reports/ReportFile.h"
#include "reports/ReportPages.h"
#include "reports/ReportPreview.h"
#include "reports/StatementDocument.h"
#include "store/MainWindowLink.h"
#include "widgets/WindowParts.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The destructor clears it only while it still points at that instance, so destroying an older
// window leaves a newer one's pointer intact.
TForm16* Form16 = nullptr;

namespace {

const QString kTitle = QStringLiteral("Акт сверки");
const QString kDocumentTitle = QStringLiteral("Акт сверки взаиморасчетов");

QDateEdit* datePicker(QWidget* parent, const char* name) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    // 01.01.1900 is the earliest date; fileName treats it as no start date.
    picker->setMinimumDate(QDate(1900, 1, 1));
    return picker;
}

} // namespace

TForm16::TForm16(QWidget* parent) : LedgerDialog(parent) {
    setObjectName(QStringLiteral("Form16"));
    setWindowTitle(kTitle);
    Label1 = WindowParts::boldLabel(this, "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    auto* period = new QGroupBox(QStringLiteral("Период"), this);
    period->setObjectName(QStringLiteral("GroupBox1"));
    DateTimePicker1 = datePicker(period, "DateTimePicker1");
    DateTimePicker2 = datePicker(period, "DateTimePicker2");
    auto* dates = new QGridLayout(period);
    dates->addWidget(WindowParts::label(period, "Label2", QStringLiteral("C")), 0, 0);
    dates->addWidget(DateTimePicker1, 0, 1);
    dates->addWidget(WindowParts::label(period, "Label3", QStringLiteral("ПО")), 1, 0);
    dates->addWidget(DateTimePicker2, 1, 1);

    BitBtn1 = WindowParts::button(this, "BitBtn1", QStringLiteral("Просмотр"));
    BitBtn1->setDefault(true);
    Button1 = WindowParts::button(this, "Button1", QStringLiteral("Сохранить в PDF…"));
    // A click leaves the focus where it was: Enter stays with the default button "Просмотр".
    Button1->setFocusPolicy(Qt::TabFocus);
    BitBtn2 = WindowParts::button(this, "BitBtn2", QStringLiteral("Выход"));
    connect(BitBtn1, &QPushButton::clicked, this, &TForm16::BitBtn1Click);
    connect(Button1, &QPushButton::clicked, this, &TForm16::Button1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TForm16::BitBtn2Click);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn1);
    buttons->addWidget(Button1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(period);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The F1 topic goes on the dialog and on each child existing at this point.
    HelpContext::set(this, kHelpContext);
    for (QWidget* child : findChildren<QWidget*>())
        HelpContext::set(child, kHelpContext);
    Form16 = this;
}

TForm16::~TForm16() {
    if (Form16 == this)
        Form16 = nullptr;
}

void TForm16::FormActivate() {
    Label1->setText(CurrentAgentName());
    // After a preview or PDF save the window is activated again; keepPeriod lets that one
    // activation keep the dates, and the next resets them. Opened on 10.12.2026, the period
    // becomes 01.12.2026–10.12.2026.
    if (keepPeriod) {
        keepPeriod = false;
        return;
    }
    const QDate today = QDate::currentDate();
    // The regional short date pattern is read again on each reset.
    for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2})
        picker->setDisplayFormat(RegionalSettings::shortDatePattern());
    DateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    DateTimePicker2->setDate(today);
}

// Returns null after a message when there is no current agent or "C" is later than "ПО"; equal
// dates make a one-day period.
std::unique_ptr<ReportPages> TForm16::statement() {
    const int agent = CurrentAgentId();
    if (agent == 0) {
        Messages::show(QStringLiteral("Нет реализатора: акт сверки составляется для текущего реализатора."));
        return nullptr;
    }
    const QDate from = DateTimePicker1->date();
    const QDate to = DateTimePicker2->date();
    if (from > to) {
        Messages::show(QStringLiteral("Дата «C» (%1) позже даты «ПО» (%2). Выберите период заново.")
                           .arg(RegionalSettings::formatDate(from), RegionalSettings::formatDate(to)));
        return nullptr;
    }
    const QDate today = QDate::currentDate();
    const AgentStatement read = AgentStatement::read(agent, from, to, today);
    return std::make_unique<ReportPages>(
        StatementDocument::layout(read, today),
        kDocumentTitle + QStringLiteral(" — ") + read.agent.displayName() + QStringLiteral(" — ") +
            StatementDocument::period(read));
}

QString TForm16::fileName() const {
    const QDate from = DateTimePicker1->date();
    // Only the first word of the agent's name goes into the file name, and a start at the minimum
    // date becomes no start date.
    return ReportFile::proposedName(CurrentAgentName().section(QLatin1Char(' '), 0, 0),
                                    QStringLiteral("акт_сверки"),
                                    from <= QDate(1900, 1, 1) ? QDate() : from, DateTimePicker2->date(),
                                    QStringLiteral("pdf"));
}

void TForm16::BitBtn1Click() {
    std::unique_ptr<ReportPages> pages = statement();
    if (!pages)
        return;
    // The preview is parented here and deletes itself on close; keepPeriod is set before showing
    // it so the activation that follows keeps the dates.
    auto* preview = new ReportPreview(std::move(pages), kTitle, fileName(), kHelpContext, this);
    keepPeriod = true;
    preview->show();
    preview->raise();
    preview->activateWindow();
}

void TForm16::Button1Click() {
    std::unique_ptr<ReportPages> pages = statement();
    if (!pages)
        return;
    keepPeriod = true;
    ReportFile::savePdf(this, fileName(), *pages, kTitle);
    // The keyboard comes back here after the save dialog and the boxes, and Enter is for "Просмотр".
    raise();
    activateWindow();
    BitBtn1->setFocus();
}

void TForm16::BitBtn2Click() {
    close();
}

// Clearing the flag on hide makes a window closed and reopened always start with the current
// month.
void TForm16::hideEvent(QHideEvent* e) {
    keepPeriod = false;
    LedgerDialog::hideEvent(e);
}
