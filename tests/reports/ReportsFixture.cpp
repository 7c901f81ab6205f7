/*
 * Builds the shared report fixture in four parts. SetUp writes a two-agent ledger with plain SQL
 * INSERTs, before any test starts the program. answerSaveDialog queues a zero-delay timer that
 * answers the modal save dialog from inside its own event loop. Checks on output files go through
 * runTool, which runs the sqlite3, pdftotext, pdfinfo and pdftoppm command-line tools. TearDown
 * deletes any open print preview before the base class tears down.
 */
#include "tests/reports/ReportsFixture.h"

#include "app/Unit1.h"
#include "platform/RegionalSettings.h"
#include "reports/ReportFile.h"
#include "reports/ReportPreview.h"
#include "reports/ReportsMenu.h"
#include "widgets/PaintedComboBox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

// Gives up after 60 seconds. A timeout, a crash or a nonzero exit code each record a non-fatal
// failure with the tool's stderr and return an empty array, so the calling test keeps running on
// empty output.
QByteArray runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QByteArray();
    }
    return process.readAllStandardOutput();
}

// writeLedger runs last, after the base SetUp and the other two steps, so the ledger rows are in
// the tables before any test calls startProgram.
void ReportsTest::SetUp() {
    MainWindowTest::SetUp();
    installPrograms();
    setSalary();
    writeLedger();
}

void ReportsTest::TearDown() {
    // A preview owns top-level windows of its own: those go with it, so each is looked at only while alive.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows.append(w);
    for (const QPointer<QWidget>& w : windows) {
        if (w && qobject_cast<ReportPreview*>(w.data()))
            delete w.data();
    }
    // Previews are deleted first, so the base TearDown runs with no ReportPreview window left.
    MainWindowTest::TearDown();
}

// Dates go into the tables as text from RegionalSettings::formatDate, the same call tests use
// through date() to build expected strings.
QString ReportsTest::date(const QDate& day) {
    return RegionalSettings::formatDate(day);
}

// An empty article selects the five-column insert, which leaves the goods columns unset;
// writeLedger uses this for the "Переучет" row, which StatementTest expects to show no goods.
void ReportsTest::journal(int agent, const QDate& day, const QString& time, const QString& kind,
                          const QString& who, const QString& article, const QString& price,
                          const QString& count, const QString& sum) {
    if (article.isEmpty()) {
        exec(QStringLiteral("INSERT INTO oper(r_id,o_date,o_time,o_name,o_komu) "
                            "VALUES(\"%1\",\"%2\",\"%3\",\"%4\",\"%5\")")
                 .arg(QString::number(agent), date(day), time, kind, who));
        return;
    }
    // This positional insert fills all nine columns of oper in the order agent, date, time, kind,
    // who, article, price, count, sum.
    exec(QStringLiteral(
             "INSERT INTO oper VALUES(\"%1\",\"%2\",\"%3\",\"%4\",\"%5\",\"%6\",\"%7\",\"%8\",\"%9\")")
             .arg(QString::number(agent), date(day), time, kind, who, article, price, count, sum));
}

// The four values fill kassa's columns in order: agent, date, amount, salary.
void ReportsTest::cash(int agent, const QDate& day, const QString& amount, const QString& salary) {
    exec(QStringLiteral("INSERT INTO kassa VALUES(\"%1\",\"%2\",\"%3\",\"%4\")")
             .arg(QString::number(agent), date(day), amount, salary));
}

