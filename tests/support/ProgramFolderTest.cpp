/*
 * Builds each test's program folder inside a temporary folder from the files in ZELMAR_DATA_DIR,
 * then points the working folder, the program state and the regional settings at it and records
 * message boxes. path, readFile and writeFile all resolve against folder, so they need SetUp to
 * have run. moveToSmallDisk re-points folder, the working folder and the program state together,
 * so later helper calls work on the mounted copy.
 */
#include "tests/support/ProgramFolderTest.h"

#include "platform/RegionalSettings.h"
#include "store/ProgramState.h"

#include <QDir>
#include <QFile>

void ProgramFolderTest::SetUp() {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path() + QLatin1Char('/');
    const QDir data(QStringLiteral(ZELMAR_DATA_DIR));
    const QStringList names = data.entryList(QDir::Files);
    ASSERT_FALSE(names.isEmpty()) << "no generated data files in " ZELMAR_DATA_DIR;
    for (const QString& name : names)
        ASSERT_TRUE(QFile::copy(data.filePath(name), path(name)));
    // Each copy is given owner read and write whatever the originals allowed, so tests can rewrite
    // or truncate them.
    for (const QString& name : names)
        QFile(path(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    previousWorkingFolder = QDir::currentPath();
    QDir::setCurrent(folder);
    // The state is reset to a default one before the folder is set, so no value from an earlier
    // test remains.
    State() = ProgramState();
    State().programFolder = folder;
    RegionalSettings::set(QStringLiteral("dd.MM.yyyy"), QStringLiteral("HH:mm:ss"), QLatin1Char(','));
    // Every box is recorded in order; a question takes the front scripted answer, while other
    // kinds, and questions once the script is empty, get false.
    Messages::setResponder([this](const Messages::Box& box) {
        boxes.push_back(box);
        if (box.kind != Messages::Kind::Question || answers.empty())
            return false;
        const bool yes = answers.front();
        answers.pop_front();
        return yes;
    });
}

void ProgramFolderTest::TearDown() {
    Messages::clearResponder();
    // The working folder is restored before the temporary folder goes, which happens only when dir
    // is destroyed after TearDown.
    QDir::setCurrent(previousWorkingFolder);
    RegionalSettings::useSystem();
}

QString ProgramFolderTest::path(const QString& name) const { return folder + name; }

// A file that cannot be opened, a missing one included, reads as an empty array, the same as an
// empty file.
QByteArray ProgramFolderTest::readFile(const QString& name) const {
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void ProgramFolderTest::writeFile(const QString& name, const QByteArray& bytes) const {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ProgramFolderTest::archiveStandIn() {
    return QByteArray("PK\x03\x04 made earlier today ", 25) + QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0');
}

void ProgramFolderTest::installPrograms() const {
    for (const char* name : {"cmd.exe", "bcp.dll"}) {
        const QString source = QStringLiteral(ZELMAR_PROGRAM_DIR "/") + QLatin1String(name);
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(path(QLatin1String(name)));
        ASSERT_TRUE(QFile::copy(source, path(QLatin1String(name)))) << "missing " << qPrintable(source);
    }
}

// The list replaces whatever answers remain rather than adding to them.
void ProgramFolderTest::answer(std::initializer_list<bool> list) { answers.assign(list.begin(), list.end()); }

namespace {

// Copies the files of `from` into `to`, folders included; false at the first that does not fit.
bool copyTree(const QString& from, const QString& to) {
    const QDir source(from);
    QDir().mkpath(to);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target)) {
            ADD_FAILURE() << "the small disk is too small for " << entry.filePath().toStdString();
            return false;
        }
    }
    return true;
}

} // namespace

// The mount point lies inside the current folder, so "disk" is skipped to keep the disk from being
// copied into itself, and the originals stay where they are. folder, the working folder and the
// state switch only after every entry is copied, so a false return leaves them on the old folder.
bool ProgramFolderTest::moveToSmallDisk(int kilobytes) {
    const QString moved = folder + QStringLiteral("disk/");
    smallDisk = std::make_unique<SmallDisk>(moved, kilobytes);
    if (!smallDisk->mounted())
        return false;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == QLatin1String("disk"))
            continue;
        const QString target = moved + entry.fileName();
        if (entry.isDir() ? !copyTree(entry.filePath(), target) : !QFile::copy(entry.filePath(), target))
            return false;
    }
    folder = moved;
    QDir::setCurrent(folder);
    State().programFolder = folder;
    return true;
}
