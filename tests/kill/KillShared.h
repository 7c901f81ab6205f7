/* The record that the kill library and the kill tests share through a mapped file: whether counting
 * has begun, the count of file-changing calls so far, the call at which every process of the run is
 * ended, and what was ended. */
#ifndef ZELMAR_KILL_SHARED_H
#define ZELMAR_KILL_SHARED_H

#define KILL_MAX_PROCESSES 256

enum { KILL_ALL = 0, KILL_SELF = 1 };

struct KillShared {
    int armed;
    int mode;    /* KILL_ALL: every process of the run; KILL_SELF: the one making the call */
    long killAt; /* 0: never */
    long count;
    int killed;
    int processCount;
    int processes[KILL_MAX_PROCESSES];
    char killedProgram[32];
    char killedKind[16];
};

#endif
