// The peak resident memory of this process since it started its program, as the kernel counts it
// for the process's own address space (VmHWM). A spawning parent's accounting cannot be used: a child
// started by fork or vfork of a large process inherits that process's peak.
#pragma once

namespace PeakMemory {

// Writes the peak in kilobytes to the file named by ZELMAR_BENCH_PEAK_FILE, when that is set.
void report();
// Reads and removes what report() wrote; 0 when nothing was written.
double takeMegabytes(const char* file);

} // namespace PeakMemory
