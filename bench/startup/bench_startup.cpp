// How long a user waits for the window. Starts, on an Xvfb of its own, the real
// program with no device and with twelve simulated devices, and beside them a
// bare Qt window built here (bench_startup_bare), in interleaved rounds, and
// measures each start from exec until
//   mapped  the process's first top-level window is mapped (X MapNotify of a
//           window whose _NET_WM_PID is the process), and
//   idle    the main thread, after that, has used no CPU for the quiet time
//           (from /proc/<pid>/task/<pid>/schedstat): the time of its last run,
//   cpu     and the CPU time all its threads had used by then, which a loaded
//           machine disturbs far less than the wall times.
// Prints the medians and their ratios to the bare window, and to the same bare window
// painting without OpenGL as the program does (FG_BARE_RASTER=1); asserts nothing.
// Usage: bench_startup [--runs N] [--quiet-ms N] [--program PATH]
#include "tests/support/xvfbdisplay.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
using Clock = std::chrono::steady_clock;

struct Options
{
    int nRuns = 15;
    int nQuietMs = 150;
    std::string strProgram = FG_BENCH_PROGRAM;
    std::string strBare = FG_BENCH_BARE;
};

struct Config
{
    const char* pszName;
    bool bBare;
    const char* pszSimulate; // null: no device (the real HID backend)
    bool bRaster = false;    // the bare window without OpenGL, as the program paints
};

const char kTwelve[] = "H4,S4,H3,S3,H2,S2,M1,D2,H4,S4,H3,S3";

struct Start
{
    double dMappedMs = -1;
    double dIdleMs = -1;
    double dCpuMs = -1; // of every thread, when idle
};

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

// Time the main thread of pid has spent on a CPU, in ns; -1 once it is gone.
long long MainThreadRunNs(pid_t pid)
{
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "/proc/%d/task/%d/schedstat", int(pid), int(pid));
    std::ifstream in(szPath);
    long long nNs = -1;
    if (!(in >> nNs))
        return -1;
    return nNs;
}

// CPU time of every thread of pid so far, in ns.
long long ProcessRunNs(pid_t pid)
{
    long long nTotal = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
    {
        std::ifstream in(task.path() / "schedstat");
        long long nNs = 0;
        if (in >> nNs)
            nTotal += nNs;
    }
    return nTotal;
}

class Display
{
public:
    bool Open(int nDisplay)
    {
        const std::string strName = ":" + std::to_string(nDisplay);
        m_pConnection = xcb_connect(strName.c_str(), nullptr);
        if (!m_pConnection || xcb_connection_has_error(m_pConnection))
            return false;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection)).data->root;
        const uint32_t u32Mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_pConnection, m_root, XCB_CW_EVENT_MASK, &u32Mask);
        const char szAtom[] = "_NET_WM_PID";
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
            xcb_intern_atom_reply(m_pConnection,
                                  xcb_intern_atom(m_pConnection, 0, sizeof(szAtom) - 1, szAtom), nullptr),
            &std::free);
        if (!atom)
            return false;
        m_pidAtom = atom->atom;
        xcb_flush(m_pConnection);
        return true;
    }
    ~Display()
    {
        if (m_pConnection)
            xcb_disconnect(m_pConnection);
    }

    // Drops the events of earlier starts.
    void Drain()
    {
        while (xcb_generic_event_t* pEvent = xcb_poll_for_event(m_pConnection))
            std::free(pEvent);
    }

    // Waits until a top-level window of pid is mapped; false at the deadline.
    bool WaitMapped(pid_t pid, Clock::time_point deadline)
    {
        pollfd fd{xcb_get_file_descriptor(m_pConnection), POLLIN, 0};
        while (Clock::now() < deadline)
        {
            while (xcb_generic_event_t* pEvent = xcb_poll_for_event(m_pConnection))
            {
                bool bOurs = false;
                if ((pEvent->response_type & 0x7F) == XCB_MAP_NOTIFY)
                    bOurs = WindowPid(reinterpret_cast<xcb_map_notify_event_t*>(pEvent)->window) == pid;
                std::free(pEvent);
                if (bOurs)
                    return true;
            }
            if (xcb_connection_has_error(m_pConnection))
                return false;
            ::poll(&fd, 1, 5);
        }
        return false;
    }

