// Host cost of one report exchange through FramegateDevice and the HID backend
// against the simulated device, beside the simulated device answering the same
// frame directly (the part of the cost that is not the program's).
#include "core/framegatedevice.h"
#include "protocol/kt_hid_reports.h"
#include "sim/simhidbackend.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <vector>

namespace
{
// One opened device shared by the benchmarks. The backend is declared first and so destroyed last,
// after the device that was opened on it.
struct Bench
{
    SimHidBackend backend;
    std::shared_ptr<SimFramegateDevice> sim;
    FramegateDevice device;
    bool bOpen = false;
    Bench()
    {
        sim = backend.AddDevice(std::string("H3"), "SN-BENCH");
        std::vector<HidDeviceInfo> infos;
        backend.Enumerate(infos);
        // infos[0] is the device just added. bOpen stays false if nothing was enumerated or Open
        // failed.
        if (sim && !infos.empty())
            bOpen = device.Open(backend, infos[0].devicePath, infos[0].parentInstanceId);
        if (sim)
            sim->SetTranscriptLimit(1);
    }
};

// Built on the first call. The benchmarks call it before their loop, so adding and opening the
// device is not in the timed part.
Bench& Shared()
{
    static Bench bench;
    return bench;
}

// The baseline for BM_GetData_NotifyStatus: the difference between the two is what the program's
// own layers cost. The frame is one byte longer than the payload because the report id sits in
// byte 0.
void BM_SimDirect_GetInputReport(benchmark::State& state)
{
    Bench& b = Shared();
    uint8_t frame[KTCAP_LEN_NOTIFY_STATUS + 1] = {KTCAP_HID_NOTIFY_STATUS};
    for (auto _ : state)
        benchmark::DoNotOptimize(b.sim->GetInputReport(frame, sizeof(frame)));
}

void BM_GetData_NotifyStatus(benchmark::State& state)
{
    Bench& b = Shared();
    if (!b.bOpen)
    {
        // Reports an error instead of timing calls that fail early and would look fast.
        state.SkipWithError("simulated device did not open");
        return;
    }
    uint8_t status[KTCAP_LEN_NOTIFY_STATUS] = {};
    for (auto _ : state)
        benchmark::DoNotOptimize(b.device.GetData(KTCAP_HID_NOTIFY_STATUS, status, sizeof(status)));
}

void BM_GetData_ChannelInfo(benchmark::State& state)
{
    Bench& b = Shared();
    uint8_t info[KTCAP_LEN_CHANNEL_INFO] = {};
    for (auto _ : state)
        benchmark::DoNotOptimize(b.device.GetData(KTCAP_HID_CHANNEL_INFO, info, sizeof(info)));
}

// Carries the same payload, 0x1D and 0, as BM_SetData_AudioDeviceDisable, so the two differ only
// in the path taken. Here the report id is put in front by hand, while SetData takes it as an
// argument.
void BM_SimDirect_SetOutputReport(benchmark::State& state)
{
    Bench& b = Shared();
    uint8_t frame[KTCAP_LEN_AUDIO_DEVICE_DISABLE + 1] = {KTCAP_HID_AUDIO_DEVICE_DISABLE, 0x1D, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(b.sim->SetOutputReport(frame, sizeof(frame)));
}

void BM_SetData_AudioDeviceDisable(benchmark::State& state)
{
    Bench& b = Shared();
    if (!b.bOpen)
    {
        state.SkipWithError("simulated device did not open");
        return;
    }
    const uint8_t masks[KTCAP_LEN_AUDIO_DEVICE_DISABLE] = {0x1D, 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(b.device.SetData(KTCAP_HID_AUDIO_DEVICE_DISABLE, masks, sizeof(masks)));
}
} // namespace

BENCHMARK(BM_SimDirect_GetInputReport);
BENCHMARK(BM_GetData_NotifyStatus);
BENCHMARK(BM_GetData_ChannelInfo);
BENCHMARK(BM_SimDirect_SetOutputReport);
BENCHMARK(BM_SetData_AudioDeviceDisable);
BENCHMARK_MAIN();
