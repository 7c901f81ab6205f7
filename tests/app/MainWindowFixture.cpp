/*
 * Shared helpers and the MainWindowTest fixture for the main-window tests. Text helpers type a
 * string as key clicks and read query rows or grid columns as plain strings. The fixture prepares
 * each program folder with a simulated 1280×1024 screen and a file under today's archive name.
 * Tests write agents, goods and settings straight into the table files through a separate Engine,
 * then call start(), which runs the real Startup::run on the folder. TearDown destroys the forms
 * and closes the ledger before it restores the real display mode and removes the folder.
 */
#include "tests/app/MainWindowFixture.h"

#include "app/Forms.h"
#include "app/Startup.h"
#include "platform/Application.h"
#include "platform/DisplayMode.h"
#include "platform/engine/Engine.h"
#include "store/Backup.h"
#include "store/Ledger.h"

#include <QDir>
#include <QTableView>
#include <QTest>
#include "store/Settings.h"

// Each character goes as its own key click, with Qt::Key_unknown and the character as the event
// text, so the widget's key handling sees the string one character at a time, as typed.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Every row of a statement, the named fields as text joined by "|".
QStringList rows(const QString& statement, const QStringList& fields) {
    // Runs on the engine the started program holds open through Ledger, so the rows read are those
    // the program itself wrote. Each row becomes the named fields joined by "|", e.g. "1|Хлеб" for
    // the fields r_id and name.
    Query q(&Ledger::engine());
    q.setSql(statement);
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList values;
        for (const QString& f : fields)
            values << q.fieldByName(f).asString();
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// The display text of one column, top row first, in the order the grid's model currently holds.
QStringList column(QTableView* grid, int column) {
    QStringList out;
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        out << grid->model()->index(row, column).data().toString();
    return out;
}

void MainWindowTest::SetUp() {
    ProgramFolderTest::SetUp();
    // With a simulated 1280×1024 screen the command tick keeps the usual window size and asks no
    // question about the screen, unless a test simulates another size.
    DisplayMode::simulate(QSize(1280, 1024), true);
    // A program end requested by an earlier test would otherwise still be set when this test
    // starts.
    Application::instance()->clearEndRequest();
    // Today's archive exists, so a start makes none; the backup tests remove it.
    QDir().mkpath(path(QStringLiteral("backup")));
    // The name comes from today's date at SetUp, so a test that runs across midnight finds no
    // archive under the new day's name.
    writeFile(QStringLiteral("backup/") + ArchiveName(QDate::currentDate()), archiveStandIn());
}

void MainWindowTest::TearDown() {
    Forms::destroy();
    Ledger::close();
    DisplayMode::useReal();
    ProgramFolderTest::TearDown();
}

bool MainWindowTest::start() { return Startup::run(folder); }

void MainWindowTest::exec(const QString& statement) {
    // Each call opens its own Engine on the folder and runs one statement. Data written this way
    // before start() is what the program loads at its start.
    Engine engine(folder);
    engine.execute(statement);
}

int MainWindowTest::addAgent(const QString& fam, const QString& name, const QString& otch) {
    Engine engine(folder);
    engine.execute(QStringLiteral("INSERT INTO realizators(r_fam,r_name,r_otch,r_pasport,r_adres,ostatok,dolg)"
                                  "VALUES(\"%1\",\"%2\",\"%3\",\"АА123456\",\"Киев, Крещатик 1\",\"0\",\"0\")")
                       .arg(fam, name, otch));
    Query q(&engine);
    q.setSql(QStringLiteral("SELECT * FROM realizators"));
    q.open();
    // The new agent's id is read from the last record of a plain SELECT, so this relies on the
    // inserted row coming last in that query's order.
    q.moveTo(q.recordCount() - 1);
    return int(q.fieldByName(QStringLiteral("r_id")).asInteger());
}

void MainWindowTest::addGoods(int agent, const QString& name, const QString& price, const QString& count, const QString& sum) {
    // The values go in tovar's column order: agent id, name, price, count, sum. The sum is taken
    // as given and is not computed from price and count.
    exec(QStringLiteral("INSERT INTO tovar VALUES(\"%1\",\"%2\",\"%3\",\"%4\",\"%5\")").arg(agent).arg(name, price, count, sum));
}

// Without a labour rate and a percent the main window asks for the salary when it is shown; tests
// that do not want that box call this before start().
void MainWindowTest::setSalary() {
    WriteSetting(QStringLiteral("Money"), QStringLiteral("Labor Rate"), QStringLiteral("50"));
    WriteSetting(QStringLiteral("Money"), QStringLiteral("Percent"), QStringLiteral("5"));
}
