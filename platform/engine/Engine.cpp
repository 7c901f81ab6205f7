/*
 * Runs the ledger's statements on SQLite with the five table files in one connection: the first
 * file opened as main, the others attached under their schema names. Each text is lexed into a
 * shape and literals; compiled forms are cached by shape and by whole text, prepared once, bound
 * from the literals with per-field checks, and run. The connection opens on demand and closes
 * after each statement unless openTables holds it or a transaction is open. A listener hears each
 * commit and each change made outside a transaction.
 */
#include "platform/engine/Engine.h"

#include "platform/FileNames.h"
#include "platform/NumberText.h"
#include "platform/RegionalSettings.h"
#include "platform/engine/Collations.h"
#include "platform/engine/EngineError.h"
#include "platform/engine/ExactSum.h"
#include "platform/engine/Lexer.h"
#include "platform/engine/Parser.h"
#include "platform/engine/StatementRecorder.h"

#include <QFileInfo>

#include <sqlite3.h>

#include <cmath>
#include <vector>

namespace {

// A generous bound: the program writes a few dozen statement shapes.
constexpr int kCacheLimit = 512;
// Texts differ by their values too: enough for the reads of a few windows, over every agent.
constexpr int kKnownTextLimit = 2048;

QString literalContext(const QString& literal, const FieldDef& field) {
    return QStringLiteral("«%1» (поле %2)").arg(literal, field.name);
}

} // namespace

Engine::Engine(const QString& folder) : tableFolder(folder) {}

// The destructor must not throw, so a failing rollback is swallowed before the connection is
// closed.
Engine::~Engine() {
    if (transaction) {
        try {
            rollback();
        } catch (const EngineError&) {
        }
    }
    disconnect();
}

QString Engine::tablePath(const TableDef& table) const { return FileNames::resolve(tableFolder, table.fileName); }

void Engine::openTables() {
    connect();
    // held is set only after connect succeeds, so a failed open leaves the engine unheld.
    held = true;
}

void Engine::closeTables() {
    // Closing now would discard the open transaction's work, so it is refused until commit or
    // rollback.
    if (transaction)
        throw EngineError(QStringLiteral("Таблицы нельзя закрыть во время незавершенной операции"));
    held = false;
    disconnect();
}

void Engine::connect() {
    // An open connection is reused, so run and begin can call this every time.
    if (db)
        return;
    QStringList paths;
    for (const TableDef& table : Catalogue::tables()) {
        const QString path = tablePath(table);
        // Every file is checked before anything is opened, so a missing one is named in the error
        // instead of surfacing as a failed attach.
        if (!QFileInfo(path).isFile())
            throw EngineError(QStringLiteral("Нет файла таблицы %1: %2").arg(table.name, path));
        paths << path;
    }
    // Open without SQLITE_OPEN_CREATE: a table file is never created by the program.
    const int rc = sqlite3_open_v2(paths.front().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can leave a handle even when it fails, and that handle must still be
        // closed; a null handle means allocation failed.
        const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("нет памяти");
        sqlite3_close_v2(db);
        db = nullptr;
        throw EngineError(QStringLiteral("Не удалось открыть %1: %2").arg(paths.front(), message));
    }
    try {
        // Waits up to five seconds for a lock held elsewhere before a statement reports busy.
        sqlite3_busy_timeout(db, 5000);
        if (Collations::registerOn(db) != SQLITE_OK || ExactSum::registerOn(db) != SQLITE_OK)
            failWithSqlite(QStringLiteral("Регистрация сравнения текста и суммы"));
        const QVector<TableDef>& tables = Catalogue::tables();
        // SQLite reads a file's schema lazily, at the next statement that needs it: a damaged first
        // file would surface at the next ATTACH and be blamed on the file being attached.
        readSchema(tables.front());
        for (int i = 1; i < tables.size(); ++i) {
            sqlite3_stmt* attach = nullptr;
            // The schema name is spliced into the text because ATTACH takes a name, not a
            // parameter; the path is bound.
            const QByteArray sql = "ATTACH DATABASE ?1 AS \"" + tables[i].schema.toUtf8() + "\"";
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &attach, nullptr) != SQLITE_OK)
                failWithSqlite(QStringLiteral("Подключение %1").arg(paths[i]), &tables[i]);
            const QByteArray path = paths[i].toUtf8();
            sqlite3_bind_text(attach, 1, path.constData(), path.size(), SQLITE_TRANSIENT);
            const int step = sqlite3_step(attach);
            sqlite3_finalize(attach);
            if (step != SQLITE_DONE)
                failWithSqlite(QStringLiteral("Подключение %1").arg(paths[i]), &tables[i]);
            readSchema(tables[i]);
        }
        // A file once switched to WAL would keep companion files beside it; the ledger never wants that.
        exec("PRAGMA journal_mode=DELETE");
        // Runs last, once every file is attached, since it reads all five schemas.
        checkTables();
    } catch (...) {
        // Any failure closes the half-built connection, so the next connect starts again from
        // nothing.
        disconnect();
        throw;
    }
}

