// paradox_kill_driver: carries the ledger over from Paradox tables the way the program does, for the
// kill tests of the conversion. The kill library counts file-changing calls from zelmar_kill_arm on.
//
//   paradox_kill_driver start <messages> yes|no   the start-up sequence on a program folder that holds
//                                                Paradox tables (or the program's own), answering the
//                                                conversion question as told; counted from the start
//   paradox_kill_driver menu <messages> <folder>   start, then "Перенести записи из таблиц Paradox…"
//                                                out of <folder>, answering Yes; counted from the menu
//
// Every message box's text is appended to <messages>. Exit status 0 when the start went through.
#include "app/Forms.h"
#include "app/Startup.h"
#include "app/Unit1.h"
#include "paradox/ParadoxImport.h"
#include "platform/Application.h"
#include "platform/DisplayMode.h"
#include "platform/Messages.h"
#include "platform/RegionalSettings.h"
#include "store/Backup.h"
#include "store/Ledger.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <dlfcn.h>

namespace {

QString messagesFile;

void note(const QString& text) {
    QFile file(messagesFile);
    if (file.open(QIODevice::Append)) {
        QString line = text;
        line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        file.write(line.toUtf8() + '\n');
    }
}

void arm() {
    using Arm = void (*)();
    if (auto start = reinterpret_cast<Arm>(dlsym(RTLD_DEFAULT, "zelmar_kill_arm")))
        start();
}

} // namespace

int main(int argc, char** argv) {
    Application app(argc, argv);
    if (argc < 4)
        return 64;
    const QString operation = QString::fromLocal8Bit(argv[1]);
    messagesFile = QString::fromLocal8Bit(argv[2]);
    const QString argument = QString::fromLocal8Bit(argv[3]);
    DisplayMode::simulate(QSize(1280, 1024), true);
    RegionalSettings::set(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QLatin1Char(','));
    SetProgressDotPause(0);
    const bool yes = operation != QStringLiteral("start") || argument == QStringLiteral("yes");
    Messages::setResponder([yes](const Messages::Box& box) {
        note(box.text);
        return yes;
    });
    if (operation == QStringLiteral("start"))
        arm();
    if (!Startup::run(QDir::currentPath() + QLatin1Char('/'))) {
        note(QStringLiteral("start failed"));
        return 2;
    }
    if (operation == QStringLiteral("menu")) {
        ParadoxImport::setFolderChooser([argument](const QString&) { return argument; });
        arm();
        Form1->NParadox->trigger();
    }
    note(QStringLiteral("done"));
    Forms::destroy();
    Ledger::close();
    return 0;
}
