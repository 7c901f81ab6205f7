// Saving a report into a file the user names: a save dialog that proposes a name in the program
// folder, a question before an existing file is replaced, and a file written whole or not at all
// (an existing file stays as it was when the writing fails). Every failure is told in a box that
// says which file and why; nothing is changed then.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

class ReportPages;
class QWidget;

class ReportFile {
public:
    // "<who>_<what>_<date>.<suffix>", the date in the regional short date pattern, such as
    // Петров_журнал_12.12.2026.csv; blanks and characters a file name cannot hold become "_".
    static QString proposedName(const QString& who, const QString& what, const QDate& day,
                                const QString& suffix);
    // The same for a period: "<who>_<what>_<from>-<to>.<suffix>", such as
    // Петров_акт_сверки_01.12.2026-10.12.2026.pdf; an invalid `from` stands for the whole period
    // ("Петров_накладная_весь_период_по_10.12.2026.pdf").
    static QString proposedName(const QString& who, const QString& what, const QDate& from, const QDate& to,
                                const QString& suffix);

    // The path the user chose in the save dialog, proposing `name` in the program folder; an
    // existing file is chosen only after Yes to the question. Empty when the user gave up.
    static QString choosePath(QWidget* parent, const QString& name, const QString& filter);

    // Writes the bytes; false after a box that says why.
    static bool writeBytes(const QString& path, const QByteArray& bytes);
    // Writes the document as a PDF file of A4 pages; false after a box that says why.
    static bool writePdf(const QString& path, const ReportPages& pages, const QString& title);

    // Choose, write and tell where it went; false when nothing was written.
    static bool saveCsv(QWidget* parent, const QString& name, const QByteArray& bytes);
    static bool savePdf(QWidget* parent, const QString& name, const ReportPages& pages,
                        const QString& title);

    static constexpr const char* kDialogName = "ReportSaveDialog";

private:
    // Blanks and characters a file name cannot hold become "_".
    static QString fileNameOf(const QString& who, const QString& what, const QString& when,
                              const QString& suffix);
};
