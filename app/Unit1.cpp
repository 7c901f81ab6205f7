/*
 * The main window: it builds the agent box, the command buttons, the goods and journal grids and
 * the menus, opens the tables, and redraws everything from them in RefreshMainWindow. Query1 feeds
 * the goods grid and Query2 the journal grid, while Query3 is handed to Ledger as its work query.
 * State().agentIds holds the agent ids in the box's order, so a box position maps to an id. Once
 * the first activation starts Timer1, it ticks every 100 ms: it checks the screen, fits the
 * windows, enables the commands and keeps the salary and undo commands up to date. Form1 points at
 * this window only while it is alive.
 */
#include "app/Unit1.h"

#include "operations/Unit2.h"
#include "operations/Unit3.h"
#include "operations/Unit4.h"
#include "operations/Unit5.h"
#include "operations/Unit6.h"
#include "paradox/ParadoxImport.h"
#include "platform/Application.h"
#include "platform/DisplayMode.h"
#include "platform/HelpContext.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "platform/ProgramEnd.h"
#include "platform/RegionalSettings.h"
#include "reports/ReportsMenu.h"
#include "settings/Unit10.h"
#include "settings/Unit11.h"
#include "settings/Unit13.h"
#include "settings/Unit19.h"
#include "settings/Unit7.h"
#include "settings/Help.h"
#include "settings/Unit9.h"
#include "store/BatchFile.h"
#include "store/ColourScheme.h"
#include "widgets/LedgerDialog.h"
#include "store/MainWindowLink.h"
#include "widgets/PaintedComboBox.h"
#include "widgets/WindowKeys.h"
#include "widgets/WindowParts.h"
#include "store/Settings.h"
#include "settings/Unit14.h"
#include "store/UndoSnapshot.h"
#include "store/Restore.h"
#include "store/procedures.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

// Set by the constructor before anything else, and reset to null when construction fails or the
// window is destroyed; Forms::create's window hooks test it before use.
TForm1* Form1 = nullptr;

namespace {

QLabel* boldLabel(const QString& text, QWidget* parent) {
    // The parent widget owns the label. The font is copied, made bold and set back, so the label
    // keeps its inherited family and size.
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The box lists exactly `items`: filling it again would only remake every entry.
bool listsExactly(const QComboBox* box, const QStringList& items) {
    // A different count is a mismatch at once; otherwise the texts are compared in order, so the
    // same names in another order also count as different and the box is refilled.
    if (box->count() != items.size())
        return false;
    for (int i = 0; i < items.size(); ++i) {
        if (box->itemText(i) != items[i])
            return false;
    }
    return true;
}

// Every command that opens another window goes through this one call.
void showWindow(QWidget* window) { LedgerDialog::bringToFront(window); }

// How long the first showing waits for the window manager to frame the window, in steps of 25 ms.
constexpr int kFrameWaitSteps = 40;

} // namespace

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), Query1(nullptr), Query2(nullptr), Query3(nullptr) {
    // Assigned first, so the catch below and the destructor both have a single pointer to reset.
    Form1 = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Зелмар"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    Engine* engine = &Ledger::engine();
    Query1.setEngine(engine);
    Query2.setEngine(engine);
    Query3.setEngine(engine);
    // Ledger keeps a pointer to this member; the catch below and the destructor both clear it, so
    // it never outlives the window.
    Ledger::setWorkQuery(&Query3);
    HelpContext::setViewer([](int context) { ShowHelpContext(context); });
    // Four callbacks, in order: redraw the window, the current agent's id, the box text and the
    // number of agents. ClearMainWindowLink undoes this on failure and on destruction.
    SetMainWindowLink({[this] { RefreshMainWindow(); }, [this] { return currentAgentId(); },
                       [this] { return ComboBox1->currentText(); }, [this] { return ComboBox1->count(); }});
    // Layout comes before the menu because buildMenu hands ComboBox1 to ReportsMenu.
    buildLayout();
    buildMenu();
    WindowKeys::watch(this);
    ComboBox1->setFocus();
    // Only configured here; FormActivate starts it at the first activation and FormClose stops it.
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, Application::handler(this, &TForm1::Timer1Timer));
    // The window opens filling the screen; the command tick fits it to the screen size.
    DisplayMode::fillWorkArea(this, true);
    try {
        // FormCreate can throw, for instance from openTables. Everything registered above is taken
        // back before the exception goes on to Forms::create.
        FormCreate();
    } catch (...) {
        // The window is not made after all: nothing may keep pointing at it.
        ClearMainWindowLink();
        Ledger::setWorkQuery(nullptr);
        Form1 = nullptr;
        throw;
    }
}

