/*
 * Takes and restores a one-step undo snapshot of the table files. MakeUndoSnapshot has a batch
 * file copy every *.db into the staging folder, then checks each copy's presence and size, writes
 * the description and sets `pending`. The engine's commit listener `promote` then replaces the
 * undo folder with the staging folder, on the first commit only. UndoLastOperation moves the
 * copies back under a marker file, and StartUndoCleanup removes them after the program ends.
 * UndoCommandUpkeep reads the description back for the menu item.
 */
#include "store/UndoSnapshot.h"

#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "platform/WholeFile.h"
#include "platform/engine/Catalogue.h"
#include "platform/engine/Engine.h"
#include "store/BatchFile.h"
#include "store/BatchWait.h"
#include "store/Ledger.h"
#include "store/MainWindowLink.h"
#include "store/ProgramState.h"
#include "store/StartupRepair.h"
#include "store/TablesClosed.h"
#include "store/TotalGoodsHistory.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Every path is built from State().programFolder each time it is asked for, so all of them follow
// that value.
QString folder() { return State().programFolder; }
QString staging() { return folder() + StartupRepair::undoStaging(); }
QString marker() { return folder() + StartupRepair::undoMarker(); }

// A snapshot taken in this run whose operation has not committed yet.
bool pending = false;

// Every table's copy in `copies`, each as long as the table it copies.
QString missingCopy(const QString& copies) {
    // Returns the first table whose copy is absent or differs in byte size from its original, or
    // an empty string when every table matches. Contents are not compared.
    for (const TableDef& table : Catalogue::tables()) {
        const QFileInfo original(FileNames::resolve(folder(), table.fileName));
        const QFileInfo copy(FileNames::resolve(copies, table.fileName));
        if (!copy.isFile() || copy.size() != original.size())
            return table.fileName;
    }
    return QString();
}

// Only existence is checked here, not size.
bool allCopiesPresent() {
    for (const TableDef& table : Catalogue::tables()) {
        if (!QFileInfo(FileNames::resolve(UndoFolder(), table.fileName)).isFile())
            return false;
    }
    return true;
}

void writeDescription(const QString& description) {
    // Windows-1251, the encoding UndoCommandUpkeep decodes with. A failed write throws before
    // `pending` is set, so the staged copies never become the undo.
    QStringEncoder encoder("windows-1251");
    const QByteArray bytes = encoder(description);
    const QString failure = WholeFile::write(staging() + QStringLiteral("/text"), bytes);
    if (!failure.isEmpty())
        throw UndoSnapshotError(QStringLiteral("Не удалось записать описание отмены: %1").arg(failure).toStdString());
}

// The operation has changed the tables: its snapshot replaces the previous one. Cut off in between,
// nothing of the ledger is at stake: a restart offers no undo anyway.
void promote() {
    // Only the first commit after a snapshot acts, because `pending` is cleared at once. A staging
    // folder without its description is left where it is and the old undo stays.
    if (!pending)
        return;
    pending = false;
    if (!QFileInfo::exists(staging() + QStringLiteral("/text")))
        return;
    QDir(UndoFolder()).removeRecursively();
    QDir().rename(staging(), UndoFolder());
}

// A snapshot whose operation never committed is dropped before the undo or another snapshot.
void discardPending() {
    // Clearing `pending` and removing the staging folder mean a later commit finds nothing to
    // promote.
    pending = false;
    QDir(staging()).removeRecursively();
}

} // namespace

QString UndoFolder() { return folder() + StartupRepair::undoFolder(); }

// The listener is set on every call. `pending` is cleared before copying so that a commit cannot
// promote a half-made staging folder.
void MakeUndoSnapshot(const QString& description) {
    Engine::setCommitListener(promote);
    pending = false;
    TablesClosed closed;
    QDir().mkpath(folder() + QStringLiteral("backup"));
    const QString f = folder();
    const QString target = StartupRepair::undoStaging();
    pid_t pid = 0;
    try {
        // The batch retries `rd` until the old staging folder is gone, then makes it again, copies
        // every *.db into it and deletes itself.
        pid = BatchFile::start(f, QStringLiteral("makeundo.bat"),
                               {QStringLiteral(":try"), QStringLiteral("rd /S /Q \"%1\"").arg(target),
                                QStringLiteral("if exist \"%1\" goto try").arg(target),
                                QStringLiteral("md \"%1\"").arg(target),
                                QStringLiteral("copy \"*.db\" \"%1/*.db\"").arg(target),
                                QStringLiteral("del \"makeundo.bat\"")});
    } catch (const BatchFileError& error) {
        throw UndoSnapshotError(
            QStringLiteral("Операция не выполнена: не удалось сохранить копию для отмены. %1").arg(QString::fromUtf8(error.what())).toStdString());
    }
    // The wait is limited to kUndoWaitLimitMs (60000 ms, one minute). On timeout only the batch
    // file is removed, since the interpreter may still be copying.
    const BatchWait::Outcome outcome = BatchWait::wait(pid, f + QStringLiteral("makeundo.bat"), kUndoWaitLimitMs);
    if (outcome == BatchWait::Outcome::TimedOut) {
        QFile::remove(f + QStringLiteral("makeundo.bat"));
        throw UndoSnapshotError("Операция не выполнена: копирование таблиц для отмены не завершилось вовремя.");
    }
    const QString missing = missingCopy(staging());
    // Any other unfinished outcome, or a missing or short copy, drops the staging folder. The
    // message names the first bad table, or "*.db" when every copy matched but the batch did not
    // finish.
    if (outcome != BatchWait::Outcome::Finished || !missing.isEmpty()) {
        QFile::remove(f + QStringLiteral("makeundo.bat"));
        QDir(staging()).removeRecursively();
        throw UndoSnapshotError(
            QStringLiteral("Операция не выполнена: не удалось сохранить копию таблицы %1 для отмены (нет места на диске?).")
                .arg(missing.isEmpty() ? QStringLiteral("*.db") : missing)
                .toStdString());
    }
    // The description is written last and `pending` set after it, so `promote` sees only snapshots
    // that passed every check.
    writeDescription(description);
    pending = true;
}

