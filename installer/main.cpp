// ZelmarSetup: the installer. One window; the payload it writes is linked into the program.
#include "installer/Payload.h"
#include "installer/Unit1.h"
#include "platform/Application.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char** argv) {
    Application app(argc, argv);
    // The title goes in as the application's name: a display name would be appended by Qt to every
    // window caption ("… — Установка "Зелмар"").
    QCoreApplication::setApplicationName(TForm1::applicationTitle());
    // Qt's own buttons and dialogs speak Russian.
    QTranslator qtRussian;
    if (qtRussian.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtRussian);
    TForm1 window(Payload::embedded());
    window.show();
    // Started from a file manager or a terminal, the installer takes the keyboard at once: a window
    // manager that weighs the new window's user time may otherwise leave the focus where it was.
    window.raise();
    window.activateWindow();
    return app.exec();
}
