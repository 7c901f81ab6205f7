#include "store/Restore.h"

#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "platform/RegionalSettings.h"
#include "platform/engine/Catalogue.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineError.h"
#include "platform/engine/Query.h"
#include "store/ArchiveCopySetting.h"
#include "store/Ledger.h"
#include "store/MainWindowLink.h"
#include "store/ProgramState.h"
#include "store/StartupRepair.h"
#include "store/TablesClosed.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The dialog opens in the backup folder; the second folder of archive copies, when one is set, stands
// beside it in the dialog's list of places, one click away.
QString chooseArchive(const QString& backupFolder) {
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Восстановить"), backupFolder,
                       QStringLiteral("backup файлы (*.bcp)"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    QList<QUrl> places{QUrl::fromLocalFile(backupFolder)};
    const QString copies = ArchiveCopySetting::folder();
    if (!copies.isEmpty() && QFileInfo(copies).isDir())
        places << QUrl::fromLocalFile(copies);
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

ArchiveChooser& chooser() {
    static ArchiveChooser instance = chooseArchive;
    return instance;
}

QString programFolder() { return State().programFolder; }

class RestoreFailure {
public:
    explicit RestoreFailure(QString why) : reason(std::move(why)) {}
    QString reason;
};

// Runs the archiver on the archive in `target`; throws RestoreFailure with its own words.
void extract(const QString& archive, const QString& target) {
    const QString archiver = FileNames::resolve(programFolder(), QStringLiteral("bcp.dll"));
    if (!QFile::exists(archiver))
        throw RestoreFailure(QStringLiteral("нет архиватора %1").arg(archiver));
    QProcess process;
    process.setWorkingDirectory(target);
    process.start(archiver, {QStringLiteral("e"), QStringLiteral("-y"), QStringLiteral("-hp7304"), archive});
    if (!process.waitForStarted(10000))
        throw RestoreFailure(QStringLiteral("архиватор не запускается"));
    QElapsedTimer clock;
    clock.start();
    // The main window is repainted while the archiver works.
    while (!process.waitForFinished(50)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (clock.elapsed() > kRestoreWaitLimitMs) {
            process.kill();
            process.waitForFinished(5000);
            throw RestoreFailure(QStringLiteral("архиватор не завершил работу вовремя"));
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        throw RestoreFailure(said.isEmpty() ? QStringLiteral("архив не читается") : said);
    }
}

// Every table of the extracted folder opens as the table it should be and reads to its end.
void checkTables(const QString& folder) {
    for (const char* required : {"realizators.db", "tovar.db", "oper.db", "kassa.db"}) {
        if (!QFile::exists(FileNames::resolve(folder, QLatin1String(required))))
            throw RestoreFailure(QStringLiteral("в архиве нет таблицы %1").arg(QLatin1String(required)));
    }
    // An archive without the history keeps the current one, as the extraction over it would.
    if (!QFile::exists(FileNames::resolve(folder, QStringLiteral("info.db"))) &&
        !QFile::copy(FileNames::resolve(programFolder(), QStringLiteral("info.db")), folder + QStringLiteral("/info.db")))
        throw RestoreFailure(QStringLiteral("не удалось сохранить таблицу info.db"));
    try {
        Engine check(folder);
        check.openTables();
        Query query(&check);
        for (const TableDef& table : Catalogue::tables()) {
            query.setSql(QStringLiteral("SELECT * FROM ") + table.name);
            query.open();
        }
    } catch (const EngineError& error) {
        throw RestoreFailure(QStringLiteral("таблицы архива повреждены (%1)").arg(error.message()));
    }
}

// Keeps the current tables in `aside` (hard links where the file system allows, copies otherwise),
// writes the marker, then moves each extracted table over its current one in one step. Cut off at any
// point, StartupRepair ends the swap forward or back, never in a mix; a move that fails here is
// rolled back at once.
void replaceTables(const QString& extracted, const QString& aside) {
    const QString folder = programFolder();
    QDir().mkpath(aside);
    for (const TableDef& table : Catalogue::tables()) {
        const QString current = FileNames::resolve(folder, table.fileName);
        const QString kept = aside + QLatin1Char('/') + table.fileName;
        // A table already missing (the restore at start) has nothing to keep.
        if (!QFileInfo::exists(current))
            continue;
        if (::link(QFile::encodeName(current).constData(), QFile::encodeName(kept).constData()) != 0 &&
            !QFile::copy(current, kept))
            throw RestoreFailure(QStringLiteral("не удалось сохранить текущую таблицу %1").arg(table.fileName));
    }
    StartupRepair::syncFolder(aside);
    QString markerFailure;
    if (!StartupRepair::writeMarker(folder + StartupRepair::restoreMarker(), "restore", &markerFailure))
        throw RestoreFailure(
            QStringLiteral("не удалось записать файл %1 (%2)").arg(StartupRepair::restoreMarker(), markerFailure));
    for (const TableDef& table : Catalogue::tables()) {
        const QString source = FileNames::resolve(extracted, table.fileName);
        const QString target = FileNames::resolve(folder, table.fileName);
        if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0) {
            bool forward = false;
            if (!StartupRepair::finishRestore(folder, &forward))
                throw RestoreFailure(QStringLiteral("не удалось поставить таблицу %1 на место; прежние таблицы "
                                                    "будут возвращены при следующем запуске")
                                         .arg(table.fileName));
            throw RestoreFailure(QStringLiteral("не удалось поставить таблицу %1 на место").arg(table.fileName));
        }
    }
    StartupRepair::syncFolder(folder);
    QFile::remove(folder + StartupRepair::restoreMarker());
}

// Creates `path` and the folders above it that are missing. A folder that cannot be made (a read-only
// program folder, say) is named with the system's reason, since the archiver could not even start in it.
void makeFolder(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir())
        return;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean)
        makeFolder(parent);
    if (::mkdir(QFile::encodeName(clean).constData(), 0777) != 0 && errno != EEXIST)
        throw RestoreFailure(QStringLiteral("нельзя создать папку в %1 (%2)")
                                 .arg(QDir::toNativeSeparators(parent), QString::fromLocal8Bit(std::strerror(errno))));
}