// Petrov's "Приход" rows inside the period add up to 4+2+3 = 9 pieces and 20+25+240 = 285. The
// rows a day before and a day after (25 and 80) fall outside, which is what StatementTest expects.
// His goods add up to 3+1+3 = 7 pieces and 15+12.5+240 = 267.5.
void ReportsTest::writeLedger() {
    petrov = addAgent(QStringLiteral("Петров"), QStringLiteral("Иван"), QStringLiteral("Сергеевич"));
    sidorov = addAgent(QStringLiteral("Сидоров"), QStringLiteral("Семен"), QStringLiteral("Петрович"));
    // Only Petrov gets a remainder, a debt and a passport. Sidorov keeps whatever addAgent gave
    // him.
    exec(QStringLiteral("UPDATE realizators SET ostatok=\"1234.5\", dolg=\"-20\", r_pasport=\"МК765432\" "
                        "WHERE r_id=\"%1\"")
             .arg(petrov));
    const QString owner = QStringLiteral("Хозяин");
    // Петров: a day before the period, every kind inside it (on both end dates), a day after it.
    journal(petrov, from.addDays(-1), QStringLiteral("09:00:00"), QStringLiteral("Приход"), owner,
            QStringLiteral("Хлеб"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("25"));
    journal(petrov, from, QStringLiteral("08:00:00"), QStringLiteral("Приход"), owner, QStringLiteral("Хлеб"),
            QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("20"));
    journal(petrov, QDate(2026, 11, 5), QStringLiteral("10:00:00"), QStringLiteral("Приход"),
            QStringLiteral("Сидоров С.П."), QStringLiteral("Молоко"), QStringLiteral("12.5"),
            QStringLiteral("2"), QStringLiteral("25"));
    journal(petrov, QDate(2026, 11, 10), QStringLiteral("11:00:00"), QStringLiteral("Уход"),
            QStringLiteral("Сидоров С.П."), QStringLiteral("Хлеб"), QStringLiteral("5"), QStringLiteral("1"),
            QStringLiteral("5"));
    journal(petrov, QDate(2026, 11, 15), QStringLiteral("12:00:00"), QStringLiteral("Возврат"), owner,
            QStringLiteral("Молоко"), QStringLiteral("12.5"), QStringLiteral("1"), QStringLiteral("12.5"));
    journal(petrov, QDate(2026, 11, 20), QStringLiteral("13:00:00"), QStringLiteral("Переучет"),
            QStringLiteral("Петров И.С."));
    journal(petrov, to, QStringLiteral("23:00:00"), QStringLiteral("Приход"), owner, QStringLiteral("Сыр"),
            QStringLiteral("80"), QStringLiteral("3"), QStringLiteral("240"));
    journal(petrov, to.addDays(1), QStringLiteral("08:00:00"), QStringLiteral("Приход"), owner,
            QStringLiteral("Сыр"), QStringLiteral("80"), QStringLiteral("1"), QStringLiteral("80"));
    // Сидоров's rows of the same days belong to his statement only.
    journal(sidorov, QDate(2026, 11, 10), QStringLiteral("11:00:00"), QStringLiteral("Приход"),
            QStringLiteral("Петров И.С."), QStringLiteral("Хлеб"), QStringLiteral("5"), QStringLiteral("1"),
            QStringLiteral("5"));
    // Inside the period only 100+50.5 = 150.5 cash and 60+55.05 = 115.05 salary count. The 999,
    // 888 and 777 entries must not appear in Petrov's statement.
    cash(petrov, from.addDays(-1), QStringLiteral("999"), QStringLiteral("99"));
    cash(petrov, from, QStringLiteral("100"), QStringLiteral("60"));
    cash(petrov, to, QStringLiteral("50.5"), QStringLiteral("55.05"));
    cash(petrov, to.addDays(1), QStringLiteral("888"), QStringLiteral("88"));
    cash(sidorov, QDate(2026, 11, 15), QStringLiteral("777"), QStringLiteral("77"));
    addGoods(petrov, QStringLiteral("Хлеб"), QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("15"));
    addGoods(petrov, QStringLiteral("Молоко"), QStringLiteral("12.5"), QStringLiteral("1"),
             QStringLiteral("12.5"));
    addGoods(petrov, QStringLiteral("Сыр"), QStringLiteral("80"), QStringLiteral("3"), QStringLiteral("240"));
    addGoods(sidorov, QStringLiteral("хлеб белый"), QStringLiteral("6"), QStringLiteral("2"),
             QStringLiteral("12"));
    addGoods(sidorov, QStringLiteral("Хлеб"), QStringLiteral("5"), QStringLiteral("1"), QStringLiteral("5"));
    exec(QStringLiteral("INSERT INTO info VALUES(\"%1\",\"100\")").arg(date(from)));
    exec(QStringLiteral("INSERT INTO info VALUES(\"%1\",\"284.5\")").arg(date(to)));
}

// Fatal assertions inside this helper end only the helper, not the calling test, so a test keeps
// running after a failed start.
void ReportsTest::startProgram() {
    ASSERT_TRUE(start());
    ASSERT_EQ(Form1->currentAgentId(), petrov);
}

// Null before start() has created Form1.
ReportsMenu* ReportsTest::menu() const {
    return Form1 ? Form1->findChild<ReportsMenu*>() : nullptr;
}

// Only a visible preview counts, so a preview that has been hidden makes this return null.
ReportPreview* ReportsTest::openPreview() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* preview = qobject_cast<ReportPreview*>(w); preview && preview->isVisible())
            return preview;
    }
    return nullptr;
}

void ReportsTest::answerSaveDialog(const QString& name) {
    // A relative name is joined to folder by plain concatenation, so "акт.pdf" becomes folder +
    // "акт.pdf". An absolute path is used unchanged, and an empty name stays empty, which means
    // cancel.
    const QString path = name.isEmpty() || QFileInfo(name).isAbsolute() ? name : folder + name;
    // This must be called before the click that opens the dialog. The zero timer fires inside the
    // modal dialog's event loop once the dialog is shown. Each call answers exactly one dialog,
    // and if none is showing when the timer fires, the test fails.
    QTimer::singleShot(0, [this, path] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            // Save dialogs are recognised by their object name, so any other file dialog is
            // skipped.
            if (!dialog || !dialog->isVisible() ||
                dialog->objectName() != QLatin1String(ReportFile::kDialogName))
                continue;
            // The first selected file is recorded before selectFile changes it, so proposedName
            // holds the name the program offered, or an empty string if none was offered.
            proposedName = dialog->selectedFiles().value(0);
            if (path.isEmpty()) {
                dialog->reject();
            } else {
                dialog->selectFile(path);
                static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, as its Save button calls it
                if (dialog->isVisible()) { // the dialog did not take the name: no test may hang on it
                    ADD_FAILURE() << "the save dialog did not take " << path.toStdString();
                    dialog->reject();
                }
            }
            return;
        }
        ADD_FAILURE() << "no save dialog is open";
    });
}

