#include "app/Startup.h"

#include "app/Forms.h"
#include "app/Unit1.h"
#include "app/Unit12.h"
#include "platform/FileNames.h"
#include "platform/Messages.h"
#include "platform/ProgramEnd.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineError.h"
#include "store/Backup.h"
#include "store/Ledger.h"
#include "store/ProgramState.h"
#include "store/Restore.h"
#include "store/Settings.h"
#include "store/StartupRepair.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString Startup::missingTable() {
    for (const char* name : {"realizators.db", "info.db", "tovar.db", "oper.db", "kassa.db"}) {
        if (!QFileInfo(FileNames::resolve(QDir::currentPath(), QLatin1String(name))).isFile())
            return QLatin1String(name);
    }
    return QString();
}

QString Startup::tableProblem() {
    try {
        Engine check(QDir::currentPath());
        check.openTables();
    } catch (const EngineError& error) {
        return error.message();
    }
    return QString();
}

QString Startup::programFolderOfExecutable() {
    QString path = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (path.isEmpty())
        path = QCoreApplication::applicationFilePath();
    while (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

bool Startup::run(const QString& programFolder) {
    // Named first: every box is captioned with the program's name, the first one too.
    QCoreApplication::setApplicationName(QStringLiteral("Зелмар"));
    // File work cut off in the last run is finished or rolled back before the tables are looked at.
    const QStringList repaired = StartupRepair::run(programFolder);
    if (!repaired.isEmpty())
        Messages::show(QStringLiteral("При запуске исправлены последствия прерванной работы:\n") + repaired.join(QLatin1Char('\n')));
    if (StartupRepair::unfinished(programFolder)) {
        Messages::show(QStringLiteral("Прерванную отмену или восстановление не удалось завершить: таблицы в папке %1 "
                                      "заняты или защищены от записи. Освободите их и запустите программу снова.")
                           .arg(programFolder));
        return false;
    }
    State() = ProgramState();
    State().programFolder = programFolder;
    // A missing or damaged table is no dead end: the newest readable archive is offered.
    const QString missing = missingTable();
    if (!missing.isEmpty() && !RestoreNewestArchiveAtStart(QStringLiteral("Нет файла таблицы %1.").arg(missing))) {
        Messages::show(QStringLiteral("База данный повреждена. Переустановите программу!!!"));
        return false;
    }
    const QString damaged = tableProblem();
    if (!damaged.isEmpty() && !RestoreNewestArchiveAtStart(damaged)) {
        Messages::showError(damaged);
        return false;
    }
    Ledger::open(QDir::currentPath());
    try {
        Forms::create();
        ProgramState& s = State();
        s.laborRate = ReadSetting(QStringLiteral("Money"), QStringLiteral("Labor Rate"));
        s.percent = ReadSetting(QStringLiteral("Money"), QStringLiteral("Percent"));
        QString* colours[] = {&s.cl1, &s.cl2, &s.cl3, &s.cl4, &s.cl5, &s.cl6};
        for (int i = 0; i < 6; ++i)
            *colours[i] = ReadSetting(QStringLiteral("Color"), QStringLiteral("cl%1").arg(i + 1));
        s.backupDays = ReadSetting(QStringLiteral("Other"), QStringLiteral("bc"));
        StartupBackup();
        if (ReadSetting(QStringLiteral("Security"), QStringLiteral("Pwd")) == PasswordDigest(QString()))
            Form1->show();
        else
            Form12->show();
        Form1->RefreshMainWindow();
    } catch (const ProgramEnd&) {
        return false;
    } catch (const EngineError& error) {
        // A table damaged past what opening it shows: the program ends, restored or not, and the
        // restored tables are opened by the next start.
        if (RestoreNewestArchiveAtStart(error.message()))
            Messages::show(QStringLiteral("Запустите программу снова."));
        else
            Messages::showError(error.message());
        return false;
    } catch (const std::exception& error) {
        // A table file that is not what it should be, say: nothing can run, so say why and end.
        Messages::showError(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}
