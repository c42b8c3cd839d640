// Background cost of the presenter: CPU time per second of wall time spent by
// the device-list and notification threads, with 1 and with 8 simulated
// devices present and one of them current, at the program's 200 ms intervals.
// FG_BENCH_SECONDS sets the measured time (default 10 s).
#include "core/framegatepresenter.h"
#include "sim/simhidbackend.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>

namespace
{
// This clock adds up all threads of the process, so the presenter's threads are counted while the
// calling thread sleeps.
double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Accepts 1 to 600. An unset variable, text, 0 or 601 all give 10.
int MeasuredSeconds()
{
    const char* pszValue = std::getenv("FG_BENCH_SECONDS");
    const int n = pszValue ? std::atoi(pszValue) : 10;
    return n > 0 && n <= 600 ? n : 10;
}

const char* const MODELS[] = {"H4", "S4", "H3", "S3", "H2", "S2", "M1", "D2"};

// Each run builds its own backend and presenter, lets them work undisturbed for the measured span
// and reports the differences in CPU time and counters.
void BM_BackgroundThreads(benchmark::State& state)
{
    const int nDevices = int(state.range(0));
    const int nSeconds = MeasuredSeconds();
    for (auto _ : state)
    {
        auto backend = std::make_shared<SimHidBackend>();
        for (int i = 0; i < nDevices; ++i)
            backend->AddDevice(std::string(MODELS[i % 8]), "SN-BG-" + std::to_string(i));
        for (const auto& device : backend->Devices())
            device->SetTranscriptLimit(1);
        FramegatePresenter presenter;
        PlatformServices services;
        services.pHidBackend = backend;
        presenter.SetPlatform(services);
        presenter.Init();
        presenter.SetCurrentDevice(0, true);

        // The starting values are read after Init and SetCurrentDevice have returned, so what
        // those calls did themselves is not counted.
        const uint64_t nPasses0 = presenter.GetDeviceListPassCount();
        const uint64_t nPolls0 = presenter.GetNotifyPollCount();
        const double dCpu0 = ProcessCpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(nSeconds)); // the measured span itself
        const double dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        const double dCpu = ProcessCpuSeconds() - dCpu0;

        state.SetIterationTime(dWall);
        // CPU milliseconds per second of wall time: 0.05 s over 10 s gives 5.
        state.counters["cpu_ms_per_s"] = 1000.0 * dCpu / dWall;
        state.counters["list_passes"] = double(presenter.GetDeviceListPassCount() - nPasses0);
        state.counters["status_polls"] = double(presenter.GetNotifyPollCount() - nPolls0);
        // The CPU time of the whole process, polling included, spread over the list passes: 0.05 s
        // over 50 passes gives 1000 us. The max keeps the divisor at 1 if no pass was counted.
        state.counters["cpu_us_per_pass"] =
            1e6 * dCpu / double(std::max<uint64_t>(1, presenter.GetDeviceListPassCount() - nPasses0));
        // Called after the counters are stored, so the shutdown does not show in them.
        presenter.StopEnumDeviceThread();
    }
}
} // namespace

// One iteration already lasts the whole measured span, so the library must not repeat it to reach
// its own minimum time. Manual time makes it use the value given to SetIterationTime.
BENCHMARK(BM_BackgroundThreads)
    ->Arg(1)
    ->Arg(8)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
