/*
 * Writes batch files and starts them. write encodes each line as Windows-1251, ends it with CR LF
 * and replaces the file through WholeFile, throwing BatchFileError with the reason. start writes
 * the file first, then launches the interpreter in the program folder.
 */
#include "store/BatchFile.h"

#include "platform/Shell.h"
#include "platform/WholeFile.h"

#include <QStringEncoder>

void BatchFile::write(const QString& path, const QStringList& lines) {
    QStringEncoder encoder("windows-1251");
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += QByteArray(encoder(line));
        bytes += "\r\n";
    }
    const QString failure = WholeFile::write(path, bytes);
    if (!failure.isEmpty())
        throw BatchFileError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, failure).toStdString());
}

int BatchFile::start(const QString& programFolder, const QString& name, const QStringList& lines, int errorOutput) {
    const QString path = programFolder + name;
    write(path, lines);
    // The interpreter runs in the program folder, so the batch file is named relative to it.
    const pid_t pid = Shell::startBatch(programFolder, name, errorOutput);
    // A process id of zero or below counts as a failed start, with the interpreter's full path in
    // the message.
    if (pid <= 0)
        throw BatchFileError(
            QStringLiteral("Не удалось запустить интерпретатор команд %1").arg(programFolder + Shell::interpreterName()).toStdString());
    return pid;
}
