// Carrying the ledger over from Paradox tables survives being cut off at any file-changing call: at
// start (the originals moved aside, the converted tables put in) and from the menu (the current tables
// kept aside, the undo snapshot taken). After the cut the program is started again, answering No to a
// conversion question; the folder must then hold either the set before, byte for byte, or the
// converted set whole (with the originals kept in backup/paradox-<date>), and nothing half-made.
#include "platform/engine/Catalogue.h"
#include "tests/kill/KillHarness.h"
#include "tests/kill/KillShared.h"
#include "tests/paradox/ParadoxSample.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <iostream>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// What one driver run left behind: whether the kill library reported a kill, the driver's
// message-box lines, and the traced file-changing calls.
struct DriverRun {
    bool killed = false;
    QString messages;
    QVector<KillHarness::Event> events;
};

// A missing or unreadable file reads as empty, so a run that wrote no messages or trace yields
// empty results rather than an error.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Runs the driver in `folder`, under the kill library when `killAt` >= 0 (0: never kill, trace only).
DriverRun drive(const QString& folder, const QStringList& arguments, long killAt) {
    DriverRun run;
    // The shared record, messages and trace sit beside the folder as siblings, never inside it
    // among the program's files.
    const QString shared = folder + QStringLiteral(".shared");
    const QString messages = folder + QStringLiteral(".messages");
    const QString trace = folder + QStringLiteral(".trace");
    // Each folder is driven twice (the cut run, then the restart), so stale output is removed
    // before each run; the restart writes no trace, and an old trace would otherwise be parsed
    // again.
    QFile::remove(messages);
    QFile::remove(trace);
    KillShared* record = nullptr;
    if (killAt >= 0) {
        // The record is a file mapped shared, so the driver under the kill library and this
        // process see one KillShared. It is sized to the struct first, because touching a mapping
        // past a file's end faults.
        const int fd = ::open(QFile::encodeName(shared).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0 && ::ftruncate(fd, sizeof(KillShared)) == 0) {
            void* map = ::mmap(nullptr, sizeof(KillShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            record = map == MAP_FAILED ? nullptr : static_cast<KillShared*>(map);
        }
        // The mapping stays valid after the descriptor is closed.
        if (fd >= 0)
            ::close(fd);
        // With no record no kill can be armed; the empty run then fails the trace assertion in
        // sweep.
        if (!record)
            return run;
        record->mode = KILL_ALL;
        record->killAt = killAt;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The kill library is preloaded only when there is a record; with killAt -1 the driver runs
    // plain and leaves no trace.
    if (record) {
        environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZELMAR_KILL_SHIM));
        environment.insert(QStringLiteral("ZELMAR_KILL_SHARED"), shared);
        environment.insert(QStringLiteral("ZELMAR_KILL_TRACE"), trace);
    }
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.setWorkingDirectory(folder);
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The driver's arguments are the operation, then the messages file, then the rest, in the
    // order its main reads them.
    driver.start(QStringLiteral(ZELMAR_PARADOX_KILL_DRIVER), QStringList{arguments.first(), messages} + arguments.mid(1));
    driver.waitForFinished(300000);
    // Helper programs of the run (the interpreter of the undo snapshot) end before the judging.
    for (int round = 0; record && round < 3000; ++round) {
        bool any = false;
        for (int i = 0; i < qMin(record->processCount, KILL_MAX_PROCESSES); ++i)
            any = any || (record->processes[i] > 0 && ::kill(record->processes[i], 0) == 0 &&
                          !readText(QStringLiteral("/proc/%1/stat").arg(record->processes[i])).contains(QStringLiteral(") Z")));
        if (!any)
            break;
        ::usleep(10000);
    }
    run.messages = readText(messages);
    if (record) {
        run.killed = record->killed != 0;
        ::munmap(record, sizeof(KillShared));
        QFile::remove(shared);
    }
    // Field 0 becomes the call number and fields 2 and 3 the next two members; everything after
    // them is rejoined with its spaces. Lines with fewer than four fields are skipped.
    for (const QString& line : readText(trace).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() >= 4)
            run.events.append({parts.at(0).toLong(), parts.at(2), parts.at(3), parts.mid(4).join(QLatin1Char(' '))});
    }
    return run;
}

