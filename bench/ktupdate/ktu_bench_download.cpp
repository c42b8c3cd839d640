// Downloads one file from a local nginx through KTU_Download and, alternately, with the curl
// command-line tool into the same kind of destination; plain HTTP and https, with and without
// the MD5 check; then the library's digest against md5sum. Prints medians and ratios.
// For timing whole processes from outside, side by side with curl on the same file:
//   --serve DIR [--size MiB]   an https nginx with the file; DIR/server.txt gets its address,
//                              authority file and digest; it serves until SIGTERM or SIGINT
//   --fetch URL CAFILE MD5 DEST  one download as the program makes it (the authority's bytes
//                              handed over, the digest checked); exit status 0 on success
#include "ktupdate/kt_update.h"
#include "ktupdate/md5file.h"
#include "tests/support/testservers.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace
{

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

int Run(const std::vector<std::string>& argv)
{
    pid_t pid = fork();
    if (pid == 0)
    {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool WriteRandomFile(const std::string& path, long long size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr)
        return false;
    std::vector<unsigned char> block(1 << 20);
    unsigned x = 12345;
    for (long long done = 0; done < size;)
    {
        for (auto& b : block)
        {
            x = x * 1103515245u + 12345u;
            b = static_cast<unsigned char>(x >> 16);
        }
        size_t n =
            static_cast<size_t>(std::min<long long>(static_cast<long long>(block.size()), size - done));
        std::fwrite(block.data(), 1, n, f);
        done += static_cast<long long>(n);
    }
    return std::fclose(f) == 0;
}

// One KTU_Download into dest; the time until the session is final, or -1 on failure.
double TimeLibrary(const std::string& url, const std::string& dest, const char* md5)
{
    unlink(dest.c_str());
    auto start = Clock::now();
    int session = KTU_Download(url.c_str(), dest.c_str(), 0, md5, nullptr, nullptr);
    if (session == 0)
        return -1;
    int status = 0;
    while ((status = KTU_GetStatus(session)) < KT_UPDATE_END_STATUS && status != KT_UPDATE_NONE)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    auto end = Clock::now();
    KTU_Close(session);
    return status == KT_UPDATE_SUCCESS ? Seconds(start, end) : -1;
}

// The same with curl (and md5sum when a digest is checked).
double TimeCurl(const std::string& url, const std::string& dest, const std::string& caFile, bool bMd5)
{
    unlink(dest.c_str());
    std::vector<std::string> argv = {"curl", "-s", "-f", "-o", dest, url};
    if (!caFile.empty())
    {
        argv.push_back("--cacert");
        argv.push_back(caFile);
    }
    auto start = Clock::now();
    if (Run(argv) != 0)
        return -1;
    if (bMd5 && Run({"md5sum", dest}) != 0)
        return -1;
    return Seconds(start, Clock::now());
}

std::atomic<bool> g_bStop{false};

// One download as the program makes it.
int Fetch(const std::string& url, const std::string& caFile, const std::string& md5, const std::string& dest)
{
    KTU_SetLogLevel(-1);
    if (KTU_Init() != 0)
        return 1;
    const std::string pem = ktutest::ReadFile(caFile);
    KTU_SetCABundle(pem.data(), static_cast<int>(pem.size()));
    const double seconds = TimeLibrary(url, dest, md5.c_str());
    KTU_UnInit();
    return seconds < 0 ? 1 : 0;
}

// An https server of the file until a signal ends it.
int Serve(const std::string& dir, long long sizeMiB)
{
    const std::string base = dir + "/server";
    mkdir(base.c_str(), 0700);
    ktutest::NginxServer https;
    std::string error;
    if (!https.Start(base, true, &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::string file = https.DocRoot() + "/package.bin";
    if (!WriteRandomFile(file, sizeMiB * 1024 * 1024))
        return 1;
    char digest[33] = {0};
    BASE::Md5File::Compute(file.c_str(), digest);
    FILE* f = std::fopen((dir + "/server.txt").c_str(), "w");
    if (f == nullptr)
        return 1;
    std::fprintf(f, "%s/package.bin\n%s\n%s\n", https.BaseUrl().c_str(), https.CaFile().c_str(), digest);
    std::fclose(f);
    std::signal(SIGTERM, [](int) { g_bStop.store(true); });
    std::signal(SIGINT, [](int) { g_bStop.store(true); });
    while (!g_bStop.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    https.Stop();
    Run({"rm", "-rf", base});
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--fetch") == 0)
        return Fetch(argv[2], argv[3], argv[4], argv[5]);
    if (argc >= 3 && std::strcmp(argv[1], "--serve") == 0)
        return Serve(argv[2], argc == 5 && std::strcmp(argv[3], "--size") == 0 ? std::atoll(argv[4]) : 256);
    long long sizeMiB = 256;
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--size") == 0)
            sizeMiB = std::atoll(argv[++i]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::atoi(argv[++i]);
    }
    if (sizeMiB < 1 || sizeMiB > 2047 || runs < 1)
    {
        std::fprintf(stderr, "usage: %s [--size MiB (1..2047, default 256)] [--runs n (default 5)]\n",
                     argv[0]);
        return 2;
    }
    const long long size = sizeMiB * 1024 * 1024;
    std::string base = ktutest::MakeTempDir("ktubench");
    if (base.empty())
        return 1;
    ktutest::NginxServer http;
    ktutest::NginxServer https;
    std::string error;
    mkdir((base + "/http").c_str(), 0700);
    mkdir((base + "/https").c_str(), 0700);
    if (!http.Start(base + "/http", false, &error) || !https.Start(base + "/https", true, &error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::string file = http.DocRoot() + "/package.bin";
    if (!WriteRandomFile(file, size) || link(file.c_str(), (https.DocRoot() + "/package.bin").c_str()) != 0)
    {
        std::fprintf(stderr, "cannot write the %lld MiB test file\n", sizeMiB);
        return 1;
    }
    char digest[33] = {0};
    BASE::Md5File::Compute(file.c_str(), digest);

    KTU_SetLogLevel(-1);
    if (KTU_Init() != 0)
        return 1;
    // As the program does: the authority's bytes, read once, handed to the library.
    const std::string pem = ktutest::ReadFile(https.CaFile());
    KTU_SetCABundle(pem.data(), static_cast<int>(pem.size()));
    mkdir((base + "/dest").c_str(), 0700);
    const std::string dest = base + "/dest/package.bin";

    std::printf("file %lld MiB, %d runs each, medians in seconds\n", sizeMiB, runs);
    std::printf("%-22s %10s %10s %12s %12s %8s\n", "case", "library", "curl", "lib MiB/s", "curl MiB/s",
                "ratio");
    struct Case
    {
        const char* name;
        ktutest::NginxServer* server;
        bool md5;
    };
    const Case cases[] = {{"http", &http, false},
                          {"http + md5", &http, true},
                          {"https h2", &https, false},
                          {"https h2 + md5", &https, true}};
    int failures = 0;
    for (const Case& c : cases)
    {
        std::string url = c.server->BaseUrl() + "/package.bin";
        std::string ca = c.server == &https ? https.CaFile() : std::string();
        std::vector<double> lib;
        std::vector<double> peer;
        for (int r = 0; r < runs; ++r)
        {
            double a = TimeLibrary(url, dest, c.md5 ? digest : nullptr);
            double b = TimeCurl(url, dest, ca, c.md5);
            if (a < 0 || b < 0)
                ++failures;
            else
            {
                lib.push_back(a);
                peer.push_back(b);
            }
        }
        double ml = Median(lib);
        double mp = Median(peer);
        // The ratio is the library's throughput over curl's: 1.0 is as fast, above is faster.
        std::printf("%-22s %10.3f %10.3f %12.1f %12.1f %8.3f\n", c.name, ml, mp, ml > 0 ? sizeMiB / ml : 0,
                    mp > 0 ? sizeMiB / mp : 0, ml > 0 ? mp / ml : 0);
    }
    std::vector<double> ours;
    std::vector<double> md5sum;
    for (int r = 0; r < runs; ++r)
    {
        char out[33] = {0};
        auto start = Clock::now();
        BASE::Md5File::Compute(file.c_str(), out);
        ours.push_back(Seconds(start, Clock::now()));
        start = Clock::now();
        Run({"md5sum", file});
        md5sum.push_back(Seconds(start, Clock::now()));
    }
    double mo = Median(ours);
    double mm = Median(md5sum);
    std::printf("%-22s %10.3f %10.3f %12.1f %12.1f %8.3f\n", "md5 vs md5sum", mo, mm,
                mo > 0 ? sizeMiB / mo : 0, mm > 0 ? sizeMiB / mm : 0, mo > 0 ? mm / mo : 0);
    KTU_UnInit();
    http.Stop();
    https.Stop();
    unlink(dest.c_str());
    Run({"rm", "-rf", base});
    if (failures != 0)
        std::printf("%d runs failed\n", failures);
    return failures == 0 ? 0 : 1;
}
