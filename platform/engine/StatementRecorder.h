// Keeps the statements an engine is given, in order and exactly as written, while the recorder lives:
// a window's statements can then be compared with the text it is meant to write. Nothing of the
// program records; tests do.
#pragma once

#include <QString>
#include <QStringList>

class Engine;

class StatementRecorder {
public:
    // Starts recording the statements given to `engine`; one recorder per engine at a time.
    explicit StatementRecorder(Engine& engine);
    ~StatementRecorder();
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    // Every statement, reads and changes, refused ones included.
    const QStringList& statements() const { return recorded; }
    // The INSERT, UPDATE and DELETE statements only.
    QStringList changes() const;
    void clear() { recorded.clear(); }

    // Called by the engine for each statement it is given.
    void record(const QString& statement) { recorded.append(statement); }

private:
    Engine& engine;
    QStringList recorded;
};
