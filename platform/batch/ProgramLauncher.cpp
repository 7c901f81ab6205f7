/*
 * Checks that a program named in a batch line is a regular file in the working folder, starts it
 * directly with posix_spawn, waits for it and turns its wait status into one exit number. Every
 * refusal or failure is reported through the diagnostics and gives false. True means the program
 * ran and *exitStatus holds its result.
 */
#include "ProgramLauncher.h"

#include "MessageText.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace batch {

bool ProgramLauncher::run(const std::string& program, const std::vector<std::string>& arguments,
                          int* exitStatus) const {
    const std::string folderPart = PathResolver::withoutLastComponent(program);
    const std::string name = PathResolver::lastComponent(program);
    // A folder part is resolved before the comparison, so it passes only when it names the working
    // folder itself; a name without a folder part skips this check.
    if (!folderPart.empty() && paths_.resolve(folderPart) != paths_.workingFolder()) {
        diagnostics_.report(MessageText::args("запускаются только программы рабочей папки %1: %2",
                                              {paths_.workingFolder(), program}));
        return false;
    }
    // An empty last component, "." or ".." would point at a folder rather than a file, so such
    // names are refused before any lookup.
    if (name.empty() || name == "." || name == "..") {
        diagnostics_.report(MessageText::arg("неверное имя программы: %1", program));
        return false;
    }
    const std::string path = PathResolver::entry(paths_.workingFolder(), name);
    struct stat st;
    // stat follows symbolic links, so a link to a regular file is accepted; a folder, a device or
    // a missing entry gets the not-found message.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        diagnostics_.report(
            MessageText::arg("неизвестная команда или программа не найдена в рабочей папке: %1", program));
        return false;
    }

    // argv points into the strings held by storage, so storage must outlive the spawn and must not
    // grow once the pointers are taken. argv[0] is the full path, not the name as written.
    std::vector<std::string> storage;
    storage.push_back(path);
    storage.insert(storage.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);

    // The interpreter ignores SIGPIPE and SIGXFSZ for itself; the program starts with the defaults.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    // Ignored dispositions survive exec. Without these defaults the program would inherit the
    // interpreter's SIG_IGN for both signals.
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The default set above takes effect only when this flag is set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    // With no file actions, the program inherits the interpreter's standard input, output and
    // error and its environment. A nonzero return is an errno value.
    const int spawned = ::posix_spawn(&pid, path.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        diagnostics_.report(MessageText::args("не удается запустить %1: %2", {path, std::strerror(spawned)}));
        return false;
    }
    int status = 0;
    // waitpid is restarted when a signal interrupts it; any other failure abandons the wait and is
    // reported.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            diagnostics_.report(MessageText::args("ожидание %1: %2", {path, std::strerror(errno)}));
            return false;
        }
    }
    // An exit with 3 gives 3, and death by signal 9 gives 128 + 9 = 137; any other status gives 1.
    if (WIFEXITED(status))
        *exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        *exitStatus = 128 + WTERMSIG(status);
    else
        *exitStatus = 1;
    return true;
}

} // namespace batch