TForm1::~TForm1() {
    // The grids' models read the queries, which go before the window's children do.
    Timer1->stop();
    // The models are parented to this window and would otherwise outlive the queries, which are
    // members destroyed before the children. Detaching them and deleting them now keeps any model
    // from reading a dead query.
    DBGrid1->setModel(nullptr);
    DBGrid2->setModel(nullptr);
    delete goodsModel;
    delete journalModel;
    ClearMainWindowLink();
    Ledger::setWorkQuery(nullptr);
    // Only cleared when it still points here, so a newer main window is left alone.
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::buildLayout() {
    auto* central = new QWidget(this);
    setCentralWidget(central);
    // Top row: the agent group, which stretches, and beside it the command grid. Below come the
    // goods group and the journal group, stretched 2 to 3.
    auto* top = new QHBoxLayout;

    auto* agents = new QGroupBox(QStringLiteral("Реализаторы"), central);
    auto* agentsLayout = new QGridLayout(agents);
    ComboBox1 = new PaintedComboBox(agents);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(320);
    HelpContext::set(ComboBox1, 23);
    Label5 = boldLabel(QString(), agents);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label6 = boldLabel(QString(), agents);
    Label6->setObjectName(QStringLiteral("Label6"));
    agentsLayout->addWidget(ComboBox1, 0, 0, 1, 2);
    agentsLayout->addWidget(new QLabel(QStringLiteral("Паспорт:"), agents), 1, 0);
    agentsLayout->addWidget(Label5, 1, 1);
    agentsLayout->addWidget(new QLabel(QStringLiteral("Адрес:"), agents), 2, 0);
    agentsLayout->addWidget(Label6, 2, 1);
    agentsLayout->setColumnStretch(1, 1);
    top->addWidget(agents, 1);

    auto* buttons = new QGridLayout;
    // One table row per command button: the member it is stored in, object name, caption, help
    // context and click handler.
    const struct {
        QPushButton** button;
        const char* name;
        const char* caption;
        int help;
        void (TForm1::*handler)();
    } commands[] = {
        {&Button1, "Button1", "Добавить реализатора", 5, &TForm1::Button1Click},
        {&Button2, "Button2", "Изменить реализатора", 6, &TForm1::Button2Click},
        {&Button3, "Button3", "Удалить реализатора", 7, &TForm1::Button3Click},
        {&Button4, "Button4", "Добавить товар реализатору", 8, &TForm1::Button4Click},
        {&Button5, "Button5", "Передать товар реализатору", 9, &TForm1::Button5Click},
        {&Button8, "Button8", "Возврат товара Хозяину", 10, &TForm1::Button8Click},
        {&Button6, "Button6", "Переучет", 11, &TForm1::Button6Click},
        {&Button7, "Button7", "Касса", 12, &TForm1::Button7Click},
    };
    int position = 0;
    for (const auto& c : commands) {
        *c.button = new QPushButton(QString::fromUtf8(c.caption), central);
        (*c.button)->setObjectName(QLatin1String(c.name));
        HelpContext::set(*c.button, c.help);
        connect(*c.button, &QPushButton::clicked, this, Application::handler(this, c.handler));
        // Rows 0–3 first, then the next column. Position 5, which is Button8, goes to row 5 % 4 =
        // 1, column 5 / 4 = 1, so Button1–Button4 fill column 0 and Button5, Button8, Button6,
        // Button7 fill column 1.
        buttons->addWidget(*c.button, position % 4, position / 4);
        ++position;
    }
    top->addLayout(buttons);

    auto* goods = new QGroupBox(QStringLiteral("Товар"), central);
    auto* goodsLayout = new QVBoxLayout(goods);
    DBGrid1 = WindowParts::dataGrid(goods, "DBGrid1");
    HelpContext::set(DBGrid1, 25);
    // The grid reads Query1 through this model, so each reopening of Query1 needs
    // goodsModel->reload, which applyGoodsCaptions does.
    goodsModel = new QueryModel(&Query1, this);
    DBGrid1->setModel(goodsModel);
    // A header click sorts the goods by that column (DBGrid1TitleClick).
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            Application::handler(this, &TForm1::DBGrid1TitleClick));
    goodsLayout->addWidget(DBGrid1, 1);
    auto* money = new QHBoxLayout;
    Label1 = boldLabel(QStringLiteral("Долг:"), goods);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label7 = boldLabel(QStringLiteral("Остаток:"), goods);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label4 = boldLabel(QStringLiteral("Общий товар:"), goods);
    Label4->setObjectName(QStringLiteral("Label4"));
    SpeedButton1 = new QPushButton(QStringLiteral("Посмотреть график общего товара"), goods);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setFlat(true);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    connect(SpeedButton1, &QPushButton::clicked, this,
            Application::handler(this, &TForm1::SpeedButton1Click));
    money->addWidget(Label1);
    money->addWidget(Label7);
    money->addStretch();
    money->addWidget(Label4);
    money->addWidget(SpeedButton1);
    goodsLayout->addLayout(money);

    auto* journal = new QGroupBox(QStringLiteral("Операции"), central);
    auto* journalLayout = new QVBoxLayout(journal);
    DBGrid2 = WindowParts::dataGrid(journal, "DBGrid2");
    HelpContext::set(DBGrid2, 22);
    journalModel = new QueryModel(&Query2, this);
    DBGrid2->setModel(journalModel);
    journalLayout->addWidget(DBGrid2, 1);
    auto* filter = new QHBoxLayout;
    ComboBox2 = new QComboBox(journal);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // The first entry, "ВСЕ", is the one Button9Click takes as "no kind filter".
    ComboBox2->addItems({QStringLiteral("ВСЕ"), QStringLiteral("Возврат"), QStringLiteral("Переучет"), QStringLiteral("Приход"),
                         QStringLiteral("Уход")});
    // It starts at its own minimum date, so the default range runs from the earliest date up to
    // DateTimePicker2, which FormCreate sets to today.
    DateTimePicker1 = new QDateEdit(QDate(1900, 1, 1), journal);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setMinimumDate(QDate(1900, 1, 1));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(RegionalSettings::shortDatePattern());
    DateTimePicker2 = new QDateEdit(journal);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setMinimumDate(QDate(1900, 1, 1));
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(RegionalSettings::shortDatePattern());
    Button9 = new QPushButton(QStringLiteral("Просмотр"), journal);
    Button9->setObjectName(QStringLiteral("Button9"));
    Button10 = new QPushButton(QStringLiteral("Все за весь период"), journal);
    Button10->setObjectName(QStringLiteral("Button10"));
    connect(Button9, &QPushButton::clicked, this, Application::handler(this, &TForm1::Button9Click));
    connect(Button10, &QPushButton::clicked, this, Application::handler(this, &TForm1::Button10Click));
    for (QWidget* w : std::initializer_list<QWidget*>{ComboBox2, DateTimePicker1, DateTimePicker2, Button9, Button10})
        HelpContext::set(w, 16);
    filter->addWidget(new QLabel(QStringLiteral("Вид:"), journal));
    filter->addWidget(ComboBox2);
    filter->addWidget(new QLabel(QStringLiteral("C"), journal));
    filter->addWidget(DateTimePicker1);
    filter->addWidget(new QLabel(QStringLiteral("По"), journal));
    filter->addWidget(DateTimePicker2);
    filter->addWidget(Button9);
    filter->addWidget(Button10);
    filter->addStretch();
    journalLayout->addLayout(filter);

    auto* layout = new QVBoxLayout(central);
    layout->addLayout(top);
    layout->addWidget(goods, 2);
    layout->addWidget(journal, 3);

    // QComboBox::activated is emitted only on a user's choice. Setting the index in code, as
    // RefreshMainWindow does, never calls ComboBox1Change.
    connect(ComboBox1, &QComboBox::activated, this, Application::handler(this, &TForm1::ComboBox1Change));
}

