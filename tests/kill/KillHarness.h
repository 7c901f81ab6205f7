// Runs a real operation of the ledger (kill_driver) under the kill library, ends every process of the
// run at the N-th file-changing call, starts the program again (the real start-up with its repair)
// and judges the folder: the five tables present and whole, the ledger in the state before the
// operation or after it and never in a mix, the archiver present, every archive readable.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

#include <memory>

class KillHarness {
public:
    struct Event {
        long number = 0;
        QString program; // the process that made the call: Zelmar's driver, cmd.exe, bcp.dll
        QString kind;    // open, write, truncate, rename, link, unlink, rmdir, mkdir
        QString path;
    };
    // An operation run to its end once, with every counted call traced.
    struct Trace {
        QString operation;
        QVector<Event> events;
        QString before; // the ledger when the operation began
        QString after;  // the ledger after it, and after a start that followed it
        // The undo puts the snapshot back, then writes today's history row again: cut off in between,
        // the ledger is the snapshot's state, whole, with the day's row as it was then.
        QString snapshot;
        // The settings file before and after the operation: after a cut it must be one of the two,
        // byte for byte, with no temporary file of its write left beside it.
        QByteArray settingsBefore;
        QByteArray settingsAfter;
        // The goods operations write the day's history with the goods: after any cut, the history's
        // newest day holds the value of all goods lines.
        bool checksHistory = false;
    };
    struct Outcome {
        bool killed = false;
        QString killedAt;           // "<program> <kind>" of the call that was not made
        bool repaired = false;      // the start after it told of a repair
        bool restartKilled = false; // the repairing start was cut as well
        QString problem;            // empty: nothing lost
    };
    enum class Mode { All, One };

    KillHarness();
    ~KillHarness();
    // Empty when the base folders could be laid down; else what went wrong.
    QString prepare();

    static QStringList operations() { return {"start", "addgoods", "undo", "restore", "recount", "return", "copy"}; }
    Trace trace(const QString& operation);
    // One run of `operation` killed at call `killAt` (everything, or only the process making it).
    // With `restartKillAt`, the start that repairs is itself cut at that call of its own, and the
    // program is started once more.
    Outcome run(const Trace& trace, long killAt, Mode mode, long restartKillAt = 0);

    // The calls a quick sweep kills at: every call that is not a write, and the first and last write of
    // each file; then at most `limit` of them, evenly spread, keeping at least one of every kind of call
    // of every program.
    static QVector<long> sweepPoints(const Trace& trace, int limit);

private:
    struct Driven {
        bool finished = false;
        bool killed = false;
        QString killedAt;
        QString messages;
    };
    Driven drive(const QString& folder, const QString& operation, long killAt, Mode mode,
                 const QString& traceFile, const QString& beforeFile, bool preload);
    QString freshFolder(const QString& operation);
    QString prepareCopy();
    static QString copyArchiveName(const QDate& day);
    QString judge(const QString& folder, const Trace& trace);

    std::unique_ptr<QTemporaryDir> work;
    QString baseWithArchive;    // today's archive made: the start makes none
    QString baseWithoutArchive; // the start makes today's archive
    // As baseWithoutArchive, with yesterday's archive too and the second folder "stick" set for
    // copies: the start makes today's archive and copies both.
    QString baseWithCopy;
    int serial = 0;
};
