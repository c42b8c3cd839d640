/*
 * Reads one process's figures from /proc as text, with two small parsers behind a single entry
 * point. SampleProcess takes CPU ticks, thread count and resident size from the process's own
 * files, then walks its task folder and adds up switches and run time thread by thread. The
 * counters are running totals, so a rate needs two samples and their difference. Only an
 * unreadable stat file or task folder makes a sample fail; other values that cannot be read stay 0
 * or are left out of the sum.
 */
#include "bench/background/procsample.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>

namespace
{
// The value after "<key>:" in a /proc status file, or false.
bool StatusValue(const std::string& strPath, const char* pszKey, uint64_t& value)
{
    FILE* pFile = std::fopen(strPath.c_str(), "r");
    if (!pFile)
        return false;
    char szLine[256];
    const size_t nKey = std::strlen(pszKey);
    bool bFound = false;
    // The colon check keeps a key from matching a longer one that starts the same way. From
    // "VmRSS:   5120 kB" sscanf skips the blanks and yields 5120.
    while (std::fgets(szLine, sizeof(szLine), pFile))
        if (std::strncmp(szLine, pszKey, nKey) == 0 && szLine[nKey] == ':')
        {
            unsigned long long ull = 0;
            bFound = std::sscanf(szLine + nKey + 1, "%llu", &ull) == 1;
            value = ull;
            break;
        }
    std::fclose(pFile);
    return bFound;
}

bool CpuTicks(pid_t pid, uint64_t& ticks)
{
    const std::string strPath = "/proc/" + std::to_string(pid) + "/stat";
    FILE* pFile = std::fopen(strPath.c_str(), "r");
    if (!pFile)
        return false;
    char szLine[1024] = {};
    const bool bRead = std::fgets(szLine, sizeof(szLine), pFile) != nullptr;
    std::fclose(pFile);
    if (!bRead)
        return false;
    // The command name in parentheses may hold blanks; the fields follow its last ')'.
    const char* p = std::strrchr(szLine, ')');
    if (!p)
        return false;
    // p + 2 steps over the parenthesis and the blank after it. The eleven starred conversions are
    // read but not stored or counted, so a result of 2 means both times were found.
    unsigned long long ullUser = 0, ullSystem = 0;
    // Fields 3..15: state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime.
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &ullUser, &ullSystem) !=
        2)
        return false;
    ticks = ullUser + ullSystem;
    return true;
}
} // namespace

bool SampleProcess(pid_t pid, ProcSample& sample)
{
    // Filled locally and copied out at the end, so the caller's sample is untouched on failure.
    ProcSample s;
    const std::string strBase = "/proc/" + std::to_string(pid);
    if (!CpuTicks(pid, s.u64CpuTicks))
        return false;
    uint64_t u64Value = 0;
    if (StatusValue(strBase + "/status", "Threads", u64Value))
        s.nThreads = static_cast<int>(u64Value);
    if (StatusValue(strBase + "/status", "VmRSS", u64Value))
        s.u64RssKiB = u64Value;

    DIR* pDir = opendir((strBase + "/task").c_str());
    if (!pDir)
        return false;
    while (dirent* pEntry = readdir(pDir))
    {
        // Skips "." and ".."; the other entries are thread ids.
        if (pEntry->d_name[0] == '.')
            continue;
        const std::string strTask = strBase + "/task/" + pEntry->d_name;
        // A thread may end between the listing and this read; it then simply adds nothing.
        if (StatusValue(strTask + "/status", "voluntary_ctxt_switches", u64Value))
            s.u64VoluntarySwitches += u64Value;
        if (FILE* pFile = std::fopen((strTask + "/schedstat").c_str(), "r"))
        {
            unsigned long long ullRun = 0;
            if (std::fscanf(pFile, "%llu", &ullRun) == 1)
                s.u64RunNs += ullRun;
            std::fclose(pFile);
        }
    }
    closedir(pDir);
    sample = s;
    return true;
}