void TForm1::buildMenu() {
    // Adds the action to the menu, stores it in the given member, names it and connects it. The
    // agent, goods and "Другое" items reuse the click handlers of Button1–Button8.
    const auto item = [this](QMenu* menu, QAction** action, const char* name, const char* caption, auto handler) {
        *action = menu->addAction(QString::fromUtf8(caption));
        (*action)->setObjectName(QLatin1String(name));
        connect(*action, &QAction::triggered, this, Application::handler(this, handler));
    };
    QMenu* file = menuBar()->addMenu(QStringLiteral("Файл"));
    item(file, &N6, "N6", "Отменить", &TForm1::N6Click);
    item(file, &N4, "N4", "Восстановить", &TForm1::N4Click);
    item(file, &N2, "N2", "Выход", &TForm1::N2Click);
    item(file, &NParadox, "NParadox", "Перенести записи из таблиц Paradox…", &TForm1::NParadoxClick);
    QMenu* agents = menuBar()->addMenu(QStringLiteral("Реализатор"));
    item(agents, &NAddReal, "NAddReal", "Добавить реализатора", &TForm1::Button1Click);
    item(agents, &NEditReal, "NEditReal", "Изменить реализатора", &TForm1::Button2Click);
    item(agents, &NDelReal, "NDelReal", "Удалить реализатора", &TForm1::Button3Click);
    QMenu* goods = menuBar()->addMenu(QStringLiteral("Товар"));
    item(goods, &NAddTovar, "NAddTovar", "Добавить товар реализатору", &TForm1::Button4Click);
    item(goods, &NMoveTovar, "NMoveTovar", "Передать товар реализатору", &TForm1::Button5Click);
    item(goods, &NBackTovar, "NBackTovar", "Возврат товара хозяину", &TForm1::Button8Click);
    QMenu* other = menuBar()->addMenu(QStringLiteral("Другое"));
    item(other, &NPereuchet, "NPereuchet", "Переучет", &TForm1::Button6Click);
    item(other, &NKassa, "NKassa", "Касса", &TForm1::Button7Click);
    QMenu* setup = menuBar()->addMenu(QStringLiteral("Настройка"));
    item(setup, &N5, "N5", "Резервная копия", &TForm1::N5Click);
    item(setup, &N16, "N16", "Зарплата", &TForm1::N16Click);
    item(setup, &N17, "N17", "Цвета", &TForm1::N17Click);
    item(setup, &N20, "N20", "Пароль", &TForm1::N20Click);
    item(setup, &NArchiveCopy, "NArchiveCopy", "Копии архивов", &TForm1::NArchiveCopyClick);
    // Placed after "Настройка" and before "?". The reports read the chosen agent from ComboBox1
    // and use Query2.
    new ReportsMenu(menuBar(), ComboBox1, &Query2, this);
    QMenu* help = menuBar()->addMenu(QStringLiteral("?"));
    item(help, &N21, "N21", "Помощь", &TForm1::N21Click);
    item(help, &N18, "N18", "О программе", &TForm1::N18Click);
    // Undo starts disabled; each tick hands N6 to UndoCommandUpkeep.
    N6->setEnabled(false);
}