// Names each table file with a qHash of its bytes, or "-" when it cannot be opened. Two folders
// therefore compare equal only when the same files are missing and the rest hash alike.
QString tableBytesDigest(const QString& folder) {
    QString all;
    for (const TableDef& def : Catalogue::tables()) {
        QFile file(QDir(folder).filePath(def.fileName));
        all += def.fileName + (file.open(QIODevice::ReadOnly) ? QString::number(qHash(file.readAll())) : QStringLiteral("-")) +
               QLatin1Char(';');
    }
    return all;
}

// Each table's name followed by its rows, in catalogue order, so folders are compared by content
// rather than by bytes.
QStringList ledgerRows(const QString& folder) {
    QStringList rows;
    for (const TableDef& def : Catalogue::tables())
        rows << def.name << ParadoxSample::rowsOf(QDir(folder).filePath(def.fileName), def.name);
    return rows;
}

// The same shape, filled with the rows the conversion of the sample is expected to give.
QStringList convertedRows() {
    QStringList rows;
    for (const TableDef& def : Catalogue::tables())
        rows << def.name << ParadoxSample::expected(def.name);
    return rows;
}

class ParadoxKill : public ::testing::Test {
protected:
    void SetUp() override {
        base = work.filePath(QStringLiteral("base"));
        source = work.filePath(QStringLiteral("source"));
        QDir().mkpath(base);
        QDir().mkpath(source + QStringLiteral("/"));
        const QDir data(QStringLiteral(ZELMAR_DATA_DIR));
        for (const QString& name : data.entryList(QDir::Files)) {
            QFile::copy(data.filePath(name), base + QLatin1Char('/') + name);
            // Made owner read-write so that the runs can change the copied files.
            QFile(base + QLatin1Char('/') + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        for (const char* program : {"cmd.exe", "bcp.dll"})
            QFile::copy(QStringLiteral(ZELMAR_PROGRAM_DIR "/") + QLatin1String(program), base + QLatin1Char('/') + QLatin1String(program));
        // Today's archive is there already: the start makes none, and the runs stay short.
        QDir().mkpath(base + QStringLiteral("/backup"));
        QFile archive(base + QStringLiteral("/backup/") + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) +
                      QStringLiteral(".bcp"));
        archive.open(QIODevice::WriteOnly);
        ASSERT_TRUE(ParadoxSample::write(source));
    }

    // cp -a copies base, permissions included; the serial gives each run its own folder, so a
    // failing one can be kept.
    QString fresh() {
        const QString folder = work.filePath(QStringLiteral("run%1").arg(++serial));
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), base, folder});
        return folder;
    }
    // Replaces each table file in the folder with the Paradox file of the same name from source.
    void paradoxInto(const QString& folder) {
        for (const TableDef& def : Catalogue::tables()) {
            QFile::remove(QDir(folder).filePath(def.fileName));
            QFile::copy(QDir(source).filePath(def.fileName), QDir(folder).filePath(def.fileName));
        }
    }

    // Kills the operation at each sweep point, starts again answering No, and judges the folder.
    void sweep(const QStringList& arguments, bool paradoxInFolder, const QString& beforeDigest, const QStringList& beforeRows) {
        // A first run with killAt 0 only traces, to learn the file-changing calls; sweepPoints
        // picks the calls to cut at from that trace.
        const QString traced = fresh();
        if (paradoxInFolder)
            paradoxInto(traced);
        const DriverRun trace = drive(traced, arguments, 0);
        ASSERT_FALSE(trace.events.isEmpty()) << trace.messages.toStdString();
        KillHarness::Trace points;
        points.events = trace.events;
        int kills = 0;
        int states[2] = {0, 0};
        for (long point : KillHarness::sweepPoints(points, 30)) {
            const QString folder = fresh();
            if (paradoxInFolder)
                paradoxInto(folder);
            const DriverRun cut = drive(folder, arguments, point);
            kills += cut.killed;
            // The restart runs without the kill library and answers No, so no new conversion
            // starts. The judge then sees what the cut left after the start has run on it.
            drive(folder, {QStringLiteral("start"), QStringLiteral("no")}, -1);
            const QString problem = judge(folder, beforeDigest, beforeRows, &states[0], &states[1]);
            EXPECT_TRUE(problem.isEmpty()) << "killed at call " << point << ": " << problem.toStdString()
                                           << " (folder kept: " << folder.toStdString() << ")";
            // A folder that passed is removed; a failing one stays for inspection, as its message
            // names it.
            if (problem.isEmpty())
                QDir(folder).removeRecursively();
        }
        std::cout << arguments.first().toStdString() << ": " << trace.events.size() << " calls, " << kills
                  << " kills, " << states[0] << " times before, " << states[1] << " times after" << std::endl;
        // Every sweep must cut at least once and see both outcomes, so points falling all before
        // or all after the switch fail the test.
        EXPECT_GT(kills, 0);
        EXPECT_GT(states[0], 0);
        EXPECT_GT(states[1], 0);
    }

    QString judge(const QString& folder, const QString& beforeDigest, const QStringList& beforeRows, int* before, int* after) {
        // Any of these working names still in backup/ means a step stopped halfway, whatever state
        // the tables are in.
        for (const char* leftover : {"backup/paradox.new", "backup/paradox.old", "backup/paradox.step", "backup/undo.new"}) {
            if (QFileInfo::exists(QDir(folder).filePath(QLatin1String(leftover))))
                return QStringLiteral("left behind: ") + QLatin1String(leftover);
        }
        const QStringList kept = QDir(folder + QStringLiteral("/backup")).entryList({QStringLiteral("paradox-*")}, QDir::Dirs);
        // An empty beforeDigest (the menu sweep) judges "before" by rows; the start sweep judges
        // it by the Paradox files' bytes.
        if ((beforeDigest.isEmpty() ? ledgerRows(folder) == beforeRows : tableBytesDigest(folder) == beforeDigest)) {
            ++*before;
            return kept.isEmpty() ? QString() : QStringLiteral("tables as before, yet kept originals in ") + kept.join(QLatin1Char(','));
        }
        // Any state other than "before" must hold exactly the converted rows.
        if (ledgerRows(folder) != convertedRows())
            return QStringLiteral("the tables are neither as before nor as after: ") + ledgerRows(folder).join(QLatin1Char(' '));
        ++*after;
        // After a conversion at start, exactly one paradox-* directory must hold the originals
        // byte for byte; the menu sweep has no digest and skips this check.
        if (!beforeDigest.isEmpty() && (kept.size() != 1 || tableBytesDigest(folder + QStringLiteral("/backup/") + kept.value(0)) != beforeDigest))
            return QStringLiteral("converted, but the originals are not kept whole: ") + kept.join(QLatin1Char(','));
        return QString();
    }

    QTemporaryDir work;
    QString base;
    QString source;
    int serial = 0;
};

TEST_F(ParadoxKill, AtStartEveryCutLeavesTheOldSetOrTheConvertedOne) {
    // The Paradox files are put in the folder, so "before" is the source's bytes and beforeRows
    // goes unused.
    sweep({QStringLiteral("start"), QStringLiteral("yes")}, true, tableBytesDigest(source), {});
}

TEST_F(ParadoxKill, FromTheMenuEveryCutLeavesTheCurrentTablesOrTheConvertedOnes) {
    // The folder keeps the program's own tables and the Paradox set comes in from source through
    // the menu; "before" is base's rows.
    sweep({QStringLiteral("menu"), source}, false, QString(), ledgerRows(base));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