// The five table files are read whole. Two maps compare equal only if every file has exactly the
// same bytes.
QMap<QString, QByteArray> ReportsTest::tableBytes() const {
    QMap<QString, QByteArray> out;
    for (const char* name : {"realizators.db", "tovar.db", "oper.db", "kassa.db", "info.db"})
        out.insert(QLatin1String(name), readFile(QLatin1String(name)));
    return out;
}

bool ReportsTest::undoSnapshotExists() const {
    return QFileInfo::exists(path(QStringLiteral("backup/undo")));
}

QVector<QStringList> ReportsTest::readCsv(const QString& file) const {
    // The sqlite3 tool reads RFC 4180 fields (quotes, doubled quotes) and skips the byte-order mark;
    // the header row names the columns, the rows come back as JSON.
    const QByteArray output =
        runTool(QStringLiteral("sqlite3"),
                {QStringLiteral(":memory:"), QStringLiteral(".mode csv"), QStringLiteral(".separator ;"),
                 QStringLiteral(".import '%1' t").arg(path(file)), QStringLiteral(".mode list"),
                 QStringLiteral("SELECT group_concat(name, ';') FROM pragma_table_info('t');"),
                 QStringLiteral(".mode json"), QStringLiteral("SELECT * FROM t;")});
    // One line with the column names, then the rows as a JSON array (nothing when there are none).
    const int newline = output.indexOf('\n');
    // Row 0 is the header. When the tool fails and returns nothing, indexOf gives -1, left(-1)
    // gives the whole empty output, and the result is a single row holding one empty string.
    QVector<QStringList> out;
    out.append(QString::fromUtf8(output.left(newline)).split(QLatin1Char(';')));
    // If there are no data rows, nothing follows the newline and fromJson yields an empty array,
    // so only the header row comes back.
    const QJsonArray rows = QJsonDocument::fromJson(output.mid(newline + 1)).array();
    for (const QJsonValue& row : rows) {
        QStringList cells;
        // Cells are taken by header name, so they follow the header's order. A key missing from a
        // row gives an empty cell.
        for (const QString& column : out.first())
            cells.append(row.toObject().value(column).toString());
        out.append(cells);
    }
    return out;
}

QString ReportsTest::pdfText(const QString& file) const {
    // The "-" argument makes pdftotext write to standard output, and -layout keeps the columns on
    // their lines.
    return QString::fromUtf8(
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path(file), QStringLiteral("-")}));
}

QString ReportsTest::pdfPageText(const QString& file, int page) const {
    const QString number = QString::number(page);
    // Passing the same number to -f and -l limits extraction to that one page.
    return QString::fromUtf8(runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"),
                                                                  number, QStringLiteral("-l"), number, path(file),
                                                                  QStringLiteral("-")}));
}

int ReportsTest::pdfPageCount(const QString& file) const {
    const QString info = QString::fromUtf8(runTool(QStringLiteral("pdfinfo"), {path(file)}));
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    // Gives 0 when no "Pages:" line is found, including when pdfinfo failed and printed nothing.
    return pages.match(info).captured(1).toInt();
}

QImage ReportsTest::pdfFirstPage(const QString& file, const QString& keepAs) const {
    // Pages are numbered from 1.
    return pdfPage(file, 1, keepAs);
}

QImage ReportsTest::pdfPage(const QString& file, int number, const QString& keepAs) const {
    const QString stem = path(QStringLiteral("page"));
    // With -singlefile, pdftoppm writes stem + ".png" without a page-number suffix. Every call
    // reuses the same "page" stem in the program folder and overwrites the previous image. If the
    // tool fails, the QImage below is null.
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"),
             QString::number(number), QStringLiteral("-l"), QString::number(number), QStringLiteral("-singlefile"),
             path(file), stem});
    QImage page(stem + QStringLiteral(".png"));
    if (!keepAs.isEmpty()) {
        const QString kept = QStringLiteral(ZELMAR_REPORT_OUTPUT_DIR "/") + keepAs;
        // QFile::copy does not overwrite an existing file, so the earlier copy is removed first.
        QFile::remove(kept);
        QFile::copy(stem + QStringLiteral(".png"), kept);
    }
    return page;
}