private:
    pid_t WindowPid(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                m_pConnection, xcb_get_property(m_pConnection, 0, window, m_pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                nullptr),
            &std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) != 4)
            return -1;
        return pid_t(*static_cast<const uint32_t*>(xcb_get_property_value(reply.get())));
    }

    xcb_connection_t* m_pConnection = nullptr;
    xcb_window_t m_root = 0;
    xcb_atom_t m_pidAtom = 0;
};

// A home, configuration and runtime folder of its own for each start, so the
// program's log and single-instance lock touch nothing of the user's.
std::filesystem::path MakeHome()
{
    char szTemplate[] = "/tmp/fg-bench-startup-XXXXXX";
    if (!mkdtemp(szTemplate))
        return {};
    const std::filesystem::path home = szTemplate;
    std::filesystem::create_directories(home / "config");
    std::filesystem::create_directories(home / "runtime");
    std::filesystem::permissions(home / "runtime", std::filesystem::perms::owner_all);
    return home;
}

pid_t Launch(const std::string& strProgram, const Config& config, int nDisplay,
             const std::filesystem::path& home)
{
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    setenv("DISPLAY", (":" + std::to_string(nDisplay)).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("FRAMEGATE_SIMULATE_DEMO");
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (config.bRaster)
        setenv("FG_BARE_RASTER", "1", 1);
    else
        unsetenv("FG_BARE_RASTER");
    if (config.pszSimulate)
        setenv("FRAMEGATE_SIMULATE", config.pszSimulate, 1);
    else
        unsetenv("FRAMEGATE_SIMULATE");
    const int fd = open((home / "output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0)
    {
        dup2(fd, 1);
        dup2(fd, 2);
        close(fd);
    }
    execl(strProgram.c_str(), strProgram.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(10);
    int nStatus = 0;
    while (waitpid(pid, &nStatus, WNOHANG) == 0)
    {
        if (Clock::now() > deadline)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &nStatus, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

Start Measure(const Options& options, const Config& config, int nDisplay, Display& display)
{
    Start start;
    const std::filesystem::path home = MakeHome();
    if (home.empty())
        return start;
    display.Drain();
    const Clock::time_point t0 = Clock::now();
    const pid_t pid = Launch(config.bBare ? options.strBare : options.strProgram, config, nDisplay, home);
    const auto ms = [t0](Clock::time_point t)
    { return std::chrono::duration<double, std::milli>(t - t0).count(); };
    if (pid > 0 && display.WaitMapped(pid, t0 + std::chrono::seconds(30)))
    {
        const Clock::time_point mapped = Clock::now();
        start.dMappedMs = ms(mapped);
        const auto quiet = std::chrono::milliseconds(options.nQuietMs);
        Clock::time_point lastRun = mapped;
        long long nLast = MainThreadRunNs(pid);
        const Clock::time_point deadline = mapped + std::chrono::seconds(30);
        for (;;)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const Clock::time_point now = Clock::now();
            const long long nRun = MainThreadRunNs(pid);
            if (nRun < 0 || now > deadline)
                break;
            if (nRun != nLast)
            {
                nLast = nRun;
                lastRun = now;
            }
            else if (now - lastRun >= quiet)
            {
                start.dIdleMs = ms(lastRun);
                start.dCpuMs = double(ProcessRunNs(pid)) / 1e6;
                break;
            }
        }
    }
    if (pid > 0)
        Stop(pid);
    std::error_code error;
    std::filesystem::remove_all(home, error);
    return start;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool ParseArgs(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string strArg = argv[i];
        const bool bHasValue = i + 1 < argc;
        if (strArg == "--runs" && bHasValue)
            options.nRuns = std::max(1, std::atoi(argv[++i]));
        else if (strArg == "--quiet-ms" && bHasValue)
            options.nQuietMs = std::max(20, std::atoi(argv[++i]));
        else if (strArg == "--program" && bHasValue)
            options.strProgram = argv[++i];
        else
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseArgs(argc, argv, options))
    {
        std::fprintf(stderr, "usage: bench_startup [--runs N] [--quiet-ms N] [--program PATH]\n");
        return 2;
    }
    const int nDisplay = xvfbdisplay::StartXvfb();
    if (nDisplay < 0)
    {
        std::fprintf(stderr, "bench_startup: Xvfb could not be started\n");
        return 1;
    }
    Display display;
    if (!display.Open(nDisplay))
    {
        std::fprintf(stderr, "bench_startup: no connection to Xvfb :%d\n", nDisplay);
        xvfbdisplay::StopXvfb();
        return 1;
    }

    const Config configs[] = {
        {"bare Qt window", true, nullptr},
        {"no device", false, nullptr},
        {"12 simulated devices", false, kTwelve},
        {"bare raster window", true, nullptr, true},
    };
    constexpr size_t kConfigs = sizeof(configs) / sizeof(configs[0]);
    std::vector<double> mapped[kConfigs];
    std::vector<double> idle[kConfigs];
    std::vector<double> cpu[kConfigs];
    int nFailed = 0;
    std::printf("bench_startup: %d interleaved rounds on Xvfb :%d, quiet time %d ms, load %s\n",
                options.nRuns, nDisplay, options.nQuietMs, LoadAverage().c_str());
    // One start of each, warming the page cache and the font cache, is not counted.
    for (const Config& config : configs)
        Measure(options, config, nDisplay, display);
    for (int nRound = 0; nRound < options.nRuns; ++nRound)
        for (size_t k = 0; k < kConfigs; ++k)
        {
            // The order turns each round, so no configuration always follows the same one.
            const size_t c = (k + size_t(nRound)) % kConfigs;
            const Start start = Measure(options, configs[c], nDisplay, display);
            if (start.dIdleMs < 0)
            {
                ++nFailed;
                continue;
            }
            mapped[c].push_back(start.dMappedMs);
            idle[c].push_back(start.dIdleMs);
            cpu[c].push_back(start.dCpuMs);
        }

    const double dBareIdle = Median(idle[0]);
    const double dBareMapped = Median(mapped[0]);
    const double dBareCpu = Median(cpu[0]);
    const auto ratio = [](double d, double dBare) { return dBare > 0 ? d / dBare : 0.0; };
    std::printf("  medians: %-13s %4s %9s %9s %9s %8s %8s %8s\n", "", "runs", "mapped ms", "idle ms",
                "cpu ms", "x mapped", "x idle", "x cpu");
    for (size_t c = 0; c < kConfigs; ++c)
    {
        const double dIdle = Median(idle[c]);
        const double dMapped = Median(mapped[c]);
        const double dCpu = Median(cpu[c]);
        std::printf("  %-22s %4zu %9.1f %9.1f %9.1f %8.2f %8.2f %8.2f\n", configs[c].pszName, idle[c].size(),
                    dMapped, dIdle, dCpu, ratio(dMapped, dBareMapped), ratio(dIdle, dBareIdle),
                    ratio(dCpu, dBareCpu));
    }
    // The program paints without OpenGL (Qt::AA_ForceRasterWidgets), so it loads no GL driver
    // where the bare window does; the same ratios against a bare window that also does not.
    constexpr size_t kRaster = kConfigs - 1;
    std::printf("  against the bare raster window:  x mapped   x idle    x cpu\n");
    for (size_t c = 1; c < kRaster; ++c)
        std::printf("  %-30s %8.2f %8.2f %8.2f\n", configs[c].pszName,
                    ratio(Median(mapped[c]), Median(mapped[kRaster])),
                    ratio(Median(idle[c]), Median(idle[kRaster])),
                    ratio(Median(cpu[c]), Median(cpu[kRaster])));
    if (nFailed)
        std::printf("  %d starts did not map a window or settle within 30 s\n", nFailed);
    std::printf("  load after: %s\n", LoadAverage().c_str());
    xvfbdisplay::StopXvfb();
    return 0;
}
