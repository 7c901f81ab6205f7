// Linked into every test binary of a sanitizer build. The helper programs a test starts detached
// (cmd.exe, and bcp.dll under it) write their standard error to /dev/null, so their sanitizer reports
// go to files instead: the sanitizers' log_path, set here for them through the environment they
// inherit. After the tests, every report found is printed and fails the run.
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

namespace {

class SanitizerReports : public ::testing::Environment {
public:
    void SetUp() override {
        folder = QDir::temp().filePath(QStringLiteral("zelmar-sanitizer-%1").arg(getpid()));
        QDir().mkpath(folder);
        for (const char* variable : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            QByteArray options = qgetenv(variable);
            if (!options.isEmpty())
                options += ':';
            options += "log_path=" + QFile::encodeName(folder) + "/helper";
            qputenv(variable, options);
        }
    }

    void TearDown() override {
        const QStringList reports = QDir(folder).entryList(QDir::Files);
        for (const QString& name : reports) {
            QFile report(QDir(folder).filePath(name));
            report.open(QIODevice::ReadOnly);
            ADD_FAILURE() << "a helper program's sanitizer report (" << name.toStdString() << "):\n"
                          << report.readAll().toStdString();
        }
        if (reports.isEmpty())
            QDir().rmdir(folder);
    }

private:
    QString folder;
};

// Set up before the first test, so the helpers of every test inherit the setting.
[[maybe_unused]] ::testing::Environment* const reports =
    ::testing::AddGlobalTestEnvironment(new SanitizerReports);

} // namespace