// Creation: help file, journal filter defaults, no undo after a restart, the table handles opened.
void TForm1::FormCreate() {
    // programFolder ends in '/', so plain concatenation gives a path inside the program folder.
    helpFilePath = State().programFolder + QStringLiteral("zelmar.chm");
    ComboBox2->setCurrentIndex(0);
    DateTimePicker2->setDate(QDate::currentDate());
    // Removed before the tables are opened, so no undo from an earlier run survives a restart.
    removeLeftoverUndoSnapshot();
    // This may throw; the constructor's catch takes back the registrations.
    Ledger::engine().openTables();
}

void TForm1::removeLeftoverUndoSnapshot() {
    const QString undo = UndoFolder() + QLatin1Char('/');
    // Each file is removed by name. The rmdir after it succeeds only on an empty folder, so a
    // folder holding other files stays.
    for (const char* name : {"realizators.db", "tovar.db", "oper.db", "kassa.db", "info.db", "text"})
        QFile::remove(undo + QLatin1String(name));
    QDir().rmdir(UndoFolder());
}

int TForm1::currentAgentId() const {
    // RefreshMainWindow fills agentIds in the same order as the box. No selection (-1) or a
    // position past the list gives 0, and the queries then look for r_id "0".
    const int position = ComboBox1->currentIndex();
    if (position < 0 || position >= State().agentIds.size())
        return 0;
    return State().agentIds.at(position);
}

QString TForm1::agentIdText() const { return QString::number(currentAgentId()); }

void TForm1::RefreshMainWindow() {
    // Also before the first activation (a question may take it first), the link is never black.
    paintChartButton();
    // 1. Total goods: whole counts times prices; the stored line sums are not used here.
    double total = 0;
    // Sums price × count over every row of tovar, for all agents. For example, rows 2.5 × 4 and 10
    // × 1 give 20.
    Query& work = OpenWorkQuery(QStringLiteral("SELECT * FROM tovar"));
    const int price = work.fieldNumber(QStringLiteral("t_price"));
    const int pieces = work.fieldNumber(QStringLiteral("t_col"));
    for (work.first(); !work.eof(); work.next())
        total = MoneySum(total, MoneyTimes(work.field(price).asFloat(), work.field(pieces).asInteger()));
    work.close();
    Label4->setText(QStringLiteral("Общий товар: ") + NumberText::general(total) + QStringLiteral(" грн."));

    // 2. Agent list, by position.
    const int remembered = ComboBox1->currentIndex();
    {
        // Stops the box's change signals while it is cleared, refilled and repositioned.
        const QSignalBlocker blocker(ComboBox1);
        // Rebuilt row by row in step with names, both ordered by r_fam, so names[i] and
        // agentIds[i] describe the same agent.
        State().agentIds.clear();
        Query& agents = OpenWorkQuery(QStringLiteral("SELECT * FROM realizators ORDER BY r_fam"));
        const int surname = agents.fieldNumber(QStringLiteral("r_fam"));
        const int firstName = agents.fieldNumber(QStringLiteral("r_name"));
        const int patronymic = agents.fieldNumber(QStringLiteral("r_otch"));
        const int agentId = agents.fieldNumber(QStringLiteral("r_id"));
        QStringList names;
        names.reserve(agents.recordCount());
        for (agents.first(); !agents.eof(); agents.next()) {
            names << agents.field(surname).asString() + QLatin1Char(' ') + agents.field(firstName).asString() +
                         QLatin1Char(' ') + agents.field(patronymic).asString();
            State().agentIds.push_back(int(agents.field(agentId).asInteger()));
        }
        agents.close();
        // The position is set below either way, with the box's signals blocked.
        if (!listsExactly(ComboBox1, names)) {
            ComboBox1->clear();
            ComboBox1->addItems(names);
        }
        // 3. The same position again, or the last one.
        int position = remembered < 0 ? 0 : remembered;
        if (position > ComboBox1->count() - 1)
            position = ComboBox1->count() - 1;
        ComboBox1->setCurrentIndex(position);
    }
    // Read after the position is set, so the details, goods and journal below all follow the
    // chosen agent.
    const QString id = agentIdText();

    // 4. Agent details.
    Query& agent = OpenWorkQuery(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\" ORDER BY r_fam").arg(id));
    showAgentDetails(agent);
    agent.close();

    // Step 5 covers the whole table; step 6 needs the agent id read above.
    fillArticleList();
    fillHeldGoods(id);

    // 7. Goods grid.
    Query1.close();
    // Closed and given new SQL before opening. applyGoodsCaptions must run after open, because the
    // field list comes from the open query.
    Query1.setSql(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(id));
    Query1.open();
    applyGoodsCaptions();

    // 8. Journal, newest first.
    Query2.close();
    Query2.setSql(QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\" ORDER BY o_date DESC, o_time DESC").arg(id));
    Query2.open();
    applyJournalCaptions();
}