void DiscardUndoSnapshot() { discardPending(); }

bool UndoLastOperation() {
    // The description was stored by UndoCommandUpkeep from the snapshot's text file.
    const QString description = State().undoDescription;
    if (!Messages::ask(QStringLiteral("Зелмар"), QStringLiteral("Вы действительно хотите отменить ") + description + QStringLiteral("?")))
        return false;
    // Dropping a pending snapshot first keeps a later commit from replacing the undo folder being
    // restored.
    discardPending();
    if (!allCopiesPresent()) {
        Messages::show(QStringLiteral("Отмена невозможна: копии таблиц не найдены."));
        return false;
    }
    const QString f = folder();
    {
        TablesClosed closed;
        QString failure;
        // The marker goes down before any table moves; if it cannot be written, the partial marker
        // is removed and the tables stay untouched.
        if (!StartupRepair::writeMarker(marker(), "undo", &failure)) {
            QFile::remove(marker());
            Messages::show(QStringLiteral("Отмена не выполнена: не удалось записать файл %1 (%2). Таблицы не изменены.")
                               .arg(StartupRepair::undoMarker(), failure));
            return false;
        }
        // Each copy replaces its table in one step; the copies' folder and the marker go only once
        // no copy is left in it.
        const QString copies = StartupRepair::undoFolder();
        // A pid of -1 means the interpreter never started, so there is nothing to wait for.
        pid_t pid = -1;
        try {
            pid = BatchFile::start(f, QStringLiteral("undo.bat"),
                                   {QStringLiteral("move \"%1/*.db\" \".\"").arg(copies),
                                    QStringLiteral("if exist \"%1/*.db\" goto end").arg(copies),
                                    QStringLiteral("rd /S /Q \"%1\"").arg(copies),
                                    QStringLiteral("del \"%1\"").arg(StartupRepair::undoMarker()),
                                    QStringLiteral(":end"), QStringLiteral("del \"undo.bat\"")});
        } catch (const BatchFileError&) {
            pid = -1;
        }
        if (pid > 0)
            BatchWait::wait(pid, f + QStringLiteral("undo.bat"), kUndoWaitLimitMs);
        QFile::remove(f + QStringLiteral("undo.bat"));
        // Whatever became of the interpreter (not started, ended early, too slow), the copies not yet
        // moved are moved here, so the tables are of one state and del.bat never meets the only copies.
        if (QFileInfo::exists(marker()) && !StartupRepair::finishUndo(f)) {
            Messages::show(QStringLiteral("Отмена не завершена: не все таблицы удалось вернуть. Копии остаются в %1; "
                                          "отмена будет завершена при следующем запуске программы.")
                               .arg(StartupRepair::undoFolder()));
            return false;
        }
    }
    // Runs after TablesClosed has gone out of scope.
    RefreshMainWindow();
    UpdateTotalGoodsHistory();
    Messages::show(description + QStringLiteral(" отменено"));
    return true;
}

// del.bat is started but not waited for. While the marker exists it removes nothing, so the copies
// of an unfinished undo survive. Otherwise it retries until the undo folder is gone and then drops
// any staging folder. True means only that the interpreter started.
bool StartUndoCleanup() {
    const QString undo = StartupRepair::undoFolder();
    try {
        BatchFile::start(folder(), QStringLiteral("del.bat"),
                         {QStringLiteral(":try"), QStringLiteral("if exist \"%1\" goto end").arg(StartupRepair::undoMarker()),
                          QStringLiteral("rd /S /Q \"%1\"").arg(undo), QStringLiteral("if exist \"%1\" goto try").arg(undo),
                          QStringLiteral("if exist \"%1\" rd /S /Q \"%1\"").arg(StartupRepair::undoStaging()),
                          QStringLiteral(":end"), QStringLiteral("del \"del.bat\"")});
    } catch (const BatchFileError&) {
        return false;
    }
    return true;
}

// The item is enabled whenever the description file exists, even if it cannot be read. Only the
// first line is used, with any carriage return removed, and it becomes State().undoDescription for
// UndoLastOperation.
void UndoCommandUpkeep(QAction* item) {
    QFile file(UndoFolder() + QStringLiteral("/text"));
    if (!file.exists()) {
        item->setEnabled(false);
        return;
    }
    item->setEnabled(true);
    if (!file.open(QIODevice::ReadOnly))
        return; // a read error keeps the previous caption
    QStringDecoder decoder("windows-1251");
    QString line = decoder(file.readLine());
    line = line.section(QLatin1Char('\n'), 0, 0);
    line.remove(QLatin1Char('\r'));
    State().undoDescription = line;
    item->setText(QStringLiteral("Отменить ") + line);
}
