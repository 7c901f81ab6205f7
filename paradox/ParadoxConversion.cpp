/*
 * Carries the catalogue's Paradox tables over into new SQLite table files. convert opens every
 * table and checks its layout, empties the target folder, then runs copyTable once per table in
 * catalogue order. copyTable creates the file and its table, lets copyRows fill it, builds the
 * remaining schema and sets the autoincrement counter. copyRows starts a reader thread that
 * converts records in batches and passes them through a RowBatchQueue to this thread, which
 * inserts them. A reader failure is stored and raised only after the join, and any failure in
 * convert deletes the target folder again.
 */
#include "paradox/ParadoxConversion.h"

#include "paradox/ParadoxLayout.h"
#include "paradox/ParadoxTable.h"
#include "paradox/RowBatchQueue.h"
#include "paradox/Windows1251.h"
#include "platform/FileNames.h"
#include "platform/engine/Catalogue.h"

#include <QDir>
#include <QFile>

#include <exception>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <unistd.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Not derived from std::exception, so only its own catch or catch(...) stops it; convert turns it
// into a ParadoxError naming the table file.
class SqliteFailure {
public:
    explicit SqliteFailure(QString why) : reason(std::move(why)) {}
    QString reason;
};

// Prefers the message sqlite3_exec filled in and falls back to the connection's last error when
// there is none; the buffer is freed before the throw.
void run(sqlite3* db, const QString& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
        sqlite3_free(error);
        throw SqliteFailure(message);
    }
}

// Deleters for unique_ptr, so the statement is finalized and the connection closed on every exit,
// thrown ones too.
struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementCloser {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};

// Used on the finished file and, with O_DIRECTORY, on the target folder, so that the new directory
// entries reach the disk as well. False when either the open or the fsync fails.
bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

// One placeholder per field in field order, so bindCell's parameter i + 1 is field i; three fields
// give INSERT INTO "name" VALUES(?,?,?).
QString insertStatement(const TableDef& def) {
    QStringList marks;
    for (int i = 0; i < def.fields.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO \"%1\" VALUES(%2)").arg(def.name, marks.join(QLatin1Char(',')));
}

// Two digits of `value` at `out`.
void twoDigits(char* out, int value) {
    // Keeps only the last two decimal digits: 2024 gives "24", 7 gives "07".
    out[0] = char('0' + value / 10 % 10);
    out[1] = char('0' + value % 10);
}

// One field of the record as the new table stores it: an empty field is NULL, as the ledger keeps it.
void convertField(ParadoxTable& table, const char* record, const FieldDef& field, int index, ConvertedCell* cell,
                  long long* maxId) {
    // The cell starts as Null and each case sets its kind only after a non-empty read, so an empty
    // field stays NULL. A byte that Windows-1251 cannot decode stops the table, and the message
    // gives that byte in hex.
    bool empty = false;
    cell->kind = ConvertedCell::Kind::Null;
    switch (field.type) {
    case FieldType::Alpha: {
        const QByteArray bytes = table.alpha(record, index, &empty);
        if (empty)
            return;
        int badByte = 0;
        if (!Windows1251::toUtf8(bytes, &cell->text, &badByte))
            throw ParadoxError(table.fileName(), QStringLiteral("в поле %1 байт 0x%2, которого нет в кодировке Windows-1251")
                                                     .arg(field.name)
                                                     .arg(badByte, 2, 16, QLatin1Char('0')));
        cell->kind = ConvertedCell::Kind::Text;
        return;
    }
    case FieldType::Number:
        cell->real = table.number(record, index, &empty);
        if (!empty)
            cell->kind = ConvertedCell::Kind::Real;
        return;
    case FieldType::Date: {
        const QDate date = table.date(record, index, &empty);
        if (empty)
            return;
        // ISO "YYYY-MM-DD", as the ledger stores dates.
        cell->text.assign("0000-00-00");
        // Overwrites the digits of the template in place: 2024-03-05 gives "20" at 0 (2024 / 100),
        // "24" at 2, "03" at 5 and "05" at 8.
        twoDigits(&cell->text[0], date.year() / 100);
        twoDigits(&cell->text[2], date.year());
        twoDigits(&cell->text[5], date.month());
        twoDigits(&cell->text[8], date.day());
        cell->kind = ConvertedCell::Kind::Text;
        return;
    }
    case FieldType::Time: {
        const int seconds = table.timeSeconds(record, index, &empty);
        if (empty)
            return;
        cell->text.assign("00:00:00");
        // 3725 seconds give 3725 / 3600 = 1, 3725 / 60 % 60 = 2 and 3725 % 60 = 5, so the text is
        // "01:02:05".
        twoDigits(&cell->text[0], seconds / 3600);
        twoDigits(&cell->text[3], seconds / 60 % 60);
        twoDigits(&cell->text[6], seconds % 60);
        cell->kind = ConvertedCell::Kind::Text;
        return;
    }
    case FieldType::Autoinc: {
        // maxId collects the highest id read, which copyTable weighs against the file's own
        // counter.
        const int id = table.autoinc(record, index, &empty);
        if (empty || id <= 0)
            throw ParadoxError(table.fileName(), QStringLiteral("пустой или неверный номер в поле %1").arg(field.name));
        cell->integer = id;
        cell->kind = ConvertedCell::Kind::Integer;
        *maxId = std::max<long long>(*maxId, id);
        return;
    }
    }
}