void TForm1::showAgentDetails(Query& agent) {
    // Reads the columns by name from the agent's row. The balance is shown as stored.
    Label5->setText(agent.fieldByName(QStringLiteral("r_pasport")).asString());
    Label6->setText(agent.fieldByName(QStringLiteral("r_adres")).asString());
    Label7->setText(QStringLiteral("Остаток: ") + agent.fieldByName(QStringLiteral("ostatok")).asString() + QStringLiteral(" грн."));
    const Field debt = agent.fieldByName(QStringLiteral("dolg"));
    // A debt of zero or more is the agent's and is shown as stored. A negative one is the owner's,
    // shown without its sign: dolg -150 reads "Долг хозяина: 150 грн.".
    if (debt.asFloat() >= 0)
        Label1->setText(QStringLiteral("Долг реализатора: ") + debt.asString() + QStringLiteral(" грн."));
    else
        Label1->setText(QStringLiteral("Долг хозяина: ") + NumberText::general(debt.asFloat() * -1) + QStringLiteral(" грн."));
}

// 5. The article list and the add-goods window's article box.
void TForm1::fillArticleList() {
    Query articles(&Ledger::engine());
    // DISTINCT applies to name and price together, so one article with two prices appears twice,
    // in names and in State().articles alike.
    articles.setSql(QStringLiteral("SELECT DISTINCT t_name, t_price FROM tovar ORDER BY t_name"));
    articles.open();
    State().articles.clear();
    const int article = articles.fieldNumber(QStringLiteral("t_name"));
    const int price = articles.fieldNumber(QStringLiteral("t_price"));
    QStringList names;
    names.reserve(articles.recordCount());
    for (articles.first(); !articles.eof(); articles.next()) {
        const QString name = articles.field(article).asString();
        names << name;
        State().articles.append(name, articles.field(price).asString());
    }
    // A window not made yet fills its list when it opens. Refilled, the box lists the names with
    // none chosen and no text; a box in just that state is left as it is.
    if (TForm3* addGoods = Form3.existing()) {
        QComboBox* box = addGoods->ComboBox1;
        // Refilled unless the box already lists exactly these names with nothing chosen and no
        // text.
        if (box->currentIndex() != -1 || !box->currentText().isEmpty() || !listsExactly(box, names)) {
            box->clear();
            box->addItems(names);
        }
    }
}

