/*
 * Turns WholeFile::write's reason text into a success flag, handing the reason out when asked.
 */
#include "installer/FileWriter.h"

#include "platform/WholeFile.h"

bool FileWriter::write(const QString& path, QByteArrayView bytes, bool executable, QString* failure) {
    const QString reason = WholeFile::write(path, bytes.toByteArray(), executable);
    if (failure)
        *failure = reason;
    return reason.isEmpty();
}