// Text is bound with SQLITE_STATIC, so nothing is copied. The batch must stay unchanged until the
// step, which holds because a batch is given back only after all its rows are stepped.
void bindCell(sqlite3_stmt* insert, int parameter, const ConvertedCell& cell) {
    switch (cell.kind) {
    case ConvertedCell::Kind::Null:
        sqlite3_bind_null(insert, parameter);
        break;
    case ConvertedCell::Kind::Real:
        sqlite3_bind_double(insert, parameter, cell.real);
        break;
    case ConvertedCell::Kind::Integer:
        sqlite3_bind_int64(insert, parameter, cell.integer);
        break;
    case ConvertedCell::Kind::Text:
        sqlite3_bind_text(insert, parameter, cell.text.data(), int(cell.text.size()), SQLITE_STATIC);
        break;
    }
}

// Reads every record of the table into batches of converted rows for the writer; a failure is kept
// for the writer to raise.
void readRows(ParadoxTable& table, const TableDef& def, RowBatchQueue* queue, long long* maxId,
              std::exception_ptr* failure) {
    // Runs in the reader thread. An exception cannot cross the thread boundary, and an uncaught
    // one would end the program, so it is stored in failure. maxId is written here and read only
    // after the writer's join.
    try {
        std::unique_ptr<RowBatch> batch = queue->emptyBatch();
        int row = 0;
        table.forEachRecord([&](const char* record) {
            // An empty batch means the writer has stopped the queue; returning false ends
            // forEachRecord.
            if (!batch)
                return false; // the writer has stopped
            // row is the 1-based record number. firstRow marks each batch's first record, so the
            // writer can name the row of a duplicate id.
            ++row;
            if (batch->rows == 0)
                batch->firstRow = row;
            try {
                for (int i = 0; i < def.fields.size(); ++i)
                    convertField(table, record, def.fields.at(i), i, &batch->cell(batch->rows, i), maxId);
            } catch (const ParadoxError& error) {
                // The error is rethrown with its record number, e.g. "строка 12: …".
                throw ParadoxError(error.file(), QStringLiteral("строка %1: %2").arg(row).arg(error.problem()));
            }
            if (++batch->rows == RowBatchQueue::kRowsPerBatch) {
                queue->push(std::move(batch));
                batch = queue->emptyBatch();
            }
            return true;
        });
        if (batch && batch->rows > 0)
            queue->push(std::move(batch));
    } catch (...) {
        *failure = std::current_exception();
    }
    // Called after success and failure alike, so the writer is told that no more rows come.
    queue->finish();
}

} // namespace

// 0 means no table file in the folder is a Paradox table.
int ParadoxConversion::paradoxTablesIn(const QString& folder) {
    int count = 0;
    for (const TableDef& def : Catalogue::tables()) {
        if (ParadoxTable::isParadox(FileNames::resolve(folder, def.fileName)))
            ++count;
    }
    return count;
}

