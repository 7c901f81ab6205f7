// Test fixture: a fresh program folder in a temporary folder (the empty tables and the default
// settings file the build generated), made the working folder and the program state's program
// folder; regional settings of a comma locale; every message box recorded and questions answered
// from a script.
#pragma once

#include "platform/Messages.h"
#include "tests/support/SmallDisk.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <ostream>
#include <vector>

// Test failures print texts as texts.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Absolute path of a name in the program folder.
    QString path(const QString& name) const;
    QByteArray readFile(const QString& name) const;
    void writeFile(const QString& name, const QByteArray& bytes) const;
    // Bytes that pass for a whole archive (a ZIP local header first, the end record last) without
    // being one: a day's archive "made earlier", so that a start makes none.
    static QByteArray archiveStandIn();
    // Copies the helper programs (command interpreter, archiver) of the build into the folder.
    void installPrograms() const;

    // Moves the program folder onto a small file system of its own (disk()); false, with the reason
    // in disk().failure(), when it cannot be mounted.
    bool moveToSmallDisk(int kilobytes);
    SmallDisk& disk() const { return *smallDisk; }

    // Answers for the next questions, in order; a question beyond the script is answered No.
    void answer(std::initializer_list<bool> answers);

    QString folder; // ends in '/'
    std::vector<Messages::Box> boxes;
    std::deque<bool> answers;

private:
    QTemporaryDir dir;
    QString previousWorkingFolder;
    // Declared after `dir`: unmounted before the temporary folder goes.
    std::unique_ptr<SmallDisk> smallDisk;
};
