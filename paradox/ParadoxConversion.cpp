#include "paradox/ParadoxConversion.h"

#include "paradox/ParadoxLayout.h"
#include "paradox/ParadoxTable.h"
#include "paradox/Windows1251.h"
#include "platform/FileNames.h"
#include "platform/engine/Catalogue.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

class SqliteFailure {
public:
    explicit SqliteFailure(QString why) : reason(std::move(why)) {}
    QString reason;
};

void run(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw SqliteFailure(message);
    }
}

struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

QString insertStatement(const TableDef& def) {
    QStringList marks;
    for (int i = 0; i < def.fields.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO \"%1\" VALUES(%2)").arg(def.name, marks.join(QLatin1Char(',')));
}

// Two digits of `value` at `out`.
void twoDigits(char* out, int value) {
    out[0] = char('0' + value / 10 % 10);
    out[1] = char('0' + value % 10);
}

// One field of the record bound to its parameter; an empty field is NULL, as the ledger keeps it. The
// text bound lives in `buffer` until the row is stepped.
void bindField(ParadoxTable& table, const char* record, const FieldDef& field, int index, sqlite3_stmt* insert,
               std::string* buffer, long long* maxId) {
    bool empty = false;
    const int parameter = index + 1;
    switch (field.type) {
    case FieldType::Alpha: {
        const QByteArray bytes = table.alpha(record, index, &empty);
        if (empty)
            break;
        int badByte = 0;
        if (!Windows1251::toUtf8(bytes, buffer, &badByte))
            throw ParadoxError(table.fileName(), QStringLiteral("в поле %1 байт 0x%2, которого нет в кодировке Windows-1251")
                                                     .arg(field.name)
                                                     .arg(badByte, 2, 16, QLatin1Char('0')));
        sqlite3_bind_text(insert, parameter, buffer->data(), int(buffer->size()), SQLITE_STATIC);
        return;
    }
    case FieldType::Number: {
        const double value = table.number(record, index, &empty);
        if (!empty) {
            sqlite3_bind_double(insert, parameter, value);
            return;
        }
        break;
    }
    case FieldType::Date: {
        const QDate date = table.date(record, index, &empty);
        if (!empty) {
            // ISO "YYYY-MM-DD", as the ledger stores dates.
            buffer->assign("0000-00-00");
            twoDigits(&(*buffer)[0], date.year() / 100);
            twoDigits(&(*buffer)[2], date.year());
            twoDigits(&(*buffer)[5], date.month());
            twoDigits(&(*buffer)[8], date.day());
            sqlite3_bind_text(insert, parameter, buffer->data(), 10, SQLITE_STATIC);
            return;
        }
        break;
    }
    case FieldType::Time: {
        const int seconds = table.timeSeconds(record, index, &empty);
        if (!empty) {
            buffer->assign("00:00:00");
            twoDigits(&(*buffer)[0], seconds / 3600);
            twoDigits(&(*buffer)[3], seconds / 60 % 60);
            twoDigits(&(*buffer)[6], seconds % 60);
            sqlite3_bind_text(insert, parameter, buffer->data(), 8, SQLITE_STATIC);
            return;
        }
        break;
    }
    case FieldType::Autoinc: {
        const int id = table.autoinc(record, index, &empty);
        if (empty || id <= 0)
            throw ParadoxError(table.fileName(), QStringLiteral("пустой или неверный номер в поле %1").arg(field.name));
        sqlite3_bind_int64(insert, parameter, id);
        *maxId = std::max<long long>(*maxId, id);
        return;
    }
    }
    sqlite3_bind_null(insert, parameter);
}

} // namespace

int ParadoxConversion::paradoxTablesIn(const QString& folder) {
    int count = 0;
    for (const TableDef& def : Catalogue::tables()) {
        if (ParadoxTable::isParadox(FileNames::resolve(folder, def.fileName)))
            ++count;
    }
    return count;
}

