// A fresh program folder for the carrying over of Paradox tables, with helpers to lay the old
// program's tables down and to see whether anything in the folder changed.
#pragma once

#include "tests/app/MainWindowFixture.h"

#include <QStringList>
#include <QTemporaryDir>

class ParadoxTest : public MainWindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Every file under `root`: its relative path and a digest of its bytes, in path order.
    static QStringList filesUnder(const QString& root);
    // The sample ledger written as Paradox tables into the program folder (the ledger's own tables
    // are removed first), or into a folder of its own.
    void paradoxInProgramFolder(int codePage = 1252);
    QString paradoxElsewhere();
    // The message boxes' texts so far, joined.
    QString shown() const;

    QTemporaryDir elsewhere;
};
