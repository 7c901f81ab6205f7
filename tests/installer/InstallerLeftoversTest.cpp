// A reinstall sweeps the hidden temporary files that an install or a run cut off left in the program
// folder (a whole Zelmar.exe each, 35 MB), and only those that nobody is writing.
#include "tests/installer/InstallFixture.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

class InstallerLeftovers : public InstallFixture {};

TEST_F(InstallerLeftovers, AReinstallRemovesTemporaryFilesNobodyWrites) {
    const QString folder = root + "/Zelmar";
    install(folder);
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const char* name : {".Zelmar.exe.a1B2c3", ".Uninstall.exe.Zz9Yy8", ".realizators.db.Q1w2E3",
                             ".Zelmar.ini.k3J9aQ", "Zelmar.ini.M4n5B6", ".zelmar-installation.p0O9i8"})
        write(folder + u'/' + QLatin1String(name), QByteArray(4096, 'x'));
    write(folder + "/Zelmar.ini.backup", "the owner's copy");
    // A program of the folder writing its settings right now.
    write(folder + "/.Zelmar.ini.LiVe01", "[Color]");
    const int held = ::open(QFile::encodeName(folder + "/.Zelmar.ini.LiVe01").constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    install(folder);
    ::close(held);
    QStringList expected = before;
    expected << ".Zelmar.ini.LiVe01" << "Zelmar.ini.backup";
    expected.sort();
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    left.sort();
    EXPECT_EQ(left, expected);
}

} // namespace
