// cmd.exe: Zelmar's command interpreter. Runs one batch file written by the ledger program, the
// start-up backup or the uninstaller: `cmd.exe <batch file>`, in the process's current folder.
//
// The environment variable ZELMAR_CMD_LOOP_LIMIT_MS, when set, replaces the two minutes after which a
// goto loop ends the batch (for tests).
//
// Every undo snapshot of the ledger starts this program, so it is built on the C++ library and the
// system calls alone: nothing to load and relocate at its start but the C and C++ runtime.

#include "BatchRunner.h"
#include "BatchText.h"
#include "CaseMapping.h"
#include "Diagnostics.h"
#include "LoopGuard.h"
#include "PathResolver.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A whole decimal number, blanks around it allowed; false for anything else or out of range.
bool parseWholeNumber(const char* text, long long* value) {
    while (isAsciiSpace(*text))
        ++text;
    if (*text == '\0')
        return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text, &end, 10);
    if (end == text || errno == ERANGE)
        return false;
    while (isAsciiSpace(*end))
        ++end;
    if (*end != '\0')
        return false;
    *value = parsed;
    return true;
}

std::string currentFolder() {
    char name[PATH_MAX + 1];
    if (!::getcwd(name, PATH_MAX))
        return {};
    return name;
}

} // namespace

int main(int argc, char** argv) {
    using namespace batch;
    // Started detached, standard input, output or error may be closed: hold them on /dev/null, so that
    // no file the interpreter opens (a copy) takes their number and receives its messages.
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) == -1) {
            const int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
            if (null >= 0 && null != fd) {
                ::dup2(null, fd);
                ::close(null);
            }
        }
    }
    // Failures of writes show as errors, never as a killed interpreter.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);

    // The batch file is the first argument that is not one of the interpreter switches /C, /D, /Q
    // (exact two-letter tokens, so that an absolute path is never taken for one).
    std::string batchPath;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool isSwitch = CaseMapping::sameIgnoringCase(argument, "/c") ||
                              CaseMapping::sameIgnoringCase(argument, "/d") ||
                              CaseMapping::sameIgnoringCase(argument, "/q");
        if (batchPath.empty() && isSwitch)
            continue;
        if (batchPath.empty())
            batchPath = argument;
    }
    if (batchPath.empty()) {
        Diagnostics::reportGeneral("использование: cmd.exe <пакетный файл>");
        return BatchRunner::Unusable;
    }

    const std::string workingFolder = currentFolder();
    if (workingFolder.empty()) {
        Diagnostics::reportGeneral("рабочая папка недоступна");
        return BatchRunner::Unusable;
    }
    PathResolver paths(workingFolder);

    BatchText text;
    std::string error;
    if (!text.load(paths.resolve(batchPath), &error)) {
        Diagnostics::reportGeneral(error);
        return BatchRunner::Unusable;
    }

    std::chrono::milliseconds limit = std::chrono::minutes(2);
    if (const char* value = std::getenv("ZELMAR_CMD_LOOP_LIMIT_MS")) {
        long long ms = 0;
        if (parseWholeNumber(value, &ms) && ms > 0)
            limit = std::chrono::milliseconds(ms);
    }
    LoopGuard guard(std::chrono::milliseconds(25), limit);
    Diagnostics diagnostics(PathResolver::lastComponent(batchPath));
    BatchRunner runner(text.lines(), paths, diagnostics, guard);
    return runner.run();
}
