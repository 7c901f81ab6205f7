// Lays down the Paradox fuzzer's seeds: the ledger's five tables written through pxlib's writer, with
// every field type, Cyrillic texts and empty fields, into the folder named on the command line.
#include "tests/paradox/ParadoxSample.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2)
        return 2;
    return ParadoxSample::write(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
