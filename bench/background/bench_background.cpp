// What the program costs while it waits in the tray. Starts the real program
// with /minimized on the offscreen platform, once with the real HID backend and
// no device and once each with 1, 8 and 32 simulated devices, and measures over
// the same wall time the program and a calibration process whose one thread
// only waits 200 ms on a condition variable:
//   CPU     utime + stime of /proc/<pid>/stat per wall second, in % of one core
//           (clock ticks, so coarse); "fine" is the same from the threads'
//           schedstat run times (ns)
//   wake/s  voluntary context switches of all threads per wall second
//   threads and the resident size at the start and the end of the window.
// Usage: bench_background [--seconds N] [--warmup N] [--long] [--program PATH]
//                         [--configs none,1,8,32]
// --long measures ten minutes per configuration, to see whether RSS stays flat.
#include "bench/background/procsample.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

// Both paths default to values the build defines as macros. The command line can replace the
// program's path, but not the calibration's.
struct Options
{
    int nSeconds = 60;
    int nWarmup = 10;
    std::string strProgram = FG_BENCH_PROGRAM;
    std::string strCalibration = FG_BENCH_CALIBRATION;
    std::vector<std::string> configs{"none", "1", "8", "32"};
};

// A mix of families, repeated as often as the count asks.
std::string SimulateValue(int nDevices)
{
    // The list repeats after eight entries: 3 devices give "H4,S4,H3", and the ninth of 10 is an
    // H4 again. A count of 0 gives an empty string, which Start takes as "simulate nothing".
    static const char* const kModels[] = {"H4", "S4", "H3", "S3", "H2", "S2", "M1", "D2"};
    std::string strValue;
    for (int i = 0; i < nDevices; ++i)
    {
        if (i)
            strValue += ',';
        strValue += kModels[i % 8];
    }
    return strValue;
}

// A pid of -1 means there is no process to end, and an empty home means there is no folder to
// delete. Stop checks the two separately, so it also copes with a half-finished Start.
struct Child
{
    pid_t pid = -1;
    std::filesystem::path home;
};

