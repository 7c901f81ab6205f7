#include "store/BatchWait.h"

#include "platform/Shell.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// While window messages must run, the wait wakes at this pace to let them.
constexpr int kEventSliceMs = 5;

// A descriptor that becomes readable when the process ends, so the wait sleeps exactly until then;
// -1 where the system offers none, and the wait then checks at a gentle pace.
class ProcessHandle {
public:
    explicit ProcessHandle(pid_t pid) {
#ifdef SYS_pidfd_open
        fd = int(syscall(SYS_pidfd_open, pid, 0));
#else
        (void)pid;
#endif
    }
    ~ProcessHandle() {
        if (fd >= 0)
            close(fd);
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;

    bool isOpen() const { return fd >= 0; }

    // True once the process has ended (or the handle fails); false when the time ran out first.
    bool waitForEnd(int timeoutMs) const {
        pollfd watched{fd, POLLIN, 0};
        return poll(&watched, 1, std::max(timeoutMs, 1)) != 0;
    }

private:
    int fd = -1;
};

} // namespace

BatchWait::Outcome BatchWait::wait(pid_t interpreter, const QString& batchFile, int limitMs, bool pollEvents) {
    QElapsedTimer clock;
    clock.start();
    const ProcessHandle handle(interpreter);
    int pause = 1;
    // After the handle has reported the end, later checks sleep instead, so a process the system
    // still counts as running cannot turn the wait into a busy loop.
    bool endReported = false;
    for (;;) {
        const bool running = Shell::isRunning(interpreter);
        const bool present = QFileInfo::exists(batchFile);
        if (!running)
            return present ? Outcome::Failed : Outcome::Finished;
        if (clock.elapsed() > limitMs) {
            Shell::stop(interpreter);
            return Outcome::TimedOut;
        }
        if (pollEvents)
            QCoreApplication::processEvents();
        const int untilLimit = int(std::min<qint64>(limitMs - clock.elapsed() + 1, limitMs + 1));
        if (handle.isOpen() && !endReported) {
            endReported = handle.waitForEnd(pollEvents ? std::min(kEventSliceMs, untilLimit) : untilLimit);
            continue;
        }
        QThread::msleep(pause);
        pause = qMin(pause * 2, 5); // quick first checks, then a gentle pace
    }
}