void Engine::readSchema(const TableDef& table) {
    // Counting sqlite_master rows forces SQLite to read and parse this file's schema now.
    const QByteArray sql = "SELECT count(*) FROM \"" + table.schema.toUtf8() + "\".sqlite_master";
    sqlite3_stmt* schema = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &schema, nullptr) != SQLITE_OK)
        failWithSqlite(QStringLiteral("Чтение схемы %1").arg(tablePath(table)), &table);
    const int step = sqlite3_step(schema);
    sqlite3_finalize(schema);
    if (step != SQLITE_ROW)
        failWithSqlite(QStringLiteral("Чтение схемы %1").arg(tablePath(table)), &table);
}

void Engine::checkTables() {
    for (const TableDef& table : Catalogue::tables()) {
        const QByteArray sql =
            "PRAGMA \"" + table.schema.toUtf8() + "\".table_info(\"" + table.name.toUtf8() + "\")";
        sqlite3_stmt* info = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &info, nullptr) != SQLITE_OK)
            failWithSqlite(QStringLiteral("Проверка таблицы %1").arg(table.name), &table);
        int count = 0;
        bool matches = true;
        int rc;
        while ((rc = sqlite3_step(info)) == SQLITE_ROW) {
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1)));
            // Columns must match the fields in order, letter case aside. Example: for fields A, B
            // and file columns A, C the check fails at position 1. An extra column fails here; a
            // missing one fails on the count.
            if (count >= table.fields.size() || name.compare(table.fields[count].name, Qt::CaseInsensitive) != 0)
                matches = false;
            ++count;
        }
        sqlite3_finalize(info);
        if (rc != SQLITE_DONE)
            failWithSqlite(QStringLiteral("Проверка таблицы %1").arg(table.name), &table);
        if (!matches || count != table.fields.size())
            throw EngineError(QStringLiteral("Файл %1 не содержит таблицу %2 с ее полями").arg(tablePath(table), table.name));
    }
}

void Engine::disconnect() {
    if (!db)
        return;
    // Prepared statements are finalized before the close. The compiled entries stay cached with a
    // null statement, so they are prepared again on the next connection.
    for (auto& compiled : cache) {
        sqlite3_finalize(compiled->prepared);
        compiled->prepared = nullptr;
    }
    sqlite3_close_v2(db);
    db = nullptr;
}

void Engine::disconnectUnlessHeld() {
    // The connection stays while openTables holds it or a transaction is open.
    if (!held && !transaction)
        disconnect();
}

void Engine::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        // Prefers sqlite3_exec's own message and falls back to the connection's last error.
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw EngineError(QStringLiteral("%1: %2").arg(QString::fromLatin1(sql), message));
    }
}

void Engine::failWithSqlite(const QString& context, const TableDef* table) {
    throw EngineError::fromSqlite(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)), context,
                                  table ? tablePath(*table) : QString());
}

void Engine::begin() {
    if (transaction)
        throw EngineError(QStringLiteral("Операция уже начата"));
    connect();
    // connect comes first, so a transaction begun on a closed engine opens the files.
    exec("BEGIN");
    transaction = true;
}

