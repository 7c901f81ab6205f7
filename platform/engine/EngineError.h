// The error the statement layer raises: a refused statement or literal, a missing or foreign table
// file, or a failure of SQLite itself. Its text says what was wrong and is meant for the user.
#pragma once

#include <QString>

#include <stdexcept>

class EngineError : public std::runtime_error {
public:
    explicit EngineError(const QString& message);
    QString message() const;

    // An error SQLite reported while working on `context` (a statement, a step of opening). When the
    // code says a file is damaged ("database disk image is malformed", "file is not a database") and
    // the table file is known, the message names that file, so the user knows which one to put back.
    static EngineError fromSqlite(int code, const QString& sqliteMessage, const QString& context,
                                  const QString& tableFile);
};
