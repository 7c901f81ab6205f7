#include "store/BatchFile.h"

#include "platform/Shell.h"

#include <QFile>
#include <QStringEncoder>

#include <cerrno>
#include <cstdio>
#include <cstring>

void BatchFile::write(const QString& path, const QStringList& lines) {
    QStringEncoder encoder("windows-1251");
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += QByteArray(encoder(line));
        bytes += "\r\n";
    }
    // The interpreter reads the file as soon as it is written, from the page cache: flushing it to the
    // disk first would only add a wait. The tables' own durability does not depend on it.
    const QString failure = replace(path, bytes);
    if (!failure.isEmpty())
        throw BatchFileError(QStringLiteral("Не удалось записать файл %1: %2").arg(path, failure).toStdString());
}

QString BatchFile::replace(const QString& path, const QByteArray& bytes) {
    const QString fresh = path + QStringLiteral(".new");
    QFile file(fresh);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return file.errorString();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const QString writeError = file.errorString();
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        const QString reason = written ? file.errorString() : writeError;
        QFile::remove(fresh);
        return reason;
    }
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(fresh);
        return reason;
    }
    return QString();
}

int BatchFile::start(const QString& programFolder, const QString& name, const QStringList& lines, int errorOutput) {
    const QString path = programFolder + name;
    write(path, lines);
    // The interpreter runs in the program folder, so the batch file is named relative to it.
    const pid_t pid = Shell::startBatch(programFolder, name, errorOutput);
    if (pid <= 0)
        throw BatchFileError(
            QStringLiteral("Не удалось запустить интерпретатор команд %1").arg(programFolder + Shell::interpreterName()).toStdString());
    return pid;
}