// The archives of the backup folder, the newest first: by the date of their name, an archive whose name
// is no date by the time it was written.
QStringList archivesNewestFirst() {
    const QDir backup(programFolder() + QStringLiteral("backup"));
    QFileInfoList archives = backup.entryInfoList({QStringLiteral("*.bcp")}, QDir::Files);
    const auto dayOf = [](const QFileInfo& archive) {
        const QDate day = RegionalSettings::parseDate(archive.completeBaseName());
        return day.isValid() ? day : archive.lastModified().date();
    };
    std::stable_sort(archives.begin(), archives.end(),
                     [&](const QFileInfo& a, const QFileInfo& b) { return dayOf(a) > dayOf(b); });
    QStringList paths;
    for (const QFileInfo& archive : archives)
        paths << archive.absoluteFilePath();
    return paths;
}

// Extracts the archives into `extracted`, the newest first, until one gives whole tables; its path, or
// empty when none does.
QString extractNewestReadable(const QString& extracted) {
    for (const QString& archive : archivesNewestFirst()) {
        QDir(extracted).removeRecursively();
        QDir().mkpath(extracted);
        try {
            extract(archive, extracted);
            checkTables(extracted);
            return archive;
        } catch (const RestoreFailure&) {
        }
    }
    return QString();
}

// Copies of the tables as they are, in backup/damaged-<time>, before a restore at start replaces them:
// whatever can still be read from them is not lost. The folder's name, or empty when nothing was kept.
QString keepDamagedTables() {
    const QString name = QStringLiteral("damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString kept = programFolder() + QStringLiteral("backup/") + name;
    QDir().mkpath(kept);
    bool any = false;
    for (const TableDef& table : Catalogue::tables()) {
        const QString current = FileNames::resolve(programFolder(), table.fileName);
        if (QFileInfo::exists(current))
            any = QFile::copy(current, kept + QLatin1Char('/') + table.fileName) || any;
    }
    if (!any)
        QDir(kept).removeRecursively();
    return any ? QStringLiteral("backup/") + name : QString();
}

// Brings the tables back from `archive`, already extracted and checked in `extracted`.
void putExtractedInPlace(const QString& extracted, const QString& aside) {
    if (Ledger::isOpen()) {
        TablesClosed closed;
        replaceTables(extracted, aside);
    } else {
        replaceTables(extracted, aside);
    }
}

} // namespace

