/*
 * Hands this process's peak resident size to whoever reads a named file. report writes the VmHWM
 * kilobytes from /proc, and takeMegabytes reads that number once and deletes the file.
 */
#include "bench/PeakMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace PeakMemory {

void report() {
    const char* target = std::getenv("ZELMAR_BENCH_PEAK_FILE");
    if (!target)
        return;
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return;
    char line[256];
    long kilobytes = 0;
    // The last VmHWM line wins; strtol skips the spaces after the colon, and the value stays 0
    // when the line is absent.
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kilobytes = std::strtol(line + 6, nullptr, 10);
    }
    std::fclose(status);
    if (FILE* out = std::fopen(target, "w")) {
        std::fprintf(out, "%ld\n", kilobytes);
        std::fclose(out);
    }
}

double takeMegabytes(const char* file) {
    FILE* in = std::fopen(file, "r");
    if (!in)
        return 0;
    long kilobytes = 0;
    if (std::fscanf(in, "%ld", &kilobytes) != 1)
        kilobytes = 0;
    std::fclose(in);
    std::remove(file);
    // For example, 2048 kB gives 2.0.
    return kilobytes / 1024.0;
}

} // namespace PeakMemory
