/*
 * Runs the cash window over the single query Query1, which feeds both the grid and the line chart.
 * Every statement goes through runOnQuery1: it reopens or executes Query1, then reloads the grid
 * model and redraws the chart, so both always mirror what the query last held. loadView adds the
 * totals and column captions on top; FormActivate, both period buttons and BitBtn1Click call it. A
 * 100 ms tick enables the add button only for a readable nonzero amount. BitBtn1Click rechecks
 * that before it snapshots and writes the day's entry through addCash inside a transaction.
 */
#include "operations/Unit5.h"

#include "platform/Application.h"
#include "widgets/ChartLook.h"
#include "widgets/LedgerDialog.h"
#include "widgets/WindowParts.h"

#include "platform/DisplayMode.h"
#include "platform/HelpContext.h"
#include "platform/Messages.h"
#include "platform/NumberText.h"
#include "platform/QueryModel.h"
#include "platform/RegionalSettings.h"
#include "widgets/FilteredLineEdit.h"
#include "store/Ledger.h"
#include "store/MainWindowLink.h"
#include "store/UndoSnapshot.h"
#include "store/procedures.h"

#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QDateEdit>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLinearGradient>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

// Assigned at the end of the constructor, after Model1 exists and Query1 has been loaded through
// it.
WindowHandle<TForm5> Form5;

namespace {

// Used to pad a one-day chart by a day on each side and to count the days between the first and
// last points for the tick count.
constexpr qint64 kMsecsPerDay = 86400000;
// Shared by the constructor and every handler that returns the view to the whole period, so
// GroupBox3's title reads the same after each of them.
const QString kWholePeriod = QStringLiteral("За весь период");

// Bold is set on a copy of the label's inherited font, so the size and family stay as the parent
// gives them.
QLabel* boldLabel(const char* name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The calendar popup lets a date be picked from a month view, not only stepped field by field.
QDateEdit* datePicker(const char* name, QWidget* parent) {
    auto* picker = new QDateEdit(parent);
    picker->setObjectName(QLatin1String(name));
    picker->setCalendarPopup(true);
    return picker;
}

// autoDefault is off, so focus on one of these buttons does not make it the Enter default;
// buildControls makes BitBtn1 alone the default.
QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}


} // namespace

// Order matters: buildControls creates the buttons and Model1 before they are connected, and
// Model1 must exist before Query1 is reloaded through it.
TForm5::TForm5(QWidget* parent) : LedgerDialog(parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Управление кассой"));
    WindowParts::useDialogFrame(this);
    setSizeGripEnabled(false);
    buildControls();
    // The window fills the screen until the main window's command tick fits it.
    resize(DisplayMode::screenSize());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The tick re-enables or disables BitBtn1 ten times a second while the window shows; hideEvent
    // stops it and FormActivate starts it again.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, Application::handler(this, &TForm5::Timer1Timer));
    connect(Button1, &QPushButton::clicked, this, Application::handler(this, &TForm5::Button1Click));
    connect(Button2, &QPushButton::clicked, this, Application::handler(this, &TForm5::Button2Click));
    connect(BitBtn1, &QPushButton::clicked, this, Application::handler(this, &TForm5::BitBtn1Click));
    connect(BitBtn2, &QPushButton::clicked, this, Application::handler(this, &TForm5::BitBtn2Click));

    // findChildren is recursive, so the widgets inside the group boxes get help context 12 as well
    // as the window.
    HelpContext::set(this, 12);
    for (QWidget* child : findChildren<QWidget*>())
        HelpContext::set(child, 12);

    // Every activation replaces the view with the current agent's entries before the window is seen,
    // so the window holds no rows and builds no chart until it is first shown.
    Query1.setSql(QStringLiteral("SELECT * FROM kassa ORDER BY k_date"));
    // The engine is attached only while the ledger is open; runOnQuery1 sets it again before every
    // statement anyway.
    if (Ledger::isOpen())
        Query1.setEngine(&Ledger::engine());
    Model1->reload();
    Form5 = this;
}

