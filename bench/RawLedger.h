// The floor of the statement layer: the five table files opened with the SQLite C API alone, the
// ledger's statements run as the SQL they translate to, each prepared once and then reset, bound,
// stepped and every column of every row read as SQLite gives it, with no conversion and no copy.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QVector>
#include <QStringList>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

class RawLedger {
public:
    explicit RawLedger(const QString& folder);
    ~RawLedger();
    RawLedger(const RawLedger&) = delete;
    RawLedger& operator=(const RawLedger&) = delete;

    // Runs a SELECT of the ledger's statement forms; returns the rows read.
    int read(const QString& statement);
    // Runs an INSERT, UPDATE or DELETE.
    void change(const QString& statement);
    void exec(const char* sql);
    void close();

private:
    // A statement's SQL and its literals as SQLite takes them, worked out once per statement text so
    // that the floor pays for none of the statement layer's own work.
    struct Bound {
        sqlite3_stmt* statement = nullptr;
        QVector<int> parameters;
        QVector<int> kinds; // 0 number, 1 text
        QVector<double> numbers;
        QVector<QByteArray> texts;
    };
    sqlite3_stmt* bound(const QString& statement);
    void connect();

    QString folder;
    sqlite3* db = nullptr;
    QHash<QString, sqlite3_stmt*> prepared;
    QHash<QString, Bound> statements;
};

// The reads of the main window's refresh for the agent at `position` of the list ordered by name,
// and of its change of agent, as the ledger's statements.
QStringList RefreshReads(const QString& agentId);
QStringList AgentChangeReads(const QString& agentId);
