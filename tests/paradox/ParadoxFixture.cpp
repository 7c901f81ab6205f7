/*
 * Builds the Paradox tests on the main-window fixture: SetUp adds program installation and salary
 * on top of its parent, and TearDown clears the folder chooser before the parent tears down. The
 * helpers write the sample Paradox set into the program folder or into `elsewhere`, list a
 * folder's files with digests, and join the message boxes' texts.
 */
#include "tests/paradox/ParadoxFixture.h"

#include "paradox/ParadoxImport.h"
#include "platform/engine/Catalogue.h"
#include "tests/paradox/ParadoxSample.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>

void ParadoxTest::SetUp() {
    MainWindowTest::SetUp();
    installPrograms();
    setSalary();
}

void ParadoxTest::TearDown() {
    // A chooser left installed would answer the next test's menu item with this test's folder.
    ParadoxImport::setFolderChooser(nullptr);
    MainWindowTest::TearDown();
}

QStringList ParadoxTest::filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        // Each entry reads "relative/path sha1hex", so sorting orders the list by path and any
        // change of bytes shows as a different entry.
        files << QDir(root).relativeFilePath(file) + QLatin1Char(' ') +
                     QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
    }
    files.sort();
    return files;
}

void ParadoxTest::paradoxInProgramFolder(int codePage) {
    // The ledger's own files are removed first, so the folder holds only the freshly written
    // Paradox set.
    for (const TableDef& def : Catalogue::tables())
        QFile::remove(path(def.fileName));
    ASSERT_TRUE(ParadoxSample::write(folder, codePage));
}

QString ParadoxTest::paradoxElsewhere() {
    EXPECT_TRUE(ParadoxSample::write(elsewhere.path()));
    return elsewhere.path();
}

QString ParadoxTest::shown() const {
    QStringList texts;
    for (const Messages::Box& box : boxes)
        texts << box.caption + QStringLiteral(": ") + box.text;
    return texts.join(QLatin1Char('\n'));
}
