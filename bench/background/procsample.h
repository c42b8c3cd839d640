#pragma once
// What /proc tells about one running process at one moment: CPU time of all its
// threads, how often its threads went to sleep of their own accord (each such
// sleep ends in a wake-up), how many threads it has and its resident size.

#include <cstdint>
#include <sys/types.h>

struct ProcSample
{
    uint64_t u64CpuTicks = 0;          // utime + stime of /proc/<pid>/stat, clock ticks
    uint64_t u64RunNs = 0;             // sum of the threads' schedstat run times, ns
    uint64_t u64VoluntarySwitches = 0; // sum over /proc/<pid>/task/*/status
    int nThreads = 0;
    uint64_t u64RssKiB = 0;
};

bool SampleProcess(pid_t pid, ProcSample& sample);
