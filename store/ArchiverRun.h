// The start-up backup's archiver at work: backup.bat under the command interpreter, which runs the
// archiver (and runs it again while no archive exists). The interpreter is started in a process group
// of its own, and the archiver it starts belongs to that group, so the run is followed through the
// group itself: it is working while one of its processes uses the processor or reads and writes; it
// has failed as soon as the archiver or the interpreter reports an error on standard error, which
// comes back to this program through a pipe; it has ended when the interpreter has ended. Stopping the
// run ends every process of the group and waits until none is left, so no file of the run changes
// afterwards.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

class ArchiverRun {
public:
    enum class Outcome {
        Ended,  // the interpreter ended without an error report
        Failed, // an error was reported (the run may still be alive: stop it)
        Stalled // alive, but none of its processes did anything for the stall limit
    };

    // Writes the batch file into the program folder and starts it. BatchFileError when it cannot.
    ArchiverRun(const QString& programFolder, const QString& batchName, const QStringList& lines);
    // Stops what is still running.
    ~ArchiverRun();
    ArchiverRun(const ArchiverRun&) = delete;
    ArchiverRun& operator=(const ArchiverRun&) = delete;

    // Waits while the run is alive and working, letting window messages run meanwhile.
    Outcome wait(int stallLimitMs);
    // Ends every process of the run and waits until all of them are gone.
    void stop();
    // What the interpreter and the archiver reported on standard error, warnings aside.
    QString errors() const;
    // The interpreter's exit status once it has ended (-1 before, or when it was stopped).
    int exitStatus() const { return status; }

private:
    struct Activity;
    void readErrors();
    bool hasFailure() const;
    bool interpreterEnded();
    Activity activity() const;

    pid_t interpreter = -1;
    int errorPipe = -1;
    QByteArray reported;
    int status = -1;
    bool reaped = false;
};
