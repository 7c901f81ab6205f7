/* A preloaded library for the kill tests: counts the file-changing system calls of every process of
 * one run (the ledger program, the command interpreter it starts, the archiver) in a counter they
 * share through a mapped file, and at the N-th call ends them before that call happens, as a power
 * cut would (or only the process that makes it, as if that one program crashed).
 *
 * Environment, inherited by every process started from the program:
 *   ZELMAR_KILL_SHARED  the shared file (struct KillShared); without it the library does nothing
 *   ZELMAR_KILL_TRACE   optional: each counted call is appended there as "n pid program kind path"
 *
 * Counting starts when the program calls zelmar_kill_arm() (found with dlsym), so that the set-up of
 * a run is not counted. Counted: opening a file for writing, creating, writing to a regular file,
 * truncating, renaming, linking, removing files and folders, making folders, copying between files. */
#define _GNU_SOURCE
#include "KillShared.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

/* The fortified entry points of open, declared by glibc only under _FORTIFY_SOURCE. */
int __open_2(const char* path, int flags);
int __open64_2(const char* path, int flags);
int __openat_2(int dir, const char* path, int flags);
int __openat64_2(int dir, const char* path, int flags);

/* Null until attach maps the shared file, and event returns at once while it is null. Without the
   environment variable, every hook just passes its call on. */
static struct KillShared* shared;
/* Stays -1 unless ZELMAR_KILL_TRACE names a file that opens. */
static int traceFd = -1;
/* The process name from /proc/self/comm, or "?" when it cannot be read. It is sized like
   killedProgram, so a copied name always fits. */
static char program[32] = "?";
/* Thread-local, so that while one thread is inside event, other threads' calls are still counted. */
static __thread int inside; /* the library's own calls are not counted */

/* Uses raw syscalls, not open and read, so its own file access never enters the hooks below. comm
   ends in a newline, which is cut off, and at most 31 bytes are read to leave room for the
   terminator. */