// 6. The held-goods list and the transfer window's goods box.
void TForm1::fillHeldGoods(const QString& agentId) {
    Query held(&Ledger::engine());
    held.setSql(QStringLiteral("SELECT DISTINCT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(agentId));
    held.open();
    // The query is passed on whole; its cursor is moved back to the first row below.
    FillHeldGoods(held);
    // A window not made yet fills its lists when it opens.
    TForm4* transfer = Form4.existing();
    if (!transfer)
        return;
    transfer->ComboBox2->clear();
    // The first row's price and count match entry 0 of ComboBox2, which is chosen below. The
    // amount field Edit2 starts empty.
    held.first();
    transfer->Edit1->setText(held.fieldByName(QStringLiteral("t_price")).asString());
    transfer->Edit3->setText(held.fieldByName(QStringLiteral("t_col")).asString());
    transfer->Edit2->clear();
    for (int p = 0; p < State().heldGoods.count; ++p)
        transfer->ComboBox2->addItem(State().heldGoods.name(p));
    // Index 0 when there are goods, -1 when there are none.
    transfer->ComboBox2->setCurrentIndex(transfer->ComboBox2->count() > 0 ? 0 : -1);
}

void TForm1::applyGoodsCaptions() {
    // Field 0 is hidden and fields 1–4 get captions. The loop stops at the smaller of the field
    // count and 5, so fields past 4 keep their settings and the array is never overrun.
    const char* captions[] = {nullptr, "Назв. товара", "Цена", "Кол-во", "Сумма"};
    for (int i = 0; i < Query1.fieldCount() && i < 5; ++i) {
        Query1.fieldInfo(i).visible = captions[i] != nullptr;
        if (captions[i])
            Query1.fieldInfo(i).caption = QString::fromUtf8(captions[i]);
    }
    // The model is reloaded after the field settings change, so the grid shows them; the cursor
    // goes to the first row when there is one.
    goodsModel->reload();
    if (Query1.recordCount() > 0)
        DBGrid1->setCurrentIndex(goodsModel->index(0, 0));
}

void TForm1::applyJournalCaptions() {
    // Fields 0 and 2 are hidden; fields 1 and 3–8 get the journal captions.
    const char* captions[] = {nullptr, "Дата", nullptr, "Вид", "Кому/От кого", "Назв. товара", "Цена", "Кол-во", "Сумма"};
    for (int i = 0; i < Query2.fieldCount() && i < 9; ++i) {
        Query2.fieldInfo(i).visible = captions[i] != nullptr;
        if (captions[i])
            Query2.fieldInfo(i).caption = QString::fromUtf8(captions[i]);
    }
    journalModel->reload();
    if (Query2.recordCount() > 0)
        DBGrid2->setCurrentIndex(journalModel->index(0, 0));
}

void TForm1::ComboBox1Change() {
    // Reloads only the agent's details, goods and journal. Unlike RefreshMainWindow, it leaves the
    // total, the article list and the held-goods list as they are.
    const QString id = agentIdText();
    Query1.close();
    // Query1 serves first for the agent's row, then is reused for the goods grid.
    Query1.setSql(QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(id));
    Query1.open();
    showAgentDetails(Query1);
    Query1.close();
    Query1.setSql(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(id));
    Query1.open();
    applyGoodsCaptions();
    Query2.close();
    Query2.setSql(QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\" ORDER BY o_date DESC, o_time DESC").arg(id));
    Query2.open();
    applyJournalCaptions();
}

// Button1 and "Добавить реализатора" never change: adding an agent needs nothing chosen.
void TForm1::applyEnablingRules() {
    const QList<QWidget*> agentButtons{Button2, Button3, Button4};
    const QList<QAction*> agentItems{NEditReal, NDelReal, NAddTovar};
    const QList<QWidget*> goodsButtons{Button6, Button7, Button8};
    const QList<QAction*> goodsItems{NBackTovar, NPereuchet, NKassa};
    const bool noAgent = ComboBox1->currentText().isEmpty();
    // Goods commands need a chosen agent and an open Query1 with at least one row. Query1 holds
    // the chosen agent's goods.
    const bool hasGoods = !noAgent && Query1.isOpen() && Query1.recordCount() >= 1;
    for (QWidget* b : agentButtons)
        b->setEnabled(!noAgent);
    for (QAction* a : agentItems)
        a->setEnabled(!noAgent);
    for (QWidget* b : goodsButtons)
        b->setEnabled(hasGoods);
    for (QAction* a : goodsItems)
        a->setEnabled(hasGoods);
    // A transfer also needs a second agent: one agent with goods enables Button6–Button8 but not
    // Button5.
    const bool canTransfer = hasGoods && ComboBox1->count() >= 2;
    Button5->setEnabled(canTransfer);
    NMoveTovar->setEnabled(canTransfer);
}

// Asks to switch a screen that is too small; false when the program is to end.
bool TForm1::checkResolution() {
    const QSize screen = DisplayMode::screenSize();
    // Asks only when both sides are short: 800×600 asks, while 1280×720 and 1024×600 do not.
    if (!(screen.width() < 1024 && screen.height() < 768))
        return true;
    const QString question = QStringLiteral("Текущее разрешение экрана (") + QString::number(screen.width()) +
                             QStringLiteral("х ") + QString::number(screen.height()) +
                             QStringLiteral(") слишком мало для данной программы.") +
                             QStringLiteral("Вы хотите его изменить на 1024х768 ?");
    if (Messages::ask(QStringLiteral("Зелмар"), question)) {
        // The window fills the screen only when the switch worked. Either way the answer "yes"
        // keeps the program running.
        if (DisplayMode::switchTo1024x768())
            fillScreen();
        return true;
    }
    // False makes Timer1Timer throw ProgramEnd.
    Messages::show(QStringLiteral("Программа не может работать на таком разрешении."));
    return false;
}

// Filling the screen is filling the window manager's work area with the window's frame inside it;
// repeated as the frame becomes known, so the bottom never runs off the screen.
void TForm1::fillScreen() {
    DisplayMode::fillWorkArea(this, true);
    // The cash window is fitted too, but only once it exists.
    if (TForm5* cash = Form5.existing())
        DisplayMode::fillWorkArea(cash, false);
}

void TForm1::fitWindows() {
    const QSize screen = DisplayMode::screenSize();
    // Larger than 1024×768 on both sides: the main window gets a fixed 1024×740 and is centred
    // only when its size actually changes, so the ticks do not keep moving it.
    if (screen.width() > 1024 && screen.height() > 768) {
        fillsScreen = false;
        if (size() != QSize(1024, 740)) {
            setFixedSize(1024, 740);
            LedgerDialog::centreOnDesktop(this);
        }
        TForm5* cash = Form5.existing();
        // The cash window is resized only when it exists and differs; the chart, when made, is set
        // to fill its window.
        if (cash && cash->size() != QSize(1024, 740))
            cash->resize(1024, 740);
        if (TForm14* chart = Form14.existing())
            chart->setChartFillsWindow(true);
    } else if (screen == QSize(1024, 768)) {
        fillsScreen = true;
        fillScreen();
        if (TForm14* chart = Form14.existing())
            chart->setChartFillsWindow(true);
    } else if (fillsScreen) {
        // Other sizes keep the window as it opened, filling the screen.
        fillScreen();
    }
}

// Each tick runs the same steps in the same order: screen check, fitting, enabling rules, the
// salary window, the undo command.
void TForm1::Timer1Timer() {
    // A box raised by an earlier tick is still open: ticks keep arriving under it, but never stack
    // a second question.
    if (Messages::isOpen())
        return;
    if (!checkResolution())
        throw ProgramEnd(0);
    fitWindows();
    applyEnablingRules();
    // Activating it again only when another window took the focus, so that it is not set up anew
    // under the user's typing every tick.
    TForm9* salary = Form9.existing();
    // A visible salary window is raised again whenever it is minimized or loses the focus, so it
    // stays in front until it is closed.
    if (salary && salary->isVisible() && (salary->isMinimized() || !salary->isActiveWindow()))
        LedgerDialog::bringToFront(salary);
    UndoCommandUpkeep(N6);
}

bool TForm1::event(QEvent* e) {
    // Handled on every activation, before the base class sees the event.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QMainWindow::event(e);
}

void TForm1::FormActivate() {
    // Started only once; later activations just repaint the link.
    if (!Timer1->isActive())
        Timer1->start();
    paintChartButton();
}

// The chart link's text in the cursor colour cl3.
void TForm1::paintChartButton() {
    QPalette palette = SpeedButton1->palette();
    // The link's text colour is re-read from the scheme each time, so a colour change shows at the
    // next activation or redraw.
    palette.setColor(QPalette::ButtonText, ColourScheme::colour(3));
    SpeedButton1->setPalette(palette);
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Asked once the window has been painted, so the question stands over the main window.
    if (!e->spontaneous())
        QMetaObject::invokeMethod(
            this, [this] { layOutThenShow(0); }, Qt::QueuedConnection);
}

// The show handler's box stops the command tick until it is answered, so the window is first laid
// out as the tick keeps it: fitted to the screen with its frame inside, the commands enabled by the
// rules. The frame is known once the window manager has framed the window, which takes a moment.
void TForm1::layOutThenShow(int step) {
    // On xcb the frame matches the client area until the window manager has framed the window;
    // other platforms count as framed at once.
    const bool framed = frameGeometry() != geometry() || QGuiApplication::platformName() != QLatin1String("xcb");
    // It waits at most 40 × 25 ms = 1 s, then goes on regardless.
    if (!framed && step < kFrameWaitSteps) {
        QTimer::singleShot(25, this, [this, step] { layOutThenShow(step + 1); });
        return;
    }
    // The same fitting and enabling a tick would do, then FormShow, whose box holds back the
    // ticks.
    Application::runHandler([this] {
        fitWindows();
        applyEnablingRules();
        FormShow();
    });
}

void TForm1::FormShow() {
    const QString percent = ReadSetting(QStringLiteral("Money"), QStringLiteral("Percent"));
    const QString rate = ReadSetting(QStringLiteral("Money"), QStringLiteral("Labor Rate"));
    // Either salary setting being empty is enough. The salary window is shown after the message,
    // and the ticks then keep it in front.
    if (percent.isEmpty() || rate.isEmpty()) {
        Messages::show(QStringLiteral("Необходимо настроить зарплату!!!"));
        showWindow(Form9.get());
    }
}

void TForm1::closeEvent(QCloseEvent* e) {
    // FormClose runs inside the handler wrapper, and the close is always accepted.
    Application::runHandler([this] { FormClose(); });
    e->accept();
}

// The snapshot folder is removed by del.bat once the program has ended.
void TForm1::FormClose() {
    Timer1->stop();
    CloseHelp();
    // Nothing is lost when it cannot start: the next start removes a leftover snapshot itself.
    StartUndoCleanup();
    // With an Application instance the end is requested through it; otherwise the event loop exits
    // directly with 0.
    if (Application* app = Application::instance())
        app->requestEnd(0);
    else
        QCoreApplication::exit(0);
}

void TForm1::Button1Click() {
    // Button1Click and Button2Click open the same card window; only State().cardMode differs,
    // "add" or "update".
    State().cardMode = QStringLiteral("add");
    showWindow(Form2.get());
}

void TForm1::Button2Click() {
    State().cardMode = QStringLiteral("update");
    showWindow(Form2.get());
}

// Agent deletion: after two confirmations and the undo snapshot, the agent goes with all his goods
// lines, journal rows and cash entries, and with the last agent the whole history; all of it or
// nothing.
void TForm1::Button3Click() {
    if (!Messages::ask(QStringLiteral("Зелмар"), QStringLiteral("Вы действительно хотите удалить реализатора ") +
                                                     ComboBox1->currentText() + QStringLiteral("? ") +
                                                     QStringLiteral("Это приведет к удалению записей о его товаре и о его "
                                                                    "операциях! Продолжить?")))
        return;
    // A "no" at either question returns before anything is changed.
    if (!Messages::ask(QStringLiteral("Внимание!!!"), QStringLiteral("Подумайте еще разок!!! Удаляем?")))
        return;
    // The snapshot is taken before the transaction, so the deletion can be undone later.
    MakeUndoSnapshot(QStringLiteral("удаление реализатора"));
    bool refreshed = false;
    try {
        Transaction transaction(Ledger::engine());
        // Query2 is reused for the deletes, so its journal SQL is gone until RefreshMainWindow
        // reopens it. The id is still the agent's, since the box is not refreshed until after the
        // loop.
        for (const char* table : {"realizators", "tovar", "oper", "kassa"}) {
            Query2.close();
            Query2.clearSql();
            Query2.setSql(QStringLiteral("DELETE FROM %1 WHERE r_id=\"%2\"").arg(QLatin1String(table), agentIdText()));
            Query2.execSql();
        }
        // The agents are read once, by the refresh inside the operation: its list tells whether the
        // last agent has gone, and the history goes with him in the same transaction.
        RefreshMainWindow();
        refreshed = true;
        // No agents left: the info table is emptied inside the same transaction.
        if (State().agentIds.isEmpty())
            ExecWorkQuery(QStringLiteral("DELETE FROM info"));
        transaction.commit();
    } catch (...) {
        // Rolled back: the window shows the agent again.
        if (refreshed)
            RefreshMainWindow();
        throw;
    }
}

void TForm1::Button4Click() { showWindow(Form3.get()); }
void TForm1::Button5Click() { showWindow(Form4.get()); }

void TForm1::Button6Click() {
    // Button6Click and Button8Click share one window; countMode "true" opens it for "Переучет" and
    // "false" for a return.
    State().countMode = QStringLiteral("true");
    showWindow(Form6.get());
}

void TForm1::Button7Click() { showWindow(Form5.get()); }

void TForm1::Button8Click() {
    State().countMode = QStringLiteral("false");
    showWindow(Form6.get());
}

// "Просмотр": the journal of one kind and a date range, both ends included.
void TForm1::Button9Click() {
    const QString kind = ComboBox2->currentText();
    // "ВСЕ" adds no condition. "Приход" adds AND o_name="Приход" between the agent test and the
    // date range.
    const QString kindCondition = kind == QStringLiteral("ВСЕ") ? QString() : QStringLiteral("AND o_name=\"%1\"").arg(kind);
    Query2.close();
    // Both dates go through RegionalSettings::formatDate, so they are written in the same form as
    // the stored o_date values.
    Query2.setSql(QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\"").arg(agentIdText()) + QLatin1Char(' ') + kindCondition +
                  QStringLiteral(" AND o_date BETWEEN \"%1\" AND \"%2\" ORDER BY o_date DESC, o_time DESC")
                      .arg(RegionalSettings::formatDate(DateTimePicker1->date()),
                           RegionalSettings::formatDate(DateTimePicker2->date())));
    Query2.open();
    applyJournalCaptions();
}