// The library reads the old table in one thread while SQLite writes the new one in this one.
void ParadoxConversion::copyRows(ParadoxTable& table, const TableDef& def, sqlite3* db, long long* maxId) {
    sqlite3_stmt* prepared = nullptr;
    const QByteArray sql = insertStatement(def).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), sql.size(), &prepared, nullptr) != SQLITE_OK)
        throw SqliteFailure(QString::fromUtf8(sqlite3_errmsg(db)));
    std::unique_ptr<sqlite3_stmt, StatementCloser> insert(prepared);
    RowBatchQueue queue(def.fields.size());
    std::exception_ptr readFailure;
    // The table, its definition, maxId and readFailure are shared with the reader thread, which
    // uses them only until the join.
    std::thread reader(readRows, std::ref(table), std::cref(def), &queue, maxId, &readFailure);
    try {
        while (std::unique_ptr<RowBatch> batch = queue.pop()) {
            for (int r = 0; r < batch->rows; ++r) {
                for (int i = 0; i < batch->fields; ++i)
                    bindCell(prepared, i + 1, batch->cell(r, i));
                // The primary-key case is reported with the file row, firstRow + r: firstRow 1001
                // and r 4 name row 1005.
                if (sqlite3_step(prepared) != SQLITE_DONE) {
                    if (sqlite3_extended_errcode(db) == SQLITE_CONSTRAINT_PRIMARYKEY)
                        throw ParadoxError(table.fileName(),
                                           QStringLiteral("строка %1: номер реализатора повторяется").arg(batch->firstRow + r));
                    throw SqliteFailure(QString::fromUtf8(sqlite3_errmsg(db)));
                }
                // Makes the statement reusable for the next row; every parameter is bound again
                // each time.
                sqlite3_reset(prepared);
            }
            queue.giveBack(std::move(batch));
        }
    } catch (...) {
        // A joinable std::thread being destroyed calls std::terminate, so the reader is stopped
        // and joined before the writer's error leaves.
        queue.stop();
        reader.join();
        throw;
    }
    reader.join();
    // Raised only once the writer has inserted every batch the reader delivered.
    if (readFailure)
        std::rethrow_exception(readFailure);
}

// The table is made without its indexes, which are built once the rows are in: faster for a large
// table than keeping them up to date row by row. The file is its own until it is complete, so no
// journal is kept while it is written; it reaches the disk before this returns.
int ParadoxConversion::copyTable(ParadoxTable& table, const TableDef& def, const QString& path) {
    sqlite3* opened = nullptr;
    // The handle is wrapped before rc is checked, because SQLite can return a handle even when the
    // open fails, and it still has to be closed.
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &opened,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, DatabaseCloser> db(opened);
    if (rc != SQLITE_OK)
        throw SqliteFailure(QStringLiteral("не удалось создать %1").arg(path));
    run(db.get(), QStringLiteral("PRAGMA journal_mode=OFF"));
    run(db.get(), QStringLiteral("PRAGMA synchronous=OFF"));
    // A negative cache_size is in KiB, so this gives 65536 KiB.
    run(db.get(), QStringLiteral("PRAGMA cache_size=-65536"));
    run(db.get(), QStringLiteral("BEGIN"));
    const QStringList create = def.createStatements();
    // Only the first create statement, the table itself, is run here; the rest are run after the
    // rows are in.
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
        // Counter 40 and highest id 37 give 40, so the next agent gets 41. The existing row is
        // deleted first, so there is only one row per table.
        run(db.get(), QStringLiteral("INSERT INTO sqlite_sequence(name, seq) VALUES('%1', %2)").arg(def.name).arg(counter));
    }
    run(db.get(), QStringLiteral("COMMIT"));
    // The connection is closed before the file is synced, so everything SQLite wrote is included.
    db.reset();
    if (!syncPath(path, O_RDONLY))
        throw SqliteFailure(QStringLiteral("не удалось записать %1 на диск").arg(path));
    // Reports the file's own record count, not the number of inserted rows.
    return table.recordCount();
}

ParadoxCounts ParadoxConversion::convert(const QString& source, const QString& target) {
    std::vector<std::unique_ptr<ParadoxTable>> tables;
    for (const TableDef& def : Catalogue::tables()) {
        const QString path = FileNames::resolve(source, def.fileName);
        // Every table is opened and checked before the target folder is touched, so a bad file
        // leaves that folder as it was.
        tables.push_back(std::make_unique<ParadoxTable>(path, def.fileName));
        ParadoxLayout::check(*tables.back(), def);
    }
    QDir(target).removeRecursively();
    if (!QDir().mkpath(target))
        throw ParadoxError(target, QStringLiteral("не удалось создать папку"));
    // Filled by catalogue index; the return maps these five slots to the fields of ParadoxCounts.
    int counts[5] = {};
    try {
        for (size_t i = 0; i < tables.size(); ++i) {
            const TableDef& def = Catalogue::tables().at(int(i));
            try {
                counts[i] = copyTable(*tables[i], def, target + QLatin1Char('/') + def.fileName);
            } catch (const SqliteFailure& failure) {
                // SQLite's reason is kept and the table file is named.
                throw ParadoxError(def.fileName, QStringLiteral("не удалось записать новую таблицу (%1)").arg(failure.reason));
            }
        }
        if (!syncPath(target, O_RDONLY | O_DIRECTORY))
            throw ParadoxError(target, QStringLiteral("не удалось записать папку на диск"));
    } catch (...) {
        // Any failure, the folder sync included, removes the partly written folder before the
        // exception goes on.
        QDir(target).removeRecursively();
        throw;
    }
    // realizators, tovar, oper, kassa, info: the catalogue's order.
    return {counts[0], counts[1], counts[2], counts[3], counts[4]};
}
