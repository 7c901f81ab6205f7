// A ledger of two agents with every kind of journal row and cash entry around a period of November
// 2026 (rows on both end dates and on the days just outside), the program started on it, and the
// helpers the report tests share: the report windows and the print preview, answering the save
// dialog, the table files' bytes (to show that a report changed nothing), a CSV file read back by the
// sqlite3 tool's CSV reader and a PDF file's text and first page through poppler.
#pragma once

#include "tests/app/MainWindowFixture.h"

#include <QDate>
#include <QImage>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class ReportPreview;
class ReportsMenu;

class ReportsTest : public MainWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the ledger of two agents; `petrov` and `sidorov` hold their ids.
    void writeLedger();
    void journal(int agent, const QDate& date, const QString& time, const QString& kind, const QString& who,
                 const QString& article = QString(), const QString& price = QString(),
                 const QString& count = QString(), const QString& sum = QString());
    void cash(int agent, const QDate& date, const QString& amount, const QString& salary);
    static QString date(const QDate& day);

    // Starts the program on the ledger with Петров the current agent.
    void startProgram();
    ReportsMenu* menu() const;
    // The print preview that is open, or null.
    static ReportPreview* openPreview();

    // Answers the next save dialog with `name` (in the program folder unless absolute); an empty
    // name cancels it. The name the dialog proposed is kept in `proposedName`.
    void answerSaveDialog(const QString& name);

    // Every table file's bytes, and whether the undo snapshot folder exists.
    QMap<QString, QByteArray> tableBytes() const;
    bool undoSnapshotExists() const;

    // The rows of a CSV file as read by the sqlite3 tool (semicolon separator), header row first.
    QVector<QStringList> readCsv(const QString& file) const;
    // The text of a PDF file (pdftotext) and its first page as an image (pdftoppm).
    QString pdfText(const QString& file) const;
    QImage pdfFirstPage(const QString& file, const QString& keepAs) const;
    // One page (from 1) of a PDF file: its text and its image, kept in the build folder as `keepAs`.
    QString pdfPageText(const QString& file, int page) const;
    QImage pdfPage(const QString& file, int page, const QString& keepAs) const;
    int pdfPageCount(const QString& file) const;

    int petrov = 0;
    int sidorov = 0;
    const QDate from{2026, 11, 1};
    const QDate to{2026, 11, 30};
    QString proposedName;
};

// Runs a program and gives its standard output; fails the test when it does not end well.
QByteArray runTool(const QString& program, const QStringList& arguments);
