/*
 * Keeps one temporary folder per process and writes each fuzz input into it as a named file;
 * failing to create the folder or to write the whole input aborts the run.
 */
#include "fuzz/FuzzFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

QString FuzzFolder::path() {
    static QTemporaryDir folder;
    if (!folder.isValid())
        std::abort();
    return folder.path() + QLatin1Char('/');
}

QString FuzzFolder::write(const QString& name, const uint8_t* data, size_t size) {
    const QString file = path() + name;
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    return file;
}
