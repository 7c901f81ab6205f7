// The batch files the program writes for the command interpreter: text lines in Windows-1251, each
// ended by CR LF. The interpreter runs in the program folder and the lines name files relative to it:
// a folder whose name Windows-1251 cannot spell (a home folder "/home/josé") is never misnamed.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

class BatchFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BatchFile {
public:
    // Replaces the file whole (WholeFile); BatchFileError with the system's reason when it cannot be
    // written whole, the old file left as it was.
    static void write(const QString& path, const QStringList& lines);
    // Writes the batch file and starts it through the command interpreter of the program folder,
    // without waiting; returns the interpreter's process id. BatchFileError when it cannot start.
    // The interpreter's standard error (and that of the programs it runs) goes to `errorOutput` when
    // that is a descriptor.
    static int start(const QString& programFolder, const QString& name, const QStringList& lines, int errorOutput = -1);
};
