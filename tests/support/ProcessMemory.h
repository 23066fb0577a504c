#pragma once

// What the process holds, for the benchmarks' memory figures.
class ProcessMemory
{
public:
    // The resident set, from /proc/self/statm.
    static double residentMiB();
    // The highest the resident set has been, from /proc/self/status (VmHWM).
    static double peakResidentMiB();
    // The heap in use (glibc's mallinfo2: allocated blocks and mapped ones).
    static double heapInUseMiB();
};
