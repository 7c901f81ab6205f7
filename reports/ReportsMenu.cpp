/*
 * Builds the "Отчеты" menu on the given bar and routes each item to a handler. Three items bring
 * up a report window that is made on first use and then reused. "Накладная" builds a fresh note
 * from the journal's shown rows and opens it in a new preview. Before the menu opens, enableItems
 * greys the agent-bound items. The goods window gets a callback into selectAgent, which changes
 * the current agent through the shared agent list.
 */
#include "reports/ReportsMenu.h"

#include "platform/Messages.h"
#include "reports/AgentDetails.h"
#include "reports/JournalShown.h"
#include "reports/NoteDocument.h"
#include "reports/ReportFile.h"
#include "reports/ReportPages.h"
#include "reports/ReportPreview.h"
#include "reports/Unit16.h"
#include "reports/Unit17.h"
#include "reports/Unit18.h"
#include "store/MainWindowLink.h"
#include "store/ProgramState.h"
#include "widgets/LedgerDialog.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTextDocument>

namespace {

void showWindow(QWidget* window) { LedgerDialog::bringToFront(window); }

} // namespace

// Parented to the main window, so Qt deletes this object, and with it the three owned report
// windows, when the main window goes.
ReportsMenu::ReportsMenu(QMenuBar* bar, QComboBox* agentList, const Query* journal, QWidget* mainWindow)
    : QObject(mainWindow), agentList(agentList), journal(journal), mainWindow(mainWindow) {
    setObjectName(QStringLiteral("ReportsMenu"));
    menu = bar->addMenu(QStringLiteral("Отчеты"));
    menu->setObjectName(QStringLiteral("NReports"));
    const auto item = [this](QAction** action, const char* name, const char* caption,
                             void (ReportsMenu::*handler)()) {
        *action = menu->addAction(QString::fromUtf8(caption));
        (*action)->setObjectName(QLatin1String(name));
        connect(*action, &QAction::triggered, this, handler);
    };
    item(&NAktSverki, "NAktSverki", "Акт сверки", &ReportsMenu::NAktSverkiClick);
    item(&NNakladnaya, "NNakladnaya", "Накладная", &ReportsMenu::NNakladnayaClick);
    item(&NTovarReal, "NTovarReal", "Товар у реализаторов", &ReportsMenu::NTovarRealClick);
    item(&NExportCsv, "NExportCsv", "Экспорт в CSV…", &ReportsMenu::NExportCsvClick);
    // Enabling is refreshed only as the menu opens, not when the agent changes, which is why the
    // note handler checks the agent again itself.
    connect(menu, &QMenu::aboutToShow, this, &ReportsMenu::enableItems);
}

ReportsMenu::~ReportsMenu() = default;

TForm16* ReportsMenu::statement() {
    if (!statementWindow)
        statementWindow = std::make_unique<TForm16>();
    return statementWindow.get();
}

TForm17* ReportsMenu::goods() {
    if (!goodsWindow)
        goodsWindow = std::make_unique<TForm17>([this](int agent) { selectAgent(agent); });
    return goodsWindow.get();
}

TForm18* ReportsMenu::exports() {
    if (!exportWindow)
        exportWindow = std::make_unique<TForm18>(journal);
    return exportWindow.get();
}

// The agent's reports need an agent.
void ReportsMenu::enableItems() {
    const bool agent = CurrentAgentId() != 0;
    NAktSverki->setEnabled(agent);
    NNakladnaya->setEnabled(agent);
}

void ReportsMenu::NAktSverkiClick() {
    showWindow(statement());
}

void ReportsMenu::NNakladnayaClick() {
    const int agent = CurrentAgentId();
    if (agent == 0) {
        Messages::show(QStringLiteral("Нет реализатора: накладная составляется для текущего реализатора."));
        return;
    }
    const JournalShown shown = JournalShown::of(*journal);
    if (shown.rows.isEmpty()) {
        Messages::show(
            QStringLiteral("В журнале операций нет ни одной строки: накладную составить не из чего."));
        return;
    }
    const AgentDetails details = AgentDetails::read(agent);
    const QString title = QStringLiteral("Накладная");
    // A start on or before 01.01.1900 counts as the whole period, and the proposed file name then
    // gets an invalid QDate as its start.
    const bool whole = shown.wholePeriod || shown.from <= QDate(1900, 1, 1);
    const QString fileName = ReportFile::proposedName(details.surname, QStringLiteral("накладная"),
                                                      whole ? QDate() : shown.from, shown.to, QStringLiteral("pdf"));
    auto pages = std::make_unique<ReportPages>(NoteDocument::layout(shown, details, QDate::currentDate()),
                                               title + QStringLiteral(" — ") + details.displayName() +
                                                   QStringLiteral(" — ") + NoteDocument::period(shown));
    // A new preview is made on every choice; it owns the moved pages and, with WA_DeleteOnClose
    // set in its constructor, deletes itself on close.
    auto* preview = new ReportPreview(std::move(pages), title, fileName, kNoteHelpContext, mainWindow);
    showWindow(preview);
}

void ReportsMenu::NTovarRealClick() {
    showWindow(goods());
}

void ReportsMenu::NExportCsvClick() {
    showWindow(exports());
}

void ReportsMenu::selectAgent(int agentId) {
    const int position = State().agentIds.indexOf(agentId);
    // A position past the combo box's end is refused like a missing id, so an id list longer than
    // the list gives the message instead of an out-of-range index.
    if (position < 0 || position >= agentList->count()) {
        Messages::show(QStringLiteral("Этого реализатора уже нет в списке."));
        return;
    }
    agentList->setCurrentIndex(position);
    // setCurrentIndex does not emit activated, which Qt fires only on a user's pick; emitting it
    // here runs whatever is connected to a real choice.
    emit agentList->activated(position);
    showWindow(agentList->window());
}