// The program gets a home, configuration and runtime folder of its own, so its
// log file and single-instance lock touch nothing of the user's.
Child Start(const std::string& strProgram, const std::string& strSimulate, bool bMinimized)
{
    Child child;
    char szTemplate[] = "/tmp/fg-bench-background-XXXXXX";
    // mkdtemp writes the final name over the X's, so the template has to be a writable array. On
    // failure the pid is still -1, which RunConfig reports as a failed start.
    if (!mkdtemp(szTemplate))
        return child;
    child.home = szTemplate;
    std::filesystem::create_directories(child.home / "config");
    std::filesystem::create_directories(child.home / "runtime");
    // The XDG rules want the runtime folder open to its owner alone, while create_directories
    // leaves the mode to the umask.
    std::filesystem::permissions(child.home / "runtime", std::filesystem::perms::owner_all);
    const std::string strLog = (child.home / "output.txt").string();

    // If fork fails, the pid is -1 but home is set, so Stop still removes the folder.
    child.pid = fork();
    if (child.pid == 0)
    {
        // The environment is changed after the fork, in the child alone. The benchmark's own stays
        // as it was, and the next Start begins from the same state.
        setenv("HOME", child.home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (child.home / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (child.home / "runtime").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        unsetenv("FRAMEGATE_SIMULATE_DEMO");
        if (strSimulate.empty())
            unsetenv("FRAMEGATE_SIMULATE");
        else
            setenv("FRAMEGATE_SIMULATE", strSimulate.c_str(), 1);
        const int fd = open(strLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0)
        {
            // Both output streams go to output.txt, which keeps the program's messages out of the
            // printed figures and leaves something to read if it ends early.
            dup2(fd, 1);
            dup2(fd, 2);
            close(fd);
        }
        if (bMinimized)
            execl(strProgram.c_str(), strProgram.c_str(), "/minimized", static_cast<char*>(nullptr));
        else
            execl(strProgram.c_str(), strProgram.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the stdio buffers and exit handlers inherited
        // from the parent. The parent still gets a valid pid, so a wrong path shows up in the
        // Alive check after the warm-up, not as a failed start.
        _exit(127);
    }
    return child;
}

// With WNOHANG, waitpid returns 0 as long as the child runs. Once it has ended, this call collects
// its status and returns the pid; later calls return -1. Both count as not alive.
bool Alive(pid_t pid)
{
    int nStatus = 0;
    return pid > 0 && waitpid(pid, &nStatus, WNOHANG) == 0;
}

// Asks politely first: SIGTERM, then a look every 50 ms for up to 10 s, then SIGKILL. The folder
// is deleted only after the wait, when the process can no longer write into it.
void Stop(Child& child)
{
    if (child.pid > 0)
    {
        kill(child.pid, SIGTERM);
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
        int nStatus = 0;
        while (waitpid(child.pid, &nStatus, WNOHANG) == 0)
        {
            if (Clock::now() > deadline)
            {
                kill(child.pid, SIGKILL);
                // This wait blocks, so that the killed child is collected and does not stay behind
                // as a zombie.
                waitpid(child.pid, &nStatus, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    // The overload with an error code keeps a failed delete from throwing out of the benchmark.
    std::error_code error;
    if (!child.home.empty())
        std::filesystem::remove_all(child.home, error);
    child.pid = -1;
}

struct Figures
{
    double dCpuPercent = 0;
    double dFinePercent = 0;
    double dWakeupsPerSecond = 0;
    int nThreads = 0;
    uint64_t u64RssStart = 0;
    uint64_t u64RssEnd = 0;
};

// Needs a taken before b and a dWall above 0. With 100 ticks per second, 30 ticks over 60 s are
// 100 * 30 / 100 / 60 = 0.5 %; the same load in run time is 300,000,000 ns, again 0.5 %. The
// thread count is the one at the end of the window.
Figures Compare(const ProcSample& a, const ProcSample& b, double dWall)
{
    static const double kTicks = static_cast<double>(sysconf(_SC_CLK_TCK));
    Figures f;
    f.dCpuPercent = 100.0 * static_cast<double>(b.u64CpuTicks - a.u64CpuTicks) / kTicks / dWall;
    f.dFinePercent = 100.0 * static_cast<double>(b.u64RunNs - a.u64RunNs) / 1e9 / dWall;
    f.dWakeupsPerSecond = static_cast<double>(b.u64VoluntarySwitches - a.u64VoluntarySwitches) / dWall;
    f.nThreads = b.nThreads;
    f.u64RssStart = a.u64RssKiB;
    f.u64RssEnd = b.u64RssKiB;
    return f;
}

std::string LoadAverage()
{
    std::string strLoad;
    if (FILE* pFile = std::fopen("/proc/loadavg", "r"))
    {
        char sz[128] = {};
        if (std::fgets(sz, sizeof(sz), pFile))
            strLoad = sz;
        std::fclose(pFile);
    }
    // The newline has to go because the text is printed in the middle of a line.
    while (!strLoad.empty() && (strLoad.back() == '\n'))
        strLoad.pop_back();
    return strLoad;
}

void Print(const char* pszName, const Figures& f)
{
    std::printf(
        "  %-12s CPU %7.3f %% (fine %7.3f %%)  wake-ups %7.1f/s  threads %3d  RSS %7llu -> %7llu KiB\n",
        pszName, f.dCpuPercent, f.dFinePercent, f.dWakeupsPerSecond, f.nThreads,
        static_cast<unsigned long long>(f.u64RssStart), static_cast<unsigned long long>(f.u64RssEnd));
}

// Runs one configuration from start to clean-up. The calibration process shares the warm-up and
// the window with the program, so both sets of figures come from the same machine load.
bool RunConfig(const Options& options, const std::string& strConfig)
{
    const bool bReal = strConfig == "none";
    // atoi gives 0 for text that is not a number, so a word other than "none" is refused by the
    // range check below.
    const int nDevices = bReal ? 0 : std::atoi(strConfig.c_str());
    if (!bReal && (nDevices <= 0 || nDevices > 256))
    {
        std::fprintf(stderr, "bad configuration \"%s\" (none or a device count)\n", strConfig.c_str());
        return false;
    }
    const std::string strTitle =
        bReal ? std::string("real backend, no device") : std::to_string(nDevices) + " simulated device(s)";

    Child program = Start(options.strProgram, bReal ? std::string() : SimulateValue(nDevices), true);
    Child calibration = Start(options.strCalibration, std::string(), false);
    if (program.pid <= 0 || calibration.pid <= 0)
    {
        std::fprintf(stderr, "cannot start the processes\n");
        Stop(program);
        Stop(calibration);
        return false;
    }
    std::this_thread::sleep_for(std::chrono::seconds(options.nWarmup));

    ProcSample programStart, programEnd, calibrationStart, calibrationEnd;
    const std::string strLoadStart = LoadAverage();
    const Clock::time_point start = Clock::now();
    // Alive comes first because an ended child that nobody has waited for keeps its /proc entry
    // and could still be sampled.
    bool bOk = Alive(program.pid) && SampleProcess(program.pid, programStart) &&
               SampleProcess(calibration.pid, calibrationStart);
    if (bOk)
    {
        std::this_thread::sleep_for(std::chrono::seconds(options.nSeconds));
        bOk = Alive(program.pid) && SampleProcess(program.pid, programEnd) &&
              SampleProcess(calibration.pid, calibrationEnd);
    }
    // Divides by the time that really passed, sampling and any oversleep included, not by the
    // nominal nSeconds.
    const double dWall = std::chrono::duration<double>(Clock::now() - start).count();
    const std::string strLoadEnd = LoadAverage();

    std::printf("%s, %d s (load average %s at the start, %s at the end)\n", strTitle.c_str(),
                options.nSeconds, strLoadStart.c_str(), strLoadEnd.c_str());
    if (bOk)
    {
        Print("program", Compare(programStart, programEnd, dWall));
        Print("calibration", Compare(calibrationStart, calibrationEnd, dWall));
    }
    else
    {
        std::printf("  the program ended before the measurement was done; its output is kept in %s\n",
                    program.home.c_str());
        // Cleared only after the path is printed; Stop leaves the folder alone when home is empty.
        program.home.clear(); // kept for a look
    }
    // Stopping may take seconds, so the figures are pushed out first, even into a pipe.
    std::fflush(stdout);
    Stop(program);
    Stop(calibration);
    return bOk;
}

std::vector<std::string> SplitList(const char* psz)
{
    std::vector<std::string> items;
    std::string strItem;
    for (const char* p = psz;; ++p)
    {
        // The terminating zero counts as a separator too, which is how the last item gets in.
        // Empty items are dropped: "none,,8" gives "none" and "8".
        if (*p == ',' || *p == '\0')
        {
            if (!strItem.empty())
                items.push_back(strItem);
            strItem.clear();
            if (*p == '\0')
                break;
        }
        else
        {
            strItem += *p;
        }
    }
    return items;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i)
    {
        const std::string strArg = argv[i];
        // An option that needs a value but comes last matches no branch and ends in the usage
        // message.
        const bool bValue = i + 1 < argc;
        if (strArg == "--seconds" && bValue)
            options.nSeconds = std::atoi(argv[++i]);
        else if (strArg == "--warmup" && bValue)
            options.nWarmup = std::atoi(argv[++i]);
        else if (strArg == "--long")
            options.nSeconds = 600;
        else if (strArg == "--program" && bValue)
            options.strProgram = argv[++i];
        else if (strArg == "--configs" && bValue)
            options.configs = SplitList(argv[++i]);
        else
        {
            std::fprintf(
                stderr,
                "usage: %s [--seconds N] [--warmup N] [--long] [--program PATH] [--configs none,1,8,32]\n",
                argv[0]);
            return 2;
        }
    }
    if (options.nSeconds <= 0 || options.nWarmup < 0)
    {
        std::fprintf(stderr, "--seconds must be positive and --warmup not negative\n");
        return 2;
    }
    std::printf("program %s with /minimized, offscreen; %d s warm-up, then %d s measured per configuration\n",
                options.strProgram.c_str(), options.nWarmup, options.nSeconds);
    bool bAll = true;
    // RunConfig stands left of &&, so the remaining configurations still run after one has failed.
    for (const std::string& strConfig : options.configs)
        bAll = RunConfig(options, strConfig) && bAll;
    return bAll ? 0 : 1;
}
