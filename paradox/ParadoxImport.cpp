/*
 * Runs the Paradox conversion from the start of the program or from the menu. Both write into a
 * staging folder inside the program folder with ParadoxConversion::convert, then let
 * ParadoxSwap::replace put the result in place. If the conversion or the swap fails, the staging
 * folder is removed and the user is told that nothing changed. At start, an interrupted swap is
 * repaired first and the originals are kept in a free dated folder. From the menu, an undo
 * snapshot is taken before the swap and kept or discarded according to its outcome.
 */
#include "paradox/ParadoxImport.h"

#include "paradox/ParadoxSwap.h"
#include "platform/Messages.h"
#include "platform/RegionalSettings.h"
#include "store/MainWindowLink.h"
#include "store/ProgramState.h"
#include "store/TablesClosed.h"
#include "store/UndoSnapshot.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>

namespace {

ParadoxImport::FolderChooser& chooser() {
    // Created once on first use; setFolderChooser replaces the dialog with any function of the
    // same signature.
    static ParadoxImport::FolderChooser instance = [](const QString& start) {
        return QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                 QStringLiteral("Папка с таблицами Paradox"), start);
    };
    return instance;
}

// The conversion of a large ledger takes a while: the pointer says so.
class BusyPointer {
public:
    BusyPointer() {
        // The cursor is changed only when the application is a QGuiApplication, and the destructor
        // checks the same thing, so set and restore stay paired. The cursor also comes back when
        // convert throws.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyPointer() {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::restoreOverrideCursor();
    }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

void ParadoxImport::setFolderChooser(FolderChooser c) { chooser() = std::move(c); }

QString ParadoxImport::countsText(const ParadoxCounts& counts) {
    return QStringLiteral("Из таблиц Paradox перенесено: реализаторов — %1, строк товара — %2, записей журнала "
                          "операций — %3, записей кассы — %4, дней истории общего товара — %5.")
        .arg(counts.agents)
        .arg(counts.goodsLines)
        .arg(counts.journalRows)
        .arg(counts.cashEntries)
        .arg(counts.historyDays);
}

bool ParadoxImport::convertInPlace(const QString& programFolder) {
    // programFolder ends in '/', so the staging folder lies inside it.
    const QString staging = programFolder + ParadoxSwap::converted();
    ParadoxCounts counts;
    try {
        BusyPointer busy;
        counts = ParadoxConversion::convert(programFolder, staging);
    } catch (const ParadoxError& error) {
        Messages::show(QStringLiteral("Записи из таблиц Paradox не перенесены: %1. Ничего не изменено.").arg(error.text()));
        return false;
    }
    // Named from today's date in the regional format; freeKeepFolder picks a name that is not yet
    // taken.
    const QString keepAs =
        ParadoxSwap::freeKeepFolder(programFolder, RegionalSettings::formatDate(QDate::currentDate()));
    const QString failure = ParadoxSwap::replace(programFolder, staging, keepAs);
    if (!failure.isEmpty()) {
        QDir(staging).removeRecursively();
        Messages::show(QStringLiteral("Записи из таблиц Paradox не перенесены: %1. Ничего не изменено.").arg(failure));
        return false;
    }
    Messages::show(countsText(counts) + QStringLiteral("\nИсходные таблицы сохранены в папке %1.").arg(keepAs));
    return true;
}

bool ParadoxImport::atStart(const QString& programFolder) {
    QStringList told;
    // A cut-off swap is finished before the folder is looked at, so the Paradox check sees the
    // completed state.
    if (!ParadoxSwap::repair(programFolder, &told)) {
        Messages::show(QStringLiteral("Прерванный перенос записей из таблиц Paradox не удалось завершить: таблицы в "
                                      "папке %1 заняты или защищены от записи. Освободите их и запустите программу снова.")
                           .arg(programFolder));
        return false;
    }
    if (!told.isEmpty())
        Messages::show(QStringLiteral("При запуске исправлены последствия прерванной работы:\n") + told.join(QLatin1Char('\n')));
    // With no Paradox tables the start goes on unchanged.
    if (ParadoxConversion::paradoxTablesIn(programFolder) == 0)
        return true;
    if (!Messages::ask(QStringLiteral("Зелмар"),
                       QStringLiteral("Таблицы в папке программы записаны старой программой (таблицы Paradox). "
                                      "Перенести из них все записи в таблицы этой программы? Исходные таблицы будут "
                                      "сохранены в папке backup.")))
        return false;
    return convertInPlace(programFolder);
}

bool ParadoxImport::fromMenu() {
    const QString programFolder = State().programFolder;
    const QString source = chooser()(programFolder);
    if (source.isEmpty())
        return false;
    if (!Messages::ask(QStringLiteral("Внимание!!!"),
                       QStringLiteral("Текущие записи в базе данных будут заменены записями из таблиц Paradox! "
                                      "Переносим?")))
        return false;
    const QString staging = programFolder + ParadoxSwap::converted();
    ParadoxCounts counts;
    try {
        BusyPointer busy;
        // A relative choice is made absolute before conversion.
        counts = ParadoxConversion::convert(QDir(source).absolutePath(), staging);
    } catch (const ParadoxError& error) {
        Messages::show(QStringLiteral("Записи из таблиц Paradox не перенесены: %1. Текущие записи не изменены.").arg(error.text()));
        return false;
    }
    try {
        // Taken after the conversion but before the swap; if it fails, the staging folder goes and
        // the tables are left as they were.
        MakeUndoSnapshot(undoDescription());
    } catch (const UndoSnapshotError& error) {
        QDir(staging).removeRecursively();
        Messages::show(QString::fromUtf8(error.what()));
        return false;
    }
    QString failure;
    {
        // The files are replaced only while this object lives, and it ends before any message is
        // shown.
        TablesClosed closed;
        failure = ParadoxSwap::replace(programFolder, staging, QString());
    }
    if (!failure.isEmpty()) {
        // Nothing was replaced, so the snapshot is dropped. On success it is kept for "Отменить"
        // and the main window is refreshed.
        DiscardUndoSnapshot();
        QDir(staging).removeRecursively();
        Messages::show(QStringLiteral("Записи из таблиц Paradox не перенесены: %1. Текущие записи не изменены.").arg(failure));
        return false;
    }
    KeepUndoSnapshot();
    RefreshMainWindow();
    Messages::show(countsText(counts));
    return true;
}
