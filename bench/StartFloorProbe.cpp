// The floor of the start: a bare Qt window of the same size, shown and painted, and raw SQLite running
// the reads of the main window's first refresh. Argument: the program folder.
#include "bench/RawLedger.h"
#include "platform/RegionalSettings.h"

#include <QApplication>
#include <QWidget>

#include "bench/PeakMemory.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    QApplication app(argc, argv);
    RegionalSettings::set(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QLatin1Char(','));
    QWidget window;
    window.resize(1024, 740);
    window.show();
    RawLedger ledger(QString::fromLocal8Bit(argv[1]));
    for (const QString& read : RefreshReads(QStringLiteral("21")))
        ledger.read(read);
    QCoreApplication::processEvents();
    window.repaint();
    PeakMemory::report();
    std::fflush(nullptr);
    std::_Exit(0);
}
