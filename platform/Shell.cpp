#include "platform/Shell.h"

#include "platform/FileNames.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <iterator>
#include <set>
#include <vector>

extern char** environ;

namespace {

// The programs started here that have not been waited for: each is reaped as soon as it is seen to
// have ended, so none lingers as a zombie however many are started in a session.
std::set<pid_t>& unreaped() {
    static std::set<pid_t> children;
    return children;
}

void reapEnded() {
    std::set<pid_t>& children = unreaped();
    for (auto it = children.begin(); it != children.end();) {
        int status = 0;
        const pid_t result = waitpid(*it, &status, WNOHANG);
        // ECHILD: someone else waited for it already.
        it = result == *it || (result < 0 && errno == ECHILD) ? children.erase(it) : std::next(it);
    }
}

} // namespace

pid_t Shell::startDetached(const QString& program, const QStringList& arguments, const QString& workingFolder,
                           int errorOutput) {
    if (!QFileInfo(program).isExecutable())
        return -1;
    const QByteArray path = program.toLocal8Bit();
    const QByteArray folder = workingFolder.toLocal8Bit();
    std::vector<QByteArray> args{path};
    for (const QString& a : arguments)
        args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // Spawned without copying this process (a fork of a large ledger would copy its page tables), in
    // a session of its own, so it runs on after this program ends. An ended program is reaped by
    // the next isRunning or start, or by the system once this program has ended.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    for (int fd = 0; fd <= 2; ++fd)
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
    if (errorOutput >= 0)
        posix_spawn_file_actions_adddup2(&actions, errorOutput, 2);
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int rc = posix_spawn(&child, path.constData(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    reapEnded();
    if (rc != 0)
        return -1;
    unreaped().insert(child);
    return child;
}

pid_t Shell::startBatch(const QString& programFolder, const QString& batchFile, int errorOutput) {
    return startDetached(FileNames::resolve(programFolder, interpreterName()), {batchFile}, programFolder, errorOutput);
}

bool Shell::isRunning(pid_t pid) {
    if (pid <= 0)
        return false;
    // A child of ours is running exactly while it cannot be reaped.
    const bool own = unreaped().count(pid) != 0;
    reapEnded();
    if (own)
        return unreaped().count(pid) != 0;
    if (kill(pid, 0) != 0)
        return errno == EPERM;
    // A zombie of another parent still answers kill(0): look at its state.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const int close = line.lastIndexOf(')');
        if (close > 0 && close + 2 < line.size() && line.at(close + 2) == 'Z')
            return false;
    }
    return true;
}

void Shell::stop(pid_t pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    if (unreaped().erase(pid) != 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

void Shell::leaveToCaller(pid_t pid) { unreaped().erase(pid); }