namespace {
// A function-local static holds the single listener shared by every engine.
std::function<void()>& commitListener() {
    static std::function<void()> listener;
    return listener;
}
void committed() {
    if (commitListener())
        commitListener()();
}
} // namespace

void Engine::setCommitListener(std::function<void()> listener) { commitListener() = std::move(listener); }

void Engine::commit() {
    if (!transaction)
        throw EngineError(QStringLiteral("Нет начатой операции"));
    try {
        exec("COMMIT");
    } catch (const EngineError&) {
        // After a failed COMMIT, rollback ends the transaction and closes an unheld connection
        // before the error goes on.
        rollback();
        throw;
    }
    transaction = false;
    disconnectUnlessHeld();
    committed();
}

void Engine::rollback() {
    if (!transaction)
        return;
    // Cleared before the ROLLBACK so that disconnectUnlessHeld below closes an unheld connection.
    transaction = false;
    // After an I/O error SQLite may already have rolled back; a second ROLLBACK only reports that.
    if (db && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    disconnectUnlessHeld();
}

Engine::Compiled& Engine::compile(const QString& text, QStringList* literals) {
    // Every statement is recorded, including those served from the caches.
    if (recorder)
        recorder->record(text);
    // An exact text seen before reuses its compiled form and literal list without lexing.
    const auto seen = known.constFind(text);
    if (seen != known.constEnd()) {
        *literals = seen->literals;
        return *seen->compiled;
    }
    QString shape;
    // Statements that differ only in literal values share a shape, and so share one compiled and
    // prepared form.
    const QVector<Token> tokens = Lexer::split(text, &shape);
    literals->clear();
    for (const Token& token : tokens) {
        if (token.kind == Token::Kind::Literal)
            literals->append(token.text);
    }
    auto found = cache.find(shape);
    if (found != cache.end()) {
        remember(text, *found, *literals);
        return **found;
    }

    auto compiled = std::make_shared<Compiled>();
    // The parser and translator run only for a new shape; the translation maps each literal to an
    // SQL parameter.
    compiled->statement = Parser::parse(tokens, text);
    compiled->translation = Translator::translate(compiled->statement, *literals);
    const Statement& s = compiled->statement;
    if (s.kind == Statement::Kind::Select) {
        // A sum query yields one Number column named after the sum; otherwise the columns follow
        // the statement's field indexes.
        if (s.sumField >= 0) {
            compiled->fields.push_back({s.sumName, FieldType::Number, 0, s.sumName, true});
        } else {
            for (int index : s.columns) {
                const FieldDef& f = s.table->fields[index];
                compiled->fields.push_back({f.name, f.type, f.width, f.name, true});
            }
        }
        for (const ResultField& field : compiled->fields)
            compiled->numeric.push_back(field.type == FieldType::Number || field.type == FieldType::Autoinc);
    }
    // At 512 shapes the cache is emptied whole, and the text map with it, since its entries point
    // into the cache.
    if (cache.size() >= kCacheLimit) {
        for (auto& old : cache)
            sqlite3_finalize(old->prepared);
        cache.clear();
        known.clear();
    }
    cache.insert(shape, compiled);
    remember(text, compiled, *literals);
    return *compiled;
}

void Engine::remember(const QString& text, const std::shared_ptr<Compiled>& compiled, const QStringList& literals) {
    // At 2048 texts the text map is emptied whole; the shape cache keeps the compiled forms.
    if (known.size() >= kKnownTextLimit)
        known.clear();
    known.insert(text, {compiled, literals});
}

void Engine::prepare(Compiled& compiled, const QString& statement) {
    // A statement already prepared on this connection is reused, with only its old bindings
    // cleared.
    if (compiled.prepared) {
        sqlite3_clear_bindings(compiled.prepared);
        return;
    }
    const QByteArray sql = compiled.translation.sql.toUtf8();
    // SQLITE_PREPARE_PERSISTENT tells SQLite the statement will be kept and run many times.
    if (sqlite3_prepare_v3(db, sql.constData(), sql.size(), SQLITE_PREPARE_PERSISTENT, &compiled.prepared, nullptr) !=
        SQLITE_OK)
        failWithSqlite(statement, compiled.statement.table);
}

void Engine::bind(Compiled& compiled, const QStringList& literals) {
    sqlite3_stmt* stmt = compiled.prepared;
    const Translation& t = compiled.translation;
    for (int i = 0; i < literals.size(); ++i) {
        // parameters[i] is the SQL parameter number of literal i; 0 means the literal takes no
        // parameter.
        const int parameter = t.parameters[i];
        const FieldDef& field = *t.literalFields[i];
        const QString& literal = literals[i];
        if (parameter == 0)
            continue;
        switch (field.type) {
        case FieldType::Alpha: {
            const QString fault = field.alphaFault(literal);
            if (!fault.isEmpty())
                throw EngineError(QStringLiteral("Значение %1 %2").arg(literalContext(literal, field), fault));
            // SQLITE_TRANSIENT makes SQLite copy the bytes, since utf8 is destroyed at the end of
            // this block.
            const QByteArray utf8 = literal.toUtf8();
            sqlite3_bind_text(stmt, parameter, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
            break;
        }
        case FieldType::Number:
        case FieldType::Autoinc: {
            double value = 0;
            if (!NumberText::read(literal, QLatin1Char('.'), &value))
                throw EngineError(QStringLiteral("Значение %1 не является числом с точкой").arg(literalContext(literal, field)));
            if (field.type == FieldType::Autoinc) {
                // An Autoinc value must be whole and within ±9e15, below 2^53, so the double holds
                // it exactly before conversion: "12" binds integer 12, "12.5" is refused.
                if (value != std::floor(value) || std::fabs(value) > 9.0e15)
                    throw EngineError(QStringLiteral("Значение %1 не является целым числом").arg(literalContext(literal, field)));
                sqlite3_bind_int64(stmt, parameter, static_cast<sqlite3_int64>(value));
            } else {
                sqlite3_bind_double(stmt, parameter, value);
            }
            break;
        }
        case FieldType::Date: {
            const QDate date = RegionalSettings::parseDate(literal);
            if (!date.isValid())
                throw EngineError(QStringLiteral("Значение %1 не является датой вида %2")
                                      .arg(literalContext(literal, field), RegionalSettings::shortDatePattern()));
            // Dates are stored as ISO "YYYY-MM-DD" text whatever the regional pattern they were
            // typed in, so text order is date order.
            const QByteArray iso = date.toString(Qt::ISODate).toLatin1();
            sqlite3_bind_text(stmt, parameter, iso.constData(), iso.size(), SQLITE_TRANSIENT);
            break;
        }
        case FieldType::Time: {
            const QTime time = RegionalSettings::parseTime(literal);
            if (!time.isValid())
                throw EngineError(QStringLiteral("Значение %1 не является временем вида %2")
                                      .arg(literalContext(literal, field), RegionalSettings::longTimePattern()));
            const QByteArray hms = time.toString(QStringLiteral("HH:mm:ss")).toLatin1();
            sqlite3_bind_text(stmt, parameter, hms.constData(), hms.size(), SQLITE_TRANSIENT);
            break;
        }
        }
    }
}

void Engine::fetch(Compiled& compiled, Result* result) {
    sqlite3_stmt* stmt = compiled.prepared;
    // The result is emptied before filling and cleared again on a read error, so no partial rows
    // remain.
    result->empty();
    result->fields = compiled.fields;
    const int columnCount = compiled.fields.size();
    result->columns.resize(columnCount);
    const std::vector<unsigned char>& numeric = compiled.numeric;
    // The values are kept as SQLite gives them; the fields convert them when they are read.
    ResultColumn* columns = result->columns.data();
    int rc;
    // Statements of one shape give results of about one size: the last one's room is taken at once
    // rather than grown step by step, with a copy at every step.
    compiled.lastTextBytes.resize(size_t(columnCount), 0);
    for (int c = 0; c < columnCount; ++c)
        columns[c].reserve(numeric[size_t(c)], compiled.lastRows, compiled.lastTextBytes[size_t(c)]);
    int row = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        for (int c = 0; c < columnCount; ++c) {
            ResultColumn& column = columns[c];
            const bool isNull = sqlite3_column_type(stmt, c) == SQLITE_NULL;
            // The null flag is kept apart, and a placeholder (0.0 or empty text) keeps every
            // column's rows aligned.
            if (isNull)
                column.setNull(row);
            if (numeric[size_t(c)]) {
                column.numbers.push_back(isNull ? 0.0 : sqlite3_column_double(stmt, c));
            } else if (isNull) {
                column.appendText(nullptr, 0);
            } else {
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                column.appendText(text, sqlite3_column_bytes(stmt, c));
            }
        }
        result->rowCount = ++row;
    }
    // This run's row count and text bytes become the reservation for the next run of the same
    // shape.
    compiled.lastRows = row;
    for (int c = 0; c < columnCount; ++c)
        compiled.lastTextBytes[size_t(c)] = columns[c].ends.empty() ? 0 : columns[c].ends.back();
    if (rc != SQLITE_DONE) {
        const int code = sqlite3_extended_errcode(db);
        const QString message = QString::fromUtf8(sqlite3_errmsg(db));
        // The code and message are read before the reset, which could replace them.
        sqlite3_reset(stmt);
        result->clear();
        throw EngineError::fromSqlite(code, message, QStringLiteral("Ошибка чтения"), tablePath(*compiled.statement.table));
    }
}

// Prepares (or reuses), binds and runs one compiled statement; the statement is reset and a
// connection opened only for it is closed again, whichever way it ends.
void Engine::run(Compiled& compiled, const QString& statement, const QStringList& literals,
                 const std::function<void(sqlite3_stmt*)>& work) {
    connect();
    try {
        prepare(compiled, statement);
        bind(compiled, literals);
        work(compiled.prepared);
        // The reset readies the statement for its next use; its bindings are cleared at the next
        // prepare.
        sqlite3_reset(compiled.prepared);
    } catch (...) {
        // prepared is still null when preparing failed, and there is nothing to reset.
        if (compiled.prepared)
            sqlite3_reset(compiled.prepared);
        disconnectUnlessHeld();
        throw;
    }
    disconnectUnlessHeld();
}

void Engine::select(const QString& statement, Result* result) {
    QStringList literals;
    Compiled& compiled = compile(statement, &literals);
    if (compiled.statement.kind != Statement::Kind::Select)
        throw EngineError(QStringLiteral("Оператор изменения нельзя открыть как запрос: %1").arg(statement));
    // fetch steps the statement itself and fills the result.
    run(compiled, statement, literals, [&](sqlite3_stmt*) { fetch(compiled, result); });
}

int Engine::execute(const QString& statement) {
    QStringList literals;
    Compiled& compiled = compile(statement, &literals);
    if (compiled.statement.kind == Statement::Kind::Select)
        throw EngineError(QStringLiteral("Запрос SELECT нельзя выполнить как изменение: %1").arg(statement));
    int changed = 0;
    run(compiled, statement, literals, [&](sqlite3_stmt* prepared) {
        if (sqlite3_step(prepared) != SQLITE_DONE)
            failWithSqlite(statement, compiled.statement.table);
        // sqlite3_changes counts only the rows this statement changed.
        changed = sqlite3_changes(db);
    });
    // Outside a transaction each change commits on its own, so the listener hears of it at once;
    // inside one it waits for commit.
    if (!transaction)
        committed();
    return changed;
}

// Begins at construction; the destructor rolls back unless commit was called.
Transaction::Transaction(Engine& e) : engine(e) { engine.begin(); }

Transaction::~Transaction() {
    if (!done)
        engine.rollback();
}

void Transaction::commit() {
    // Set first so the destructor does not roll back again; a failed commit has already rolled
    // back inside Engine::commit.
    done = true;
    engine.commit();
}
