/*
 * Lays down base folders once and then runs kill_driver against a fresh copy of one for each trace
 * or kill. prepare must come first: it fills a folder from the data and program folders, runs
 * "prep" in it, and derives the variant without today's archive and the variant with the "stick"
 * second folder, and freshFolder copies from these for every later run. drive starts the driver
 * with a memory-mapped KillShared record, whose path reaches the preloaded library through
 * ZELMAR_KILL_SHARED. The harness writes the mode and kill point into that record and reads back
 * the kill and the processes to wait for. trace records one uncut run; run cuts one, restarts, and
 * judges the folder against that trace.
 */
#include "tests/kill/KillHarness.h"

#include "tests/kill/KillShared.h"
#include "tests/kill/KillState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Both paths come from build-time macros; an empty or wrong value only shows when the driver fails
// to start.
const QString kDriver = QStringLiteral(ZELMAR_KILL_DRIVER);
const QString kShim = QStringLiteral(ZELMAR_KILL_SHIM);

// cp -a keeps modes and times, and the result is true only on exit status 0.
bool copyFolder(const QString& from, const QString& to) {
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
}

// A file that cannot be opened reads as empty text, the same as an empty file.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// A missing file reads as a fixed marker, so a file absent before, after and now still compares
// equal.
QByteArray settingsOf(const QString& folder) {
    QFile file(folder + QStringLiteral("/Zelmar.ini"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no Zelmar.ini>");
}

// The settings file whole, as before or after, and no temporary file of a write of it left.
QString settingsProblem(const QString& folder, const QByteArray& before, const QByteArray& after) {
    // The bytes must match one side exactly, so a half-written file fails even when it parses.
    const QByteArray now = settingsOf(folder);
    if (now != before && now != after)
        return QStringLiteral("Zelmar.ini is neither as before nor as after the operation:\n") + QString::fromLatin1(now);
    // The pattern needs at least one character after "Zelmar.ini", so it skips the file itself and
    // catches names such as "Zelmar.ini.tmp". QDir::Hidden also lists names that start with a dot.
    const QStringList left = QDir(folder).entryList({QStringLiteral("*Zelmar.ini?*")}, QDir::Files | QDir::Hidden);
    if (!left.isEmpty())
        return QStringLiteral("left beside Zelmar.ini: ") + left.join(QStringLiteral(", "));
    return QString();
}

// A process that has exited but not been reaped still answers kill(pid, 0), so /proc/<pid>/stat is
// read too. The state letter sits two characters after the last ')', which survives a ')' inside
// the name: "812 (cmd.exe) Z ..." reads as not alive.
bool alive(pid_t pid) {
    if (::kill(pid, 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    return !(close > 0 && close + 2 < line.size() && line.at(close + 2) == 'Z');
}

// The shared record, mapped for one run.
class SharedRecord {
public:
    // O_TRUNC followed by ftruncate leaves a zero-filled record, so killed, processCount and the
    // name fields start empty. On any failure record stays null, and drive gives back a Driven
    // with finished false.
    explicit SharedRecord(const QString& path) {
        const int fd =
            ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        if (::ftruncate(fd, sizeof(KillShared)) == 0) {
            void* map = ::mmap(nullptr, sizeof(KillShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (map != MAP_FAILED)
                record = static_cast<KillShared*>(map);
        }
        ::close(fd);
    }
    ~SharedRecord() {
        if (record)
            ::munmap(record, sizeof(KillShared));
    }
    KillShared* record = nullptr;
};

} // namespace

// The scratch folder and every run folder inside it belong to this object.
KillHarness::KillHarness() : work(std::make_unique<QTemporaryDir>()) {}
KillHarness::~KillHarness() = default;

QString KillHarness::prepare() {
    if (!work->isValid())
        return QStringLiteral("no scratch folder");
    baseWithArchive = work->filePath(QStringLiteral("base"));
    QDir().mkpath(baseWithArchive);
    const QDir data(QStringLiteral(ZELMAR_DATA_DIR));
    for (const QString& name : data.entryList(QDir::Files)) {
        // Owner read and write are set so that the copies can be changed even when the sources are
        // read-only.
        QFile::copy(data.filePath(name), baseWithArchive + QLatin1Char('/') + name);
        QFile(baseWithArchive + QLatin1Char('/') + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    for (const char* program : {"cmd.exe", "bcp.dll"}) {
        if (!QFile::copy(QStringLiteral(ZELMAR_PROGRAM_DIR "/") + QLatin1String(program),
                         baseWithArchive + QLatin1Char('/') + QLatin1String(program)))
            return QStringLiteral("missing %1 in " ZELMAR_PROGRAM_DIR).arg(QLatin1String(program));
    }
    // prep runs without the preloaded library, so nothing is counted or cut while the base is
    // built.
    const Driven prep =
        drive(baseWithArchive, QStringLiteral("prep"), 0, Mode::All, QString(), QString(), false);
    if (!prep.finished)
        return QStringLiteral("prep failed: ") + prep.messages;
    QFile::remove(baseWithArchive + QStringLiteral("/del.bat"));
    baseWithoutArchive = work->filePath(QStringLiteral("base-no-archive"));
    if (!copyFolder(baseWithArchive, baseWithoutArchive))
        return QStringLiteral("copy failed");
    // Only restore.bcp is kept, so a start in this folder has to make today's archive.
    QDir backup(baseWithoutArchive + QStringLiteral("/backup"));
    for (const QString& name : backup.entryList({QStringLiteral("*.bcp")}, QDir::Files)) {
        if (name != QStringLiteral("restore.bcp"))
            backup.remove(name);
    }
    return prepareCopy();
}

QString KillHarness::prepareCopy() {
    baseWithCopy = work->filePath(QStringLiteral("base-copy"));
    // Yesterday's archive is laid down under the name the copy check expects, so the second folder
    // can get both days.
    if (!copyFolder(baseWithoutArchive, baseWithCopy) || !QDir().mkpath(baseWithCopy + QStringLiteral("/stick")) ||
        !QFile::copy(baseWithCopy + QStringLiteral("/backup/restore.bcp"),
                     baseWithCopy + QStringLiteral("/backup/") + copyArchiveName(QDate::currentDate().addDays(-1))))
        return QStringLiteral("the folder with a second folder for copies cannot be laid down");
    // A relative folder stands in the program folder, so each run's copy of the base has its own.
    QFile ini(baseWithCopy + QStringLiteral("/Zelmar.ini"));
    // The line is appended with CRLF. If the file cannot be opened or the write fails, prepare
    // reports it.
    if (!ini.open(QIODevice::Append) || ini.write("BackupCopy=stick\r\n") < 0)
        return QStringLiteral("Zelmar.ini cannot be written");
    return QString();
}

// Two-digit day, two-digit month, four-digit year, then ".bcp". This is the name judge looks for
// in "stick".
QString KillHarness::copyArchiveName(const QDate& day) {
    return day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(".bcp");
}

QString KillHarness::freshFolder(const QString& operation) {
    // serial rises on each call, so run1, run2 and so on never collide. The result of the copy is
    // not checked here.
    const QString folder = work->filePath(QStringLiteral("run%1").arg(++serial));
    copyFolder(operation == QStringLiteral("start")  ? baseWithoutArchive
               : operation == QStringLiteral("copy") ? baseWithCopy
                                                     : baseWithArchive,
               folder);
    return folder;
}

KillHarness::Driven KillHarness::drive(const QString& folder, const QString& operation, long killAt,
                                       Mode mode, const QString& traceFile, const QString& beforeFile,
                                       bool preload) {
    Driven driven;
    // The shared record and the message file sit beside the run folder, not inside it.
    const QString sharedPath = folder + QStringLiteral(".shared");
    const QString messages = folder + QStringLiteral(".messages");
    // Removed first so that messages holds only this run's boxes.
    QFile::remove(messages);
    SharedRecord shared(sharedPath);
    if (!shared.record)
        return driven;
    shared.record->mode = mode == Mode::All ? KILL_ALL : KILL_SELF;
    shared.record->killAt = killAt;

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Without preload no library is loaded, so killAt and mode have no effect and nothing is
    // traced.
    if (preload) {
        environment.insert(QStringLiteral("LD_PRELOAD"), kShim);
        environment.insert(QStringLiteral("ZELMAR_KILL_SHARED"), sharedPath);
        if (!traceFile.isEmpty())
            environment.insert(QStringLiteral("ZELMAR_KILL_TRACE"), traceFile);
    }
    QProcess driver;
    driver.setProcessEnvironment(environment);
    driver.setWorkingDirectory(folder);
    driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{operation, messages};
    if (!beforeFile.isEmpty())
        arguments << beforeFile;
    driver.start(kDriver, arguments);
    // The wait is at most five minutes. finished is true only on a normal exit with status 0, so a
    // killed, timed-out or failed start reads as unfinished.
    driver.waitForFinished(300000);
    driven.finished = driver.exitStatus() == QProcess::NormalExit && driver.exitCode() == 0;
    // Processes of the run that outlive the driver (an interpreter left running when only the
    // program was ended) finish before the next start, as they would before a person restarts.
    for (int round = 0; round < 6000; ++round) {
        bool any = false;
        // The count is clamped to the array size, so a processCount larger than KILL_MAX_PROCESSES
        // reads no further than the array. The loop waits at most 6000 × 10 ms, one minute.
        const int count = qMin(shared.record->processCount, KILL_MAX_PROCESSES);
        for (int i = 0; i < count; ++i)
            any = any || (shared.record->processes[i] > 0 && alive(shared.record->processes[i]));
        if (!any)
            break;
        QThread::msleep(10);
    }
    driven.killed = shared.record->killed != 0;
    // Gives "<program> <kind>", read from the record up to its first zero byte.
    driven.killedAt = QString::fromLatin1(shared.record->killedProgram) + QLatin1Char(' ') +
                      QString::fromLatin1(shared.record->killedKind);
    driven.messages = readText(messages);
    // Unmapping happens in SharedRecord's destructor when drive returns.
    QFile::remove(sharedPath);
    return driven;
}

// The first failing check returns alone; only the file problems and the missing copies are
// gathered together.
QString KillHarness::judge(const QString& folder, const Trace& trace) {
    QString problem;
    const QString ledger = KillState::ledger(folder, &problem);
    if (!problem.isEmpty())
        return problem;
    // A snapshot is set only for undo, so for other operations the ledger must equal before or
    // after.
    if (ledger != trace.before && ledger != trace.after &&
        (trace.snapshot.isEmpty() || ledger != trace.snapshot))
        return QStringLiteral("the ledger is neither as before nor as after the operation:\n") + ledger;
    const QString settings = settingsProblem(folder, trace.settingsBefore, trace.settingsAfter);
    if (!settings.isEmpty())
        return settings;
    if (trace.checksHistory) {
        const QString history = KillState::historyProblem(folder);
        if (!history.isEmpty())
            return history;
    }
    QStringList files = KillState::files(folder);
    // The start after the cut finished the copies: both days stand in the second folder, whole.
    if (trace.operation == QStringLiteral("copy")) {
        // back 0 is today and back 1 is yesterday, so a copy run with either archive absent fails.
        for (int back : {0, 1}) {
            const QString name = copyArchiveName(QDate::currentDate().addDays(-back));
            if (!QFileInfo::exists(folder + QStringLiteral("/stick/") + name))
                files << QStringLiteral("нет копии %1").arg(name);
        }
    }
    return files.join(QStringLiteral("; "));
}

KillHarness::Trace KillHarness::trace(const QString& operation) {
    Trace trace;
    trace.operation = operation;
    // Only recount and return write the day's history alongside the goods, so only they get the
    // history check.
    trace.checksHistory = operation == QStringLiteral("recount") || operation == QStringLiteral("return");
    const QString folder = freshFolder(operation);
    const QString traceFile = folder + QStringLiteral(".trace");
    const QString beforeFile = folder + QStringLiteral(".before");
    trace.settingsBefore = settingsOf(folder);
    drive(folder, operation, 0, Mode::All, traceFile, beforeFile, true);
    // For start and copy the driver arms before start-up and writes no before file. baseWithCopy
    // was copied from baseWithoutArchive, so that folder's ledger is the starting ledger of both.
    if (operation == QStringLiteral("start") || operation == QStringLiteral("copy")) {
        QString problem;
        // The start changes no ledger row: before is the base folder's ledger.
        trace.before = KillState::ledger(baseWithoutArchive, &problem);
    } else {
        trace.before = readText(beforeFile);
    }
    // A plain start follows the operation, so after holds what a restart leaves too, matching what
    // run's final start is compared with.
    drive(folder, QStringLiteral("start"), 0, Mode::All, QString(), QString(), false);
    QString problem;
    if (operation == QStringLiteral("undo"))
        trace.snapshot = KillState::ledger(baseWithArchive, &problem);
    trace.after = KillState::ledger(folder, &problem);
    trace.settingsAfter = settingsOf(folder);
    // Fields are: number, one field not used here, program, kind, and a path that is joined back
    // from any remaining spaces. "7 x bcp.dll write /r/stick/a b" gives the path "/r/stick/a b".
    // Lines with fewer than four fields are dropped.
    for (const QString& line : readText(traceFile).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.size() < 4)
            continue;
        Event event;
        event.number = parts.at(0).toLong();
        event.program = parts.at(2);
        event.kind = parts.at(3);
        event.path = parts.mid(4).join(QLatin1Char(' '));
        trace.events << event;
    }
    QDir(folder).removeRecursively();
    return trace;
}

KillHarness::Outcome KillHarness::run(const Trace& trace, long killAt, Mode mode, long restartKillAt) {
    Outcome outcome;
    const QString folder = freshFolder(trace.operation);
    const Driven driven = drive(folder, trace.operation, killAt, mode, QString(), QString(), true);
    outcome.killed = driven.killed;
    outcome.killedAt = driven.killedAt;
    // Right after the cut, before any start could tidy up, the second folder holds whole archives only.
    const QString cutCopies =
        trace.operation == QStringLiteral("copy")
            ? KillState::archiveProblems(QStringLiteral(ZELMAR_PROGRAM_DIR "/bcp.dll"), QDir(folder + QStringLiteral("/stick")))
                  .join(QStringLiteral("; "))
            : QString();
    bool repairedFirst = false;
    // A cut repairing start may be the only one that says it repaired, so its message is noted
    // before the final start runs.
    if (restartKillAt > 0) {
        const Driven cutStart =
            drive(folder, QStringLiteral("start"), restartKillAt, Mode::All, QString(), QString(), true);
        repairedFirst = cutStart.messages.contains(QStringLiteral("При запуске исправлены"));
        outcome.restartKilled = cutStart.killed;
    }
    // The final start runs without the library and is never cut; judge sees its result.
    const Driven restart = drive(folder, QStringLiteral("start"), 0, Mode::All, QString(), QString(), false);
    outcome.repaired = repairedFirst || restart.messages.contains(QStringLiteral("При запуске исправлены"));
    if (!restart.finished)
        outcome.problem = QStringLiteral("the start after the kill failed: ") + restart.messages;
    else
        outcome.problem = judge(folder, trace);
    if (!cutCopies.isEmpty())
        outcome.problem += QStringLiteral("right after the cut: ") + cutCopies;
    // A folder with a problem is left on disk and its path is added to the message.
    if (outcome.problem.isEmpty())
        QDir(folder).removeRecursively();
    else
        outcome.problem += QStringLiteral(" (folder kept: %1)").arg(folder);
    return outcome;
}

QVector<long> KillHarness::sweepPoints(const Trace& trace, int limit) {
    QVector<long> points;
    QSet<QString> kinds;
    std::map<long, QString> mustKeep; // first call of each kind of each program
    QString previousWrite;
    // Example: 1 open A, 2 write A, 3 write A, 4 write A, 5 rename A. The first write (2) is taken
    // because previousWrite is empty. Write 3 is skipped because call 4 is the same write. Write 4
    // is taken because call 5 is a rename. That gives 1, 2, 4, 5, then 6.
    for (int i = 0; i < trace.events.size(); ++i) {
        const Event& e = trace.events.at(i);
        // A kind is program plus call, so "cmd.exe write" and "bcp.dll write" each keep their own
        // first call.
        const QString kind = e.program + QLatin1Char(' ') + e.kind;
        if (!kinds.contains(kind)) {
            kinds.insert(kind);
            mustKeep[e.number] = kind;
        }
        if (e.kind != QStringLiteral("write")) {
            points << e.number;
            previousWrite.clear();
            continue;
        }
        const QString file = e.program + e.path;
        const bool nextIsSameWrite = i + 1 < trace.events.size() &&
                                     trace.events.at(i + 1).kind == QStringLiteral("write") &&
                                     trace.events.at(i + 1).program + trace.events.at(i + 1).path == file;
        if (file != previousWrite || !nextIsSameWrite)
            points << e.number;
        previousWrite = file;
    }
    // One past the number of calls: the run meant to end unharmed.
    points << trace.events.size() + 1; // after the last call: the operation completes
    if (points.size() > limit) {
        QVector<long> spread;
        // With 40 points and a limit of 16 the step is 2.5, so indices 0, 2, 5, 7, 10 … 37 are
        // taken. The point past the end may fall out this way.
        const double step = double(points.size()) / limit;
        for (int i = 0; i < limit; ++i)
            spread << points.at(int(i * step));
        // The first call of each kind is added back, so the result can hold more than limit
        // points.
        for (const auto& [number, kind] : mustKeep) {
            if (!spread.contains(number))
                spread << number;
        }
        std::sort(spread.begin(), spread.end());
        points = spread;
    }
    return points;
}