static void readProgramName(void) {
    int fd = (int)syscall(SYS_openat, AT_FDCWD, "/proc/self/comm", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ssize_t got = syscall(SYS_read, fd, program, sizeof program - 1);
    syscall(SYS_close, fd);
    if (got > 0) {
        program[got] = '\0';
        char* end = strchr(program, '\n');
        if (end)
            *end = '\0';
    }
}

/* Runs when the library is loaded, before the program's main. Each process gets its own slot by an
   atomic fetch-add, so processes starting together never share one. From the 257th process on, the
   count still rises but no pid is stored, so KILL_ALL cannot reach those processes. */
__attribute__((constructor)) static void attach(void) {
    const char* path = getenv("ZELMAR_KILL_SHARED");
    if (!path)
        return;
    int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    void* map = mmap(NULL, sizeof(struct KillShared), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    /* The mapping stays valid after its descriptor is closed. */
    syscall(SYS_close, fd);
    if (map == MAP_FAILED)
        return;
    shared = (struct KillShared*)map;
    int slot = __atomic_fetch_add(&shared->processCount, 1, __ATOMIC_SEQ_CST);
    if (slot < KILL_MAX_PROCESSES)
        __atomic_store_n(&shared->processes[slot], (int)getpid(), __ATOMIC_SEQ_CST);
    readProgramName();
    const char* trace = getenv("ZELMAR_KILL_TRACE");
    if (trace)
        traceFd = (int)syscall(SYS_openat, AT_FDCWD, trace, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

/* Exported for the program to find. Until it is called, event counts nothing, and it does nothing
   when attach found no shared file. */
void zelmar_kill_arm(void) {
    if (shared)
        __atomic_store_n(&shared->armed, 1, __ATOMIC_SEQ_CST);
}

/* Gives the path behind a descriptor through its /proc link. readlinkat does not add a terminator,
   so at most size-1 bytes are read and the terminator is placed after them. A failed read leaves
   an empty string. */
static void fdPath(int fd, char* out, size_t size) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    ssize_t got = syscall(SYS_readlinkat, AT_FDCWD, link, out, size - 1);
    out[got > 0 ? got : 0] = '\0';
}

/* In KILL_ALL mode, every stored pid except the caller's gets SIGKILL, and the caller is killed
   last so the loop can finish. The pause loop means this never returns, even before the signal
   lands, so the intercepted call never runs. */
static void killEverything(void) {
    const pid_t self = getpid();
    if (shared->mode == KILL_ALL) {
        int count = __atomic_load_n(&shared->processCount, __ATOMIC_SEQ_CST);
        for (int i = 0; i < count && i < KILL_MAX_PROCESSES; ++i) {
            pid_t pid = __atomic_load_n(&shared->processes[i], __ATOMIC_SEQ_CST);
            if (pid > 0 && pid != self)
                kill(pid, SIGKILL);
        }
    }
    kill(self, SIGKILL);
    for (;;)
        pause();
}

/* One counted call; returns only when the call may go on. */
static void event(const char* kind, const char* path, int fd) {
    /* Returns without counting when the library is not attached, when this thread is already
       inside, when counting is not armed, or once any process has been killed. After the cut, no
       process of the run counts further, including those left running in KILL_SELF mode. */
    if (!shared || inside || !__atomic_load_n(&shared->armed, __ATOMIC_SEQ_CST) ||
        __atomic_load_n(&shared->killed, __ATOMIC_SEQ_CST))
        return;
    inside = 1;
    /* Numbering starts at 1 and includes this call. If 4 calls came before, this one is 5, and
       with killAt 5 it is stopped before the real call. killAt 0 never matches. */
    long n = __atomic_add_fetch(&shared->count, 1, __ATOMIC_SEQ_CST);
    if (traceFd >= 0) {
        char named[512];
        /* Write-type calls pass only a descriptor, so the path is looked up only when a trace is
           kept. */
        if (!path && fd >= 0) {
            fdPath(fd, named, sizeof named);
            path = named;
        }
        char line[700];
        int length = snprintf(line, sizeof line, "%ld %d %s %s %s\n", n, (int)getpid(), program, kind,
                              path ? path : "");
        /* snprintf reports the length it wanted, so the write is clamped to the buffer minus its
           terminator. */
        if (length > 0)
            syscall(SYS_write, traceFd, line,
                    (size_t)(length < (int)sizeof line ? length : (int)sizeof line - 1));
    }
    if (n == __atomic_load_n(&shared->killAt, __ATOMIC_SEQ_CST)) {
        /* Set before the names are copied and before the kill, so other processes stop counting at
           once. */
        __atomic_store_n(&shared->killed, 1, __ATOMIC_SEQ_CST);
        snprintf(shared->killedProgram, sizeof shared->killedProgram, "%s", program);
        snprintf(shared->killedKind, sizeof shared->killedKind, "%s", kind);
        killEverything();
    }
    /* Reached only when this call was not the chosen one, so the real call runs. */
    inside = 0;
}

/* Limits write counting to regular files, so pipes, sockets and terminals are not counted. fstat
   is called as a raw syscall, so the hooks are not entered. */
static int isRegular(int fd) {
    struct stat st;
    return fd >= 0 && syscall(SYS_fstat, fd, &st) == 0 && S_ISREG(st.st_mode);
}

/* O_RDONLY is 0, so a read-only open has none of these bits. O_RDONLY|O_CLOEXEC is not counted,
   while O_WRONLY|O_CREAT or O_RDWR is. */
static int writesFile(int flags) {
    return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

/* The next definition of a function: libc's. */
#define REAL(name, type)                                                                                     \
    static __typeof__(name)* real_##name;                                                                    \
    if (!real_##name)                                                                                        \
    real_##name = (__typeof__(name)*)dlsym(RTLD_NEXT, #name)

/* The mode is read from the variadic arguments only when O_CREAT or O_TMPFILE is set, and 0 is
   passed otherwise. REAL keeps one static pointer per function, set on first use by
   dlsym(RTLD_NEXT) to the next definition. The event comes before the real call, so a cut here
   means the file was never opened. */
#define OPEN_LIKE(name)                                                                                      \
    int name(const char* path, int flags, ...) {                                                             \
        mode_t mode = 0;                                                                                     \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                                 \
            va_list args;                                                                                    \
            va_start(args, flags);                                                                           \
            mode = va_arg(args, mode_t);                                                                     \
            va_end(args);                                                                                    \
        }                                                                                                    \
        REAL(name, int (*)(const char*, int, ...));                                                          \
        if (writesFile(flags))                                                                               \
            event("open", path, -1);                                                                         \
        return real_##name(path, flags, mode);                                                               \
    }
OPEN_LIKE(open)
OPEN_LIKE(open64)

#define OPENAT_LIKE(name)                                                                                    \
    int name(int dir, const char* path, int flags, ...) {                                                    \
        mode_t mode = 0;                                                                                     \
        if (flags & (O_CREAT | O_TMPFILE)) {                                                                 \
            va_list args;                                                                                    \
            va_start(args, flags);                                                                           \
            mode = va_arg(args, mode_t);                                                                     \
            va_end(args);                                                                                    \
        }                                                                                                    \
        REAL(name, int (*)(int, const char*, int, ...));                                                     \
        if (writesFile(flags))                                                                               \
            event("open", path, -1);                                                                         \
        return real_##name(dir, path, flags, mode);                                                          \
    }
OPENAT_LIKE(openat)
OPENAT_LIKE(openat64)

/* The fortified entry points, used by programs built with _FORTIFY_SOURCE when no mode is given. */
#define OPEN_2(name)                                                                                         \
    int name(const char* path, int flags) {                                                                  \
        REAL(name, int (*)(const char*, int));                                                               \
        if (writesFile(flags))                                                                               \
            event("open", path, -1);                                                                         \
        return real_##name(path, flags);                                                                     \
    }
OPEN_2(__open_2)
OPEN_2(__open64_2)

#define OPENAT_2(name)                                                                                       \
    int name(int dir, const char* path, int flags) {                                                         \
        REAL(name, int (*)(int, const char*, int));                                                          \
        if (writesFile(flags))                                                                               \
            event("open", path, -1);                                                                         \
        return real_##name(dir, path, flags);                                                                \
    }
OPENAT_2(__openat_2)
OPENAT_2(__openat64_2)

int creat(const char* path, mode_t mode) {
    REAL(creat, int (*)(const char*, mode_t));
    /* Counted on every call, since creat always opens for writing. */
    event("open", path, -1);
    return real_creat(path, mode);
}

FILE* fopen(const char* path, const char* how) {
    REAL(fopen, FILE * (*)(const char*, const char*));
    /* Any mode containing w, a or + is counted: "rb" is not, while "r+" and "ab" are. */
    if (strpbrk(how, "wa+"))
        event("open", path, -1);
    return real_fopen(path, how);
}

FILE* fopen64(const char* path, const char* how) {
    REAL(fopen64, FILE * (*)(const char*, const char*));
    if (strpbrk(how, "wa+"))
        event("open", path, -1);
    return real_fopen64(path, how);
}

ssize_t write(int fd, const void* data, size_t size) {
    REAL(write, ssize_t(*)(int, const void*, size_t));
    /* Each write pays for an fstat to decide whether it counts. */
    if (isRegular(fd))
        event("write", NULL, fd);
    return real_write(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    REAL(pwrite, ssize_t(*)(int, const void*, size_t, off_t));
    if (isRegular(fd))
        event("write", NULL, fd);
    return real_pwrite(fd, data, size, at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t at) {
    REAL(pwrite64, ssize_t(*)(int, const void*, size_t, off64_t));
    if (isRegular(fd))
        event("write", NULL, fd);
    return real_pwrite64(fd, data, size, at);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    REAL(writev, ssize_t(*)(int, const struct iovec*, int));
    if (isRegular(fd))
        event("write", NULL, fd);
    return real_writev(fd, parts, count);
}

ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t size, unsigned flags) {
    REAL(copy_file_range, ssize_t(*)(int, off64_t*, int, off64_t*, size_t, unsigned));
    /* Counted on every call, with the output descriptor used for the trace path. */
    event("write", NULL, out);
    return real_copy_file_range(in, inAt, out, outAt, size, flags);
}

ssize_t sendfile(int out, int in, off_t* at, size_t size) {
    REAL(sendfile, ssize_t(*)(int, int, off_t*, size_t));
    if (isRegular(out))
        event("write", NULL, out);
    return real_sendfile(out, in, at, size);
}

ssize_t sendfile64(int out, int in, off64_t* at, size_t size) {
    REAL(sendfile64, ssize_t(*)(int, int, off64_t*, size_t));
    if (isRegular(out))
        event("write", NULL, out);
    return real_sendfile64(out, in, at, size);
}

int ftruncate(int fd, off_t size) {
    REAL(ftruncate, int (*)(int, off_t));
    /* Counted whatever kind of file the descriptor refers to. */
    event("truncate", NULL, fd);
    return real_ftruncate(fd, size);
}

int ftruncate64(int fd, off64_t size) {
    REAL(ftruncate64, int (*)(int, off64_t));
    event("truncate", NULL, fd);
    return real_ftruncate64(fd, size);
}

int truncate(const char* path, off_t size) {
    REAL(truncate, int (*)(const char*, off_t));
    event("truncate", path, -1);
    return real_truncate(path, size);
}

int rename(const char* from, const char* to) {
    REAL(rename, int (*)(const char*, const char*));
    /* Traced under the destination name. */
    event("rename", to, -1);
    return real_rename(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    REAL(renameat, int (*)(int, const char*, int, const char*));
    event("rename", to, -1);
    return real_renameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    REAL(renameat2, int (*)(int, const char*, int, const char*, unsigned));
    event("rename", to, -1);
    return real_renameat2(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
    REAL(link, int (*)(const char*, const char*));
    /* Traced under the new name; linkat and symlink do the same. */
    event("link", to, -1);
    return real_link(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    REAL(linkat, int (*)(int, const char*, int, const char*, int));
    event("link", to, -1);
    return real_linkat(fromDir, from, toDir, to, flags);
}

int symlink(const char* target, const char* path) {
    REAL(symlink, int (*)(const char*, const char*));
    event("link", path, -1);
    return real_symlink(target, path);
}

int unlink(const char* path) {
    REAL(unlink, int (*)(const char*));
    event("unlink", path, -1);
    return real_unlink(path);
}

int unlinkat(int dir, const char* path, int flags) {
    REAL(unlinkat, int (*)(int, const char*, int));
    /* AT_REMOVEDIR decides whether the call is traced as rmdir or as unlink. */
    event((flags & AT_REMOVEDIR) ? "rmdir" : "unlink", path, -1);
    return real_unlinkat(dir, path, flags);
}

int remove(const char* path) {
    REAL(remove, int (*)(const char*));
    /* Counted as unlink even when the path is a folder. */
    event("unlink", path, -1);
    return real_remove(path);
}

int rmdir(const char* path) {
    REAL(rmdir, int (*)(const char*));
    event("rmdir", path, -1);
    return real_rmdir(path);
}

int mkdir(const char* path, mode_t mode) {
    REAL(mkdir, int (*)(const char*, mode_t));
    /* mkdirat below is counted the same way under its relative path. */
    event("mkdir", path, -1);
    return real_mkdir(path, mode);
}

int mkdirat(int dir, const char* path, mode_t mode) {
    REAL(mkdirat, int (*)(int, const char*, mode_t));
    event("mkdir", path, -1);
    return real_mkdirat(dir, path, mode);
}