bool RestoreNewestArchiveAtStart(const QString& problem) {
    const QString extracted = programFolder() + StartupRepair::restoreNew();
    const QString aside = programFolder() + StartupRepair::restoreOld();
    const QString marker = programFolder() + StartupRepair::restoreMarker();
    if (QFileInfo::exists(marker))
        return false;
    QDir(aside).removeRecursively();
    const QString archive = extractNewestReadable(extracted);
    bool restored = false;
    if (!archive.isEmpty() &&
        Messages::ask(QStringLiteral("Внимание!!!"),
                      QStringLiteral("%1\n\nТаблицы можно восстановить из архива %2 (самого нового из читаемых). "
                                     "Текущие записи в базе данных будут утеряны! Восстанавливаем?")
                          .arg(problem, QFileInfo(archive).fileName()))) {
        const QString kept = keepDamagedTables();
        try {
            putExtractedInPlace(extracted, aside);
            restored = true;
            Messages::show(QStringLiteral("Таблицы восстановлены из архива %1.%2")
                               .arg(QFileInfo(archive).fileName(),
                                    kept.isEmpty() ? QString()
                                                   : QStringLiteral(" Прежние файлы таблиц сохранены в папке %1.")
                                                         .arg(programFolder() + kept)));
        } catch (const RestoreFailure& failure) {
            Messages::show(QStringLiteral("Восстановление из %1 не выполнено: %2.").arg(QFileInfo(archive).fileName(), failure.reason));
        }
    }
    if (!QFileInfo::exists(marker)) {
        QDir(extracted).removeRecursively();
        QDir(aside).removeRecursively();
    }
    return restored;
}

void SetArchiveChooser(ArchiveChooser c) { chooser() = c ? std::move(c) : ArchiveChooser(chooseArchive); }

bool RestoreFromArchive() {
    const QString backup = programFolder() + QStringLiteral("backup");
    const QString archive = chooser()(backup);
    if (archive.isEmpty())
        return false;
    if (!Messages::ask(QStringLiteral("Внимание!!!"), QStringLiteral("Текущие записи в базе данных будут утеряны! Восстанавливаем?")))
        return false;
    const QString extracted = programFolder() + StartupRepair::restoreNew();
    const QString aside = programFolder() + StartupRepair::restoreOld();
    const QString marker = programFolder() + StartupRepair::restoreMarker();
    bool forward = false;
    if (QFileInfo::exists(marker) && !StartupRepair::finishRestore(programFolder(), &forward)) {
        Messages::show(QStringLiteral("Восстановление не выполнено: предыдущее восстановление не завершено. "
                                      "Перезапустите программу."));
        return false;
    }
    QDir(extracted).removeRecursively();
    QDir(aside).removeRecursively();
    std::optional<RestoreFailure> failure;
    try {
        makeFolder(extracted);
        extract(QFileInfo(archive).absoluteFilePath(), extracted);
        checkTables(extracted);
        TablesClosed closed;
        replaceTables(extracted, aside);
    } catch (const RestoreFailure& f) {
        failure = f;
    }
    // While the marker stays, the tables before the restore wait in restore.old for the next start.
    if (!QFileInfo::exists(marker)) {
        QDir(extracted).removeRecursively();
        QDir(aside).removeRecursively();
    }
    if (failure) {
        Messages::show(QStringLiteral("Восстановление из %1 не выполнено: %2. Текущие записи не изменены.")
                           .arg(QFileInfo(archive).fileName(), failure->reason));
        return false;
    }
    RefreshMainWindow();
    return true;
}