// Controls are parented to their group box before they go into its grid layout, and the three
// boxes stack in a left column beside the chart, under the agent's name.
void TForm5::buildControls() {
    Label1 = boldLabel("Label1", this);
    Label1->setAlignment(Qt::AlignCenter);

    GroupBox1 = new QGroupBox(QStringLiteral("Просмотр кассы"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DateTimePicker2 = datePicker("DateTimePicker2", GroupBox1);
    DateTimePicker3 = datePicker("DateTimePicker3", GroupBox1);
    Button1 = button("Button1", QStringLiteral("Просмотр"), GroupBox1);
    Button2 = button("Button2", QStringLiteral("За весь период"), GroupBox1);
    auto* period = new QGridLayout(GroupBox1);
    period->addWidget(new QLabel(QStringLiteral("C"), GroupBox1), 0, 0);
    period->addWidget(DateTimePicker2, 0, 1);
    period->addWidget(new QLabel(QStringLiteral("ПО"), GroupBox1), 1, 0);
    period->addWidget(DateTimePicker3, 1, 1);
    period->addWidget(Button1, 2, 0, 1, 2);
    period->addWidget(Button2, 3, 0, 1, 2);

    GroupBox2 = new QGroupBox(QStringLiteral("Добавление кассы"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    DateTimePicker1 = datePicker("DateTimePicker1", GroupBox2);
    Edit1 = FilteredLineEdit::moneyBox(GroupBox2, "Edit1");
    BitBtn1 = button("BitBtn1", QStringLiteral("Добавить кассу"), GroupBox2);
    BitBtn1->setDefault(true);
    BitBtn1->setEnabled(false);
    BitBtn2 = button("BitBtn2", QStringLiteral("Выход"), GroupBox2);
    auto* entry = new QGridLayout(GroupBox2);
    entry->addWidget(new QLabel(QStringLiteral("Дата"), GroupBox2), 0, 0);
    entry->addWidget(DateTimePicker1, 0, 1);
    entry->addWidget(new QLabel(QStringLiteral("Касса"), GroupBox2), 1, 0);
    entry->addWidget(Edit1, 1, 1);
    entry->addWidget(BitBtn1, 2, 0, 1, 2);
    entry->addWidget(BitBtn2, 3, 0, 1, 2);

    GroupBox3 = new QGroupBox(kWholePeriod, this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    DBGrid1 = WindowParts::dataGrid(GroupBox3, "DBGrid1");
    // "Дата", "Касса" and "Зарплата" with their values side by side, without scrolling sideways.
    constexpr int kShownColumns = 3;
    constexpr int kColumnWidth = 90;
    DBGrid1->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    // The minimum is 3 × 90 = 270 pixels of columns, plus the row header, one scrollbar's width,
    // four frame widths and 2 pixels. Counting the scrollbar in keeps the three columns whole
    // whether or not the rows overflow.
    DBGrid1->setMinimumWidth(kShownColumns * kColumnWidth + DBGrid1->verticalHeader()->width() +
                             DBGrid1->style()->pixelMetric(QStyle::PM_ScrollBarExtent) +
                             4 * DBGrid1->frameWidth() + 2);
    // The model reads Query1 directly, so it must be reloaded after every change to the query;
    // runOnQuery1 and loadView do that.
    Model1 = new QueryModel(&Query1, this);
    DBGrid1->setModel(Model1);
    Label6 = boldLabel("Label6", GroupBox3);
    Label7 = boldLabel("Label7", GroupBox3);
    auto* shown = new QVBoxLayout(GroupBox3);
    shown->addWidget(DBGrid1, 1);
    shown->addWidget(Label6);
    shown->addWidget(Label7);

    auto* left = new QVBoxLayout;
    left->addWidget(GroupBox1);
    left->addWidget(GroupBox2);
    // Only GroupBox3 stretches, so the grid takes the spare height while the period and entry
    // boxes keep their size.
    left->addWidget(GroupBox3, 1);
    DBChart1 = new QChartView(this);
    DBChart1->setObjectName(QStringLiteral("DBChart1"));
    auto* body = new QHBoxLayout;
    // Stretch 0 for the left column and 1 for the chart: the chart takes all extra width.
    body->addLayout(left, 0);
    body->addWidget(DBChart1, 1);
    auto* layout = new QVBoxLayout(this);
    // Label1 spans the window less 5 pixels on either side.
    layout->setContentsMargins(5, 5, 5, 5);
    layout->addWidget(Label1);
    layout->addLayout(body, 1);
}

// Built lazily on the first show or the first draw. drawChart calls this whenever chart is null,
// so Series1, dateAxis and valueAxis are set before drawChart uses them.
void TForm5::buildChart() {
    chart = ChartLook::lineChart(&Series1);
    chart->setPlotAreaBackgroundVisible(false);

    const QPen dotted(QColor(0x80, 0x80, 0x80), 1, Qt::DotLine);
    dateAxis = ChartLook::dateAxis(chart, Series1);
    dateAxis->setGridLinePen(dotted);

    valueAxis = new QValueAxis;
    valueAxis->setGridLinePen(dotted);
    // Values on the axis show two decimals.
    valueAxis->setLabelFormat(QStringLiteral("%.2f"));
    chart->addAxis(valueAxis, Qt::AlignLeft);
    // Attaching ties the series' y values to this axis, whose range drawChart sets after each
    // load.
    Series1->attachAxis(valueAxis);

    // The view lets go of the empty chart it was made with; nothing else owns it.
    QChart* const initial = DBChart1->chart();
    DBChart1->setChart(chart);
    delete initial;
    DBChart1->setRenderHint(QPainter::Antialiasing);
    DBChart1->setFrameShape(QFrame::NoFrame);
    // A left drag zooms into the marked rectangle, a right click zooms back out.
    DBChart1->setRubberBand(QChartView::RectangleRubberBand);
}

// The chart is built and drawn on the first show if no handler drew it yet. A spontaneous show,
// one coming from the window system, goes straight to QDialog, so LedgerDialog's own handling runs
// only for shows the program asks for.
void TForm5::showEvent(QShowEvent* e) {
    if (!chart)
        drawChart();
    if (e->spontaneous())
        QDialog::showEvent(e);
    else
        LedgerDialog::showEvent(e);
}

// Closing needs no confirmation; the dialog's own handling would route it through reject() again.
void TForm5::closeEvent(QCloseEvent* e) {
    e->accept();
}

void TForm5::hideEvent(QHideEvent* e) {
    // FormActivate restarts the tick only when it is not already running, so stopping it here is
    // what lets the next activation start it.
    Timer1->stop();
    LedgerDialog::hideEvent(e);
}

void TForm5::reject() {
    // Esc and every other reject path run BitBtn2Click through the platform's handler runner, so
    // they close the window the same way the button does.
    Application::runHandler([this] { BitBtn2Click(); });
}

QString TForm5::agentIdText() const {
    return QString::number(CurrentAgentId());
}

// The whole period is every date for the current agent, oldest first; the id goes into the
// statement quoted as text.
QString TForm5::wholePeriodSelect() const {
    return QStringLiteral("SELECT * FROM kassa WHERE r_id=\"%1\" ORDER BY k_date").arg(agentIdText());
}

// The engine is set again on each call. On an error, the grid and chart are still reloaded from
// whatever Query1 now holds before the error passes on to the caller.
void TForm5::runOnQuery1(const QString& statement) {
    Query1.setEngine(&Ledger::engine());
    Query1.close();
    Query1.clearSql();
    Query1.setSql(statement);
    try {
        // Only text starting with upper-case SELECT is opened as a result set; anything else is
        // executed.
        if (statement.startsWith(QStringLiteral("SELECT")))
            Query1.open();
        else
            Query1.execSql();
    } catch (...) {
        Model1->reload();
        drawChart();
        throw;
    }
    Model1->reload();
    drawChart();
}

// One pass over all rows totals zp into salary and k_summ into cash with MoneySum. Example: two
// rows with k_summ 100 and 250.5 give cash 350.5, shown in Label7.
void TForm5::loadView(const QString& statement, const QString& salaryCaption) {
    runOnQuery1(statement);
    double salary = 0;
    double cash = 0;
    for (Query1.first(); !Query1.eof(); Query1.next()) {
        salary = MoneySum(salary, Query1.fieldByName(QStringLiteral("zp")).asFloat());
        cash = MoneySum(cash, Query1.fieldByName(QStringLiteral("k_summ")).asFloat());
    }
    const QString captions[] = {QString(), QStringLiteral("Дата"), QStringLiteral("Касса"), salaryCaption};
    // Only the first four columns get settings. Column 0 stays hidden; columns 1 to 3 get "Дата",
    // "Касса" and the caller's caption. The bound keeps captions[] in range when the table has
    // fewer columns.
    for (int i = 0; i < Query1.fieldCount() && i < 4; ++i) {
        Query1.fieldInfo(i).visible = i != 0;
        if (i != 0)
            Query1.fieldInfo(i).caption = captions[i];
    }
    // A second reload is needed because the captions and visibility changed after runOnQuery1's
    // reload.
    Model1->reload();
    // The totals pass left the cursor past the last row. It goes back to the first, and the grid
    // selects that row when there is one.
    Query1.first();
    if (Query1.recordCount() > 0)
        DBGrid1->setCurrentIndex(Model1->index(0, 0));
    Label6->setText(QStringLiteral("Зарплата: ") + NumberText::general(salary) + QStringLiteral(" грн."));
    Label7->setText(QStringLiteral("Касса: ") + NumberText::general(cash) + QStringLiteral(" грн."));
}

// One point per row of the query in rising date order; the axes show only while there are points.
void TForm5::drawChart() {
    if (!chart)
        buildChart();
    QList<QPointF> points;
    // With no open query, or without either column, the point list stays empty and both axes hide.
    const int date = Query1.isOpen() ? Query1.fieldIndex(QStringLiteral("k_date")) : -1;
    const int summ = Query1.isOpen() ? Query1.fieldIndex(QStringLiteral("k_summ")) : -1;
    if (date >= 0 && summ >= 0) {
        // The local start of a day is looked up once per day: entries of one day share it.
        QHash<qint64, qint64> dayStarts;
        for (int row = 0; row < Query1.recordCount(); ++row) {
            const QDate day = Query1.fieldAt(row, date).asDate();
            // Rows without a valid date stay out of the chart but are still counted in loadView's
            // totals.
            if (!day.isValid())
                continue;
            auto start = dayStarts.constFind(day.toJulianDay());
            if (start == dayStarts.constEnd())
                start = dayStarts.insert(day.toJulianDay(), day.startOfDay().toMSecsSinceEpoch());
            // x is the local midnight of the day in milliseconds since the epoch, so all entries
            // of one day stack at one x.
            points.append(QPointF(double(*start), Query1.fieldAt(row, summ).asFloat()));
        }
        // After sorting, first and last are the earliest and latest days; the sort is stable, so
        // points of one day keep their query order.
        std::stable_sort(points.begin(), points.end(),
                         [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
    }
    Series1->replace(points);
    dateAxis->setVisible(!points.isEmpty());
    valueAxis->setVisible(!points.isEmpty());
    if (points.isEmpty())
        return;
    // Drops any rubber-band zoom, so the new ranges are shown whole.
    chart->zoomReset();
    // The value axis runs from 0 to the largest amount, or to 1 when none is positive, so its
    // range is never empty.
    double largest = 0;
    for (const QPointF& point : points)
        largest = std::max(largest, point.y());
    qint64 first = qint64(points.first().x());
    qint64 last = qint64(points.last().x());
    if (first == last) { // one day: a day either side, so that its point stands inside the plot
        first -= kMsecsPerDay;
        last += kMsecsPerDay;
    }
    dateAxis->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    // One tick interval per day, clamped to 1 to 12, plus one. Example: points 30 days apart give
    // 12 intervals and 13 ticks; the padded one-day case spans 2 days and gets 3 ticks.
    dateAxis->setTickCount(int(std::clamp<qint64>((last - first) / kMsecsPerDay, 1, 12)) + 1);
    valueAxis->setRange(0, largest > 0 ? largest : 1);
}

// Resets the window for the current agent: it shows his whole period, sets all three pickers to
// today in the regional short-date format, and empties the amount.
void TForm5::FormActivate() {
    if (!Timer1->isActive())
        Timer1->start();
    Label1->setText(CurrentAgentName());
    GroupBox3->setTitle(kWholePeriod);
    loadView(wholePeriodSelect(), QStringLiteral("Зарлата"));
    const QString pattern = RegionalSettings::shortDatePattern();
    for (QDateEdit* picker : {DateTimePicker1, DateTimePicker2, DateTimePicker3}) {
        picker->setDisplayFormat(pattern);
        picker->setDate(QDate::currentDate());
    }
    Edit1->clear();
}

// The button is enabled only for text that reads as a number other than zero; negative amounts are
// not excluded here.
void TForm5::Timer1Timer() {
    const QString text = Edit1->text();
    double cash = 0;
    BitBtn1->setEnabled(!text.isEmpty() && NumberText::read(text, &cash) && cash != 0);
}

// Both ends use the same regional format addCash writes k_date in, so they compare against the
// stored text. A start after the end selects nothing.
void TForm5::Button1Click() {
    const QString from = RegionalSettings::formatDate(DateTimePicker2->date());
    const QString to = RegionalSettings::formatDate(DateTimePicker3->date());
    loadView(
        QStringLiteral(
            "SELECT * FROM kassa WHERE k_date BETWEEN \"%1\" AND \"%2\" AND r_id=\"%3\"  ORDER BY k_date")
            .arg(from, to, agentIdText()),
        QStringLiteral("Зарлата"));
    GroupBox3->setTitle(QStringLiteral("За период с ") + from + QStringLiteral(" по ") + to);
}

// The pickers keep their dates; only the view and the title return to the whole period.
void TForm5::Button2Click() {
    loadView(wholePeriodSelect(), QStringLiteral("Зарлата"));
    GroupBox3->setTitle(kWholePeriod);
}

// The press is checked before the snapshot: Enter can come before the next tick has disabled the
// button, and a press that writes nothing must not replace the snapshot of the last real change.
void TForm5::BitBtn1Click() {
    Timer1Timer();
    if (BitBtn1->isEnabled()) {
        // A percent or rate that does not read stops the press here, with the cash left in the box.
        double rate = 0;
        double percent = 0;
        readSalarySettings(&rate, &percent);
        // The snapshot is taken only after both settings have read, so a conversion error leaves
        // the previous snapshot in place.
        MakeUndoSnapshot(QStringLiteral("добавление кассы"));
        // addCash may still return without writing, on an equal amount or a declined question,
        // after the snapshot has been taken.
        addCash();
    } else {
        Messages::show(QStringLiteral("Введите кассу!!!"));
    }
    // Both branches end on the whole period, so the new or unchanged entry shows among all of the
    // agent's rows.
    loadView(wholePeriodSelect(), QStringLiteral("Зарплата"));
    Edit1->clear();
    GroupBox3->setTitle(kWholePeriod);
    RefreshMainWindow();
}

// The percent first, then the rate; text that is no number raises the platform's conversion error
// naming it.
void TForm5::readSalarySettings(double* rate, double* percent) const {
    *percent = TextToFloat(State().percent);
    *rate = TextToFloat(State().laborRate);
}

// The day's salary is the percent of the cash plus the fixed rate. Example: cash 1000, percent 5
// and rate 50 give 5 × 1000 / 100 + 50 = 100. Only one entry per agent and date is kept.
void TForm5::addCash() {
    const QString cashText = Edit1->text();
    const double cash = TextToFloat(cashText);
    double rate = 0;
    double percent = 0;
    readSalarySettings(&rate, &percent);
    const double salary = percent * cash / 100 + rate;
    const QString date = RegionalSettings::formatDate(DateTimePicker1->date());
    // Column 3's caption is saved before Query1 is reused for the look-up, so the reloaded view
    // keeps it.
    const QString salaryCaption = Query1.fieldCount() > 3 ? Query1.fieldInfo(3).caption : QStringLiteral("Зарлата");

    runOnQuery1(
        QStringLiteral("SELECT * FROM kassa WHERE r_id=\"%1\" AND k_date=\"%2\"").arg(agentIdText(), date));
    if (Query1.recordCount() > 0) {
        // This is read before loadView replaces the query's rows, because afterwards the field
        // would belong to another row.
        const double oldCash = Query1.fieldByName(QStringLiteral("k_summ")).asFloat();
        // While the user answers, the grid shows his entries as before, not the bare look-up.
        loadView(wholePeriodSelect(), salaryCaption);
        GroupBox3->setTitle(kWholePeriod);
        // An exactly equal amount counts as the same entry and writes nothing.
        if (cash == oldCash) {
            Messages::show(QStringLiteral("Будьте внимательней! Такая запись уже существует!!!"));
            return;
        }
        if (!Messages::ask(QStringLiteral("Зелмар"),
                           QStringLiteral("Реализатор ") + Label1->text() + QLatin1Char(' ') + date +
                               QStringLiteral(" уже сдал кассу (") + NumberText::general(oldCash) +
                               QStringLiteral("грн). Вы действительно хотите обновить информацию?")))
            return;
        // The update and the remainder change share one transaction. The remainder moves by the
        // difference: old 800 and new 1000 add −200.
        Transaction transaction(Ledger::engine());
        runOnQuery1(
            QStringLiteral("UPDATE kassa SET k_summ=\"%1\", zp=\"%2\" WHERE r_id=\"%3\" AND k_date=\"%4\"")
                .arg(CommaToPoint(cashText), StatementNumber(salary), agentIdText(), date));
        AddToRemainder(CurrentAgentId(), oldCash - cash);
        transaction.commit();
        return;
    }
    Transaction transaction(Ledger::engine());
    runOnQuery1(QStringLiteral("INSERT INTO kassa VALUES(\"%1\",\"%2\",\"%3\",\"%4\")")
                    .arg(agentIdText(), date, CommaToPoint(cashText), StatementNumber(salary)));
    // A new entry lowers the remainder by the whole cash; 1000 adds −1000.
    AddToRemainder(CurrentAgentId(), -cash);
    transaction.commit();
}

void TForm5::BitBtn2Click() {
    // close() reaches closeEvent, which accepts, and hideEvent then stops the tick.
    close();
}
