// Zelmar.exe's start, ended as soon as the main window stands filled and painted: the whole-process
// start measured by the ledger benchmark. Argument: the program folder (ending in '/').
#include "app/Forms.h"
#include "app/Startup.h"
#include "platform/Application.h"
#include "platform/Messages.h"

#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

#include "bench/PeakMemory.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDir::setCurrent(folder);
    Application app(argc, argv);
    QTranslator qtRussian;
    if (qtRussian.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtRussian);
    // A box would wait for a person; the benchmark's ledger raises none, and one counts as a failed start.
    bool boxShown = false;
    Messages::setResponder([&](const Messages::Box&) {
        boxShown = true;
        return false;
    });
    if (!Startup::run(folder))
        return 1;
    QCoreApplication::processEvents();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->repaint();
    }
    PeakMemory::report();
    std::fflush(nullptr);
    std::_Exit(boxShown ? 3 : 0);
}