void ParadoxConversion::copyRows(ParadoxTable& table, const TableDef& def, sqlite3* db, long long* maxId) {
    sqlite3_stmt* prepared = nullptr;
    const QByteArray sql = insertStatement(def).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &prepared, nullptr) != SQLITE_OK)
        throw SqliteFailure(QString::fromUtf8(sqlite3_errmsg(db)));
    std::unique_ptr<sqlite3_stmt, StatementCloser> insert(prepared);
    int row = 0;
    std::vector<std::string> buffers(size_t(def.fields.size()));
    table.forEachRecord([&](const char* record) {
        ++row;
        try {
            for (int i = 0; i < def.fields.size(); ++i)
                bindField(table, record, def.fields.at(i), i, prepared, &buffers[size_t(i)], maxId);
        } catch (const ParadoxError& error) {
            throw ParadoxError(error.file(), QStringLiteral("строка %1: %2").arg(row).arg(error.problem()));
        }
        if (sqlite3_step(prepared) != SQLITE_DONE) {
            const int code = sqlite3_extended_errcode(db);
            if (code == SQLITE_CONSTRAINT_PRIMARYKEY)
                throw ParadoxError(table.fileName(), QStringLiteral("строка %1: номер реализатора повторяется").arg(row));
            throw SqliteFailure(QString::fromUtf8(sqlite3_errmsg(db)));
        }
        sqlite3_reset(prepared);
        sqlite3_clear_bindings(prepared);
        return true;
    });
}

// The table is made without its indexes, which are built once the rows are in: faster for a large
// table than keeping them up to date row by row. The file is its own until it is complete, so no
// journal is kept while it is written; it reaches the disk before this returns.
int ParadoxConversion::copyTable(ParadoxTable& table, const TableDef& def, const QString& path) {
    sqlite3* opened = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &opened,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, DatabaseCloser> db(opened);
    if (rc != SQLITE_OK)
        throw SqliteFailure(QStringLiteral("не удалось создать %1").arg(path));
    run(db.get(), QStringLiteral("PRAGMA journal_mode=OFF"));
    run(db.get(), QStringLiteral("PRAGMA synchronous=OFF"));
    run(db.get(), QStringLiteral("PRAGMA cache_size=-65536"));
    run(db.get(), QStringLiteral("BEGIN"));
    const QStringList create = def.createStatements();
    run(db.get(), create.first());
    long long maxId = 0;
    copyRows(table, def, db.get(), &maxId);
    for (int i = 1; i < create.size(); ++i)
        run(db.get(), create.at(i));
    for (const FieldDef& field : def.fields) {
        if (field.type != FieldType::Autoinc)
            continue;
        // A new agent gets an id above every id handed out by the old engine, deleted agents' too.
        const long long counter = std::max<long long>(table.autoincCounter(), maxId);
        // Inserting the rows with their ids has already set the counter to the highest of them.
        run(db.get(), QStringLiteral("DELETE FROM sqlite_sequence WHERE name='%1'").arg(def.name));
        run(db.get(), QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES('%1', %2)").arg(def.name).arg(counter));
    }
    run(db.get(), QStringLiteral("COMMIT"));
    db.reset();
    if (!syncPath(path, O_RDONLY))
        throw SqliteFailure(QStringLiteral("не удалось записать %1 на диск").arg(path));
    return table.recordCount();
}

ParadoxCounts ParadoxConversion::convert(const QString& source, const QString& target) {
    std::vector<std::unique_ptr<ParadoxTable>> tables;
    for (const TableDef& def : Catalogue::tables()) {
        const QString path = FileNames::resolve(source, def.fileName);
        tables.push_back(std::make_unique<ParadoxTable>(path, def.fileName));
        ParadoxLayout::check(*tables.back(), def);
    }
    QDir(target).removeRecursively();
    if (!QDir().mkpath(target))
        throw ParadoxError(target, QStringLiteral("не удалось создать папку"));
    int counts[5] = {};
    try {
        for (size_t i = 0; i < tables.size(); ++i) {
            const TableDef& def = Catalogue::tables().at(int(i));
            try {
                counts[i] = copyTable(*tables[i], def, target + QLatin1Char('/') + def.fileName);
            } catch (const SqliteFailure& failure) {
                throw ParadoxError(def.fileName, QStringLiteral("не удалось записать новую таблицу (%1)").arg(failure.reason));
            }
        }
        if (!syncPath(target, O_RDONLY | O_DIRECTORY))
            throw ParadoxError(target, QStringLiteral("не удалось записать папку на диск"));
    } catch (...) {
        QDir(target).removeRecursively();
        throw;
    }
    // realizators, tovar, oper, kassa, info: the catalogue's order.
    return {counts[0], counts[1], counts[2], counts[3], counts[4]};
}
