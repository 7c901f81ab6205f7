// Starting programs: detached (own session, no terminal, standard streams on /dev/null) in a given
// working folder, with an argument vector that is never split again; and whether a process still
// runs. Stands in for starting a program or batch file hidden without waiting.
#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

class Shell {
public:
    // The process id, or -1 when the program could not be started. The program's standard error goes
    // to `errorOutput` when that is a descriptor (>= 0), so a caller can read what it reports.
    static pid_t startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                               int errorOutput = -1);
    // Starts the command interpreter of the program folder on a batch file; the working folder is
    // the program folder.
    static pid_t startBatch(const QString& programFolder, const QString& batchFile, int errorOutput = -1);
    // True while the process exists and has not ended. Every program started here that has ended is
    // reaped here (and at the next start), so none is left a zombie.
    static bool isRunning(pid_t pid);
    // Ends the process at once; a program started here is reaped.
    static void stop(pid_t pid);
    // The caller waits for this child itself (to read its exit status): it is no longer reaped here.
    static void leaveToCaller(pid_t pid);
    // The interpreter's file name in the program folder.
    static QString interpreterName() { return QStringLiteral("cmd.exe"); }
};
