#include "store/ArchiverRun.h"

#include "platform/Shell.h"
#include "store/BatchFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// How often the run is looked at while window messages are let run in between.
constexpr int kLookIntervalMs = 20;

// One process as /proc/<pid>/stat shows it: group, state and the processor time it has used.
struct ProcessStat {
    pid_t group = -1;
    char state = '?';
    qint64 processorTicks = 0;
};

bool readStat(const QString& pid, ProcessStat* out) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = file.readAll();
    // The command name in parentheses may hold blanks: the fields are counted after its ')'.
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return false;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 13)
        return false;
    out->state = fields.at(0).isEmpty() ? '?' : fields.at(0).at(0);
    out->group = pid_t(fields.at(2).toLongLong());
    out->processorTicks = fields.at(11).toLongLong() + fields.at(12).toLongLong(); // utime + stime
    return true;
}

// Bytes read and written through system calls so far (rchar + wchar of /proc/<pid>/io).
qint64 readTransfer(const QString& pid) {
    QFile file(QStringLiteral("/proc/%1/io").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 total = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (line.startsWith("rchar:") || line.startsWith("wchar:"))
            total += line.mid(6).trimmed().toLongLong();
    return total;
}

} // namespace

// What the processes of the run have done so far; any change between two looks is work.
struct ArchiverRun::Activity {
    int processes = 0;
    qint64 processorTicks = 0;
    qint64 transfer = 0;
    bool operator==(const Activity& other) const {
        return processes == other.processes && processorTicks == other.processorTicks && transfer == other.transfer;
    }
};

ArchiverRun::ArchiverRun(const QString& programFolder, const QString& batchName, const QStringList& lines) {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC) != 0)
        throw BatchFileError(QStringLiteral("Не удалось создать канал: %1").arg(QString::fromLocal8Bit(strerror(errno))).toStdString());
    errorPipe = ends[0];
    fcntl(errorPipe, F_SETFL, fcntl(errorPipe, F_GETFL) | O_NONBLOCK);
    try {
        interpreter = BatchFile::start(programFolder, batchName, lines, ends[1]);
        Shell::leaveToCaller(interpreter);
    } catch (...) {
        close(ends[1]);
        close(errorPipe);
        throw;
    }
    close(ends[1]);
}

ArchiverRun::~ArchiverRun() {
    stop();
    close(errorPipe);
}

void ArchiverRun::readErrors() {
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(errorPipe, buffer, sizeof buffer);
        if (got > 0)
            reported.append(buffer, int(got));
        else if (!(got < 0 && errno == EINTR))
            return;
    }
}

QString ArchiverRun::errors() const {
    QStringList lines;
    for (const QByteArray& line : reported.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty() && !text.startsWith(QLatin1String("bcp: warning:")))
            lines << text;
    }
    return lines.join(QLatin1Char('\n'));
}

bool ArchiverRun::hasFailure() const { return !errors().isEmpty(); }

bool ArchiverRun::interpreterEnded() {
    if (reaped)
        return true;
    int code = 0;
    const pid_t done = waitpid(interpreter, &code, WNOHANG);
    if (done == 0)
        return false;
    reaped = true;
    if (done == interpreter && WIFEXITED(code))
        status = WEXITSTATUS(code);
    return true;
}

ArchiverRun::Activity ArchiverRun::activity() const {
    Activity seen;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        if (pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        ProcessStat stat;
        // A stopped or ended process does nothing, whatever its counters say.
        if (!readStat(pid, &stat) || stat.group != interpreter || stat.state == 'Z' || stat.state == 'T' ||
            stat.state == 't')
            continue;
        ++seen.processes;
        seen.processorTicks += stat.processorTicks;
        seen.transfer += readTransfer(pid);
    }
    return seen;
}

ArchiverRun::Outcome ArchiverRun::wait(int stallLimitMs) {
    QElapsedTimer quiet;
    quiet.start();
    Activity last = activity();
    for (;;) {
        readErrors();
        if (hasFailure())
            return Outcome::Failed;
        if (interpreterEnded()) {
            readErrors();
            return hasFailure() ? Outcome::Failed : Outcome::Ended;
        }
        const Activity now = activity();
        if (!(now == last)) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() > stallLimitMs) {
            return Outcome::Stalled;
        }
        QCoreApplication::processEvents();
        pollfd watched{errorPipe, POLLIN, 0};
        poll(&watched, 1, kLookIntervalMs);
    }
}

void ArchiverRun::stop() {
    if (interpreter <= 0)
        return;
    // The interpreter leads its group, so the group outlives it only through the archiver. Once it
    // has ended and been reaped with nothing left in its group, its number is no longer ours to use.
    if (reaped && activity().processes == 0) {
        interpreter = -1;
        return;
    }
    kill(-interpreter, SIGKILL);
    if (!reaped) {
        int code = 0;
        while (waitpid(interpreter, &code, 0) < 0 && errno == EINTR) {
        }
        reaped = true;
    }
    // The archiver, no child of ours, is gone once no live process is left in the group.
    QElapsedTimer waited;
    waited.start();
    while (activity().processes > 0 && waited.elapsed() < 10000) {
        kill(-interpreter, SIGKILL);
        QThread::msleep(5);
    }
    interpreter = -1;
}
