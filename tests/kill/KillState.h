// What the kill tests look at in a program folder after a run was cut off and the program started
// again: the five tables whole, the ledger's state as text, the archiver in place, every archive
// readable under its final name.
#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

class KillState {
public:
    // The rows of the five tables as text, table by table in file order; the journal's time of day is
    // left out, so two runs of one operation on one day give one state. Empty, with `problem` set,
    // when a table is missing or fails PRAGMA integrity_check.
    static QString ledger(const QString& folder, QString* problem);
    // Empty when the newest day of the total-goods history holds the value of all goods lines, as
    // after every goods operation; else what disagrees.
    static QString historyProblem(const QString& folder);
    // The problems of the folder besides the tables: the archiver missing, an archive that does not
    // open with the program's password (each is extracted into a scratch folder by the archiver).
    // The second folder for copies, "stick", is held to the same rule as the backup folder.
    static QStringList files(const QString& folder);
    // Every file of `folder` under an archive's name extracts the five tables with the password.
    static QStringList archiveProblems(const QString& archiver, const QDir& folder);
};
