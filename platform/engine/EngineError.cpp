/*
 * Builds the statement layer's error from a message, or from a SQLite result code, naming the
 * damaged table file when the code marks corruption and the file is known.
 */
#include "platform/engine/EngineError.h"

#include <sqlite3.h>

EngineError::EngineError(const QString& message) : std::runtime_error(message.toStdString()) {}

QString EngineError::message() const { return QString::fromUtf8(what()); }

EngineError EngineError::fromSqlite(int code, const QString& sqliteMessage, const QString& context,
                                    const QString& tableFile) {
    // Extended result codes keep the primary code in the low byte, so any variant of a corrupt or
    // not-a-database code is caught here.
    const int primary = code & 0xff;
    if ((primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) && !tableFile.isEmpty())
        return EngineError(QStringLiteral("Файл таблицы %1 поврежден (%2): %3").arg(tableFile, sqliteMessage, context));
    return EngineError(QStringLiteral("%1: %2").arg(context, sqliteMessage));
}
