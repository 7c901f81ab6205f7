/*
 * Runs the program's own statements directly against SQLite through one connection to
 * realizators.db, with the other table files attached. bound passes a statement through the lexer,
 * parser and translator. It caches the translation per statement text and the prepared statement
 * per SQL text, then binds the literals. read and change step a statement to completion; close
 * finalizes everything, and a later call reconnects.
 */
#include "bench/RawLedger.h"

#include "platform/RegionalSettings.h"
#include "platform/engine/Catalogue.h"
#include "platform/engine/Collations.h"
#include "platform/engine/ExactSum.h"
#include "platform/engine/Lexer.h"
#include "platform/engine/Parser.h"
#include "platform/engine/Translator.h"

#include <QDir>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(sqlite3* db, const QString& what) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(what), sqlite3_errmsg(db));
    std::exit(1);
}

} // namespace

RawLedger::RawLedger(const QString& f) : folder(f) {}

RawLedger::~RawLedger() { close(); }

void RawLedger::close() {
    // Bound entries only point into prepared, so both caches are dropped together before the
    // connection closes.
    for (sqlite3_stmt* statement : prepared)
        sqlite3_finalize(statement);
    prepared.clear();
    statements.clear();
    if (db)
        sqlite3_close(db);
    db = nullptr;
}

void RawLedger::exec(const char* sql) {
    if (!db)
        connect();
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(db, QString::fromLatin1(sql));
}

void RawLedger::connect() {
    const QDir dir(folder);
    // The file is opened read-write without creating it, so it must already exist.
    if (sqlite3_open_v2(dir.filePath(QStringLiteral("realizators.db")).toUtf8().constData(), &db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        fail(db, folder);
    // Collations and the SUM are registered before any statement is prepared, since translated SQL
    // can use them.
    Collations::registerOn(db);
    // The statements the program runs add amounts with its own exact SUM.
    ExactSum::registerOn(db);
    for (const TableDef& table : Catalogue::tables()) {
        if (table.schema == QLatin1String("main"))
            continue;
        const QString attach = QStringLiteral("ATTACH '%1' AS \"%2\"").arg(dir.filePath(table.fileName), table.schema);
        if (sqlite3_exec(db, attach.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(db, attach);
    }
}

sqlite3_stmt* RawLedger::bound(const QString& statement) {
    if (!db)
        connect();
    auto found = statements.find(statement);
    // On first sight of this exact text, the literals are collected in token order, the order by
    // which translation.parameters and literalFields are indexed.
    if (found == statements.end()) {
        QString shape;
        const QVector<Token> tokens = Lexer::split(statement, &shape);
        QStringList literals;
        for (const Token& token : tokens) {
            if (token.kind == Token::Kind::Literal)
                literals << token.text;
        }
        const Translation translation = Translator::translate(Parser::parse(tokens, statement), literals);
        Bound b;
        // Keyed by translated SQL, so statements that differ only in literal values share one
        // prepared statement.
        sqlite3_stmt*& s = prepared[translation.sql];
        if (!s) {
            const QByteArray sql = translation.sql.toUtf8();
            if (sqlite3_prepare_v3(db, sql.constData(), sql.size(), SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
                fail(db, translation.sql);
        }
        b.statement = s;
        for (int i = 0; i < literals.size(); ++i) {
            // A 0 means this literal got no parameter, so nothing is bound for it.
            if (translation.parameters[i] == 0)
                continue;
            b.parameters << translation.parameters[i];
            // Kind 0 binds a double and kind 1 binds text; numbers and texts take a slot for every
            // parameter, so the four lists stay aligned by index.
            switch (translation.literalFields[i]->type) {
            case FieldType::Number:
            case FieldType::Autoinc:
                b.kinds << 0;
                b.numbers << literals[i].toDouble();
                b.texts << QByteArray();
                break;
            case FieldType::Date:
                b.kinds << 1;
                b.numbers << 0;
                // Date literals are read in the regional format and bound as ISO text.
                b.texts << RegionalSettings::parseDate(literals[i]).toString(Qt::ISODate).toLatin1();
                break;
            case FieldType::Alpha:
            case FieldType::Time:
                b.kinds << 1;
                b.numbers << 0;
                b.texts << literals[i].toUtf8();
                break;
            }
        }
        found = statements.insert(statement, b);
    }
    const Bound& b = *found;
    sqlite3_stmt* s = b.statement;
    // The shared statement may still hold another statement's state, so it is reset and its
    // bindings cleared first.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    for (int i = 0; i < b.parameters.size(); ++i) {
        if (b.kinds[i] == 0)
            sqlite3_bind_double(s, b.parameters[i], b.numbers[i]);
        else
            sqlite3_bind_text(s, b.parameters[i], b.texts[i].constData(), b.texts[i].size(), SQLITE_STATIC);
    }
    return s;
}

int RawLedger::read(const QString& statement) {
    sqlite3_stmt* s = bound(statement);
    const int columns = sqlite3_column_count(s);
    int rows = 0;
    size_t touched = 0;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            // A text column adds its byte count plus its first byte, and any other column adds 1
            // if nonzero, so every value is fetched. The volatile store keeps the sum from being
            // dropped.
            if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                touched += size_t(sqlite3_column_bytes(s, c)) + size_t(*sqlite3_column_text(s, c));
            else
                touched += size_t(sqlite3_column_double(s, c) != 0);
        }
        ++rows;
    }
    if (rc != SQLITE_DONE)
        fail(db, statement);
    sqlite3_reset(s);
    volatile size_t sink = touched;
    (void)sink;
    // Returns the row count; a step that ends in anything but DONE ends the process.
    return rows;
}

void RawLedger::change(const QString& statement) {
    sqlite3_stmt* s = bound(statement);
    // The statement must finish in one step, which a statement that returns no rows does.
    if (sqlite3_step(s) != SQLITE_DONE)
        fail(db, statement);
    sqlite3_reset(s);
}

QStringList RefreshReads(const QString& id) {
    // The id is placed as text between double quotes in each statement that filters by agent.
    return {QStringLiteral("SELECT * FROM tovar"),
            QStringLiteral("SELECT * FROM realizators ORDER BY r_fam"),
            QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\" ORDER BY r_fam").arg(id),
            QStringLiteral("SELECT DISTINCT t_name, t_price FROM tovar ORDER BY t_name"),
            QStringLiteral("SELECT DISTINCT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(id),
            QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(id),
            QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\" ORDER BY o_date DESC, o_time DESC").arg(id)};
}

QStringList AgentChangeReads(const QString& id) {
    return {QStringLiteral("SELECT * FROM realizators WHERE r_id=\"%1\"").arg(id),
            QStringLiteral("SELECT * FROM tovar WHERE r_id=\"%1\" ORDER BY t_name").arg(id),
            QStringLiteral("SELECT * FROM oper WHERE r_id=\"%1\" ORDER BY o_date DESC, o_time DESC").arg(id)};
}