void TForm1::Button10Click() {
    // The full journal again; the filter widgets keep their values.
    Query2.close();
    Query2.setSql(QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\" ORDER BY o_date DESC, o_time DESC").arg(agentIdText()));
    Query2.open();
    applyJournalCaptions();
}

void TForm1::DBGrid1TitleClick(int column) {
    // A column the model maps to no field gives a negative number, and the click is ignored.
    const int field = goodsModel->fieldOfColumn(column);
    if (field < 0)
        return;
    const QString name = Query1.fieldInfo(field).name;
    Query1.close();
    // Sorted by the clicked field's name, ascending, for the chosen agent.
    Query1.setSql(QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY %2").arg(agentIdText(), name));
    Query1.open();
    applyGoodsCaptions();
}

void TForm1::SpeedButton1Click() {
    TForm14* chart = Form14.get();
    // Form14.get() is checked for null before use.
    if (!chart)
        return;
    // The chart's query is closed and opened again, so it shows the current goods each time.
    chart->closeQuery();
    chart->openQuery();
    showWindow(chart);
}

void TForm1::N2Click() { close(); }

// Restores the tables from an archive chosen by the user.
void TForm1::N4Click() { RestoreFromArchive(); }

void TForm1::NParadoxClick() { ParadoxImport::fromMenu(); }

void TForm1::N5Click() { showWindow(Form13.get()); }

void TForm1::N6Click() {
    // Only a completed undo resets the caption; the ticks' UndoCommandUpkeep keeps N6 up to date
    // otherwise.
    if (UndoLastOperation())
        N6->setText(QStringLiteral("Отменить"));
}

void TForm1::N16Click() { showWindow(Form9.get()); }
void TForm1::N17Click() { showWindow(Form10.get()); }
void TForm1::N18Click() { showWindow(Form7.get()); }
void TForm1::N20Click() { showWindow(Form11.get()); }
void TForm1::NArchiveCopyClick() { showWindow(Form19.get()); }

// Opens the help at its contents, not at a context.
void TForm1::N21Click() { ShowHelpContents(); }
