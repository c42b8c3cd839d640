// Frames per second the simulated device answers through its HID handle: the
// notification poll, a flash read pair and a 256-byte flash write with its busy wait.
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_flash.h"
#include "protocol/kt_wire.h"
#include "sim/simhidbackend.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Opens by the path that enumeration lists for the device just added; an empty list gives a null
// handle.
std::shared_ptr<IHidHandle> OpenOne(SimHidBackend& backend)
{
    // As the resident program's devices: millions of frames must not pile up in the transcript.
    backend.SetTranscriptLimit(SimHidBackend::kResidentTranscriptFrames);
    backend.AddDevice("H4");
    std::vector<HidDeviceInfo> list;
    backend.Enumerate(list);
    return list.empty() ? nullptr : backend.Open(list.front().devicePath);
}

void NotifyPoll(benchmark::State& state)
{
    SimHidBackend backend;
    auto h = OpenOne(backend);
    // Byte 0 carries the report id and the payload follows, hence the extra byte in each buffer
    // here.
    uint8_t frame[1 + KTCAP_LEN_NOTIFY_STATUS] = {KTCAP_HID_NOTIFY_STATUS};
    for (auto _ : state)
    {
        // Set again on each pass, because the call gets the whole buffer to write its answer into.
        frame[0] = KTCAP_HID_NOTIFY_STATUS;
        benchmark::DoNotOptimize(h->GetInputReport(frame, sizeof(frame)));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(NotifyPoll);

// One iteration is two exchanges: an output report that names the address, then an input report
// that fetches the data. Their order matters, as the second carries no address.
void FlashReadPair(benchmark::State& state)
{
    SimHidBackend backend;
    auto h = OpenOne(backend);
    uint8_t addr[1 + KTCAP_LEN_FLASH_READ_ADDR] = {KTCAP_HID_FLASH_READ_ADDR};
    uint8_t data[1 + KTCAP_LEN_FLASH_DATA] = {};
    FlashReadAddr read;
    for (auto _ : state)
    {
        read.Encode(addr + 1, KTCAP_LEN_FLASH_READ_ADDR);
        h->SetOutputReport(addr, sizeof(addr));
        data[0] = KTCAP_HID_FLASH_DATA;
        benchmark::DoNotOptimize(h->GetInputReport(data, sizeof(data)));
        // Steps through 1 MiB and wraps: after 0xFFFC0 comes 0.
        read.u32Address = (read.u32Address + 64) % 0x100000;
    }
    // Counts flash data only, not the id bytes or the address frame.
    state.SetBytesProcessed(state.iterations() * int64_t(KTCAP_FLASH_READ_CHUNK));
}
BENCHMARK(FlashReadPair);

void FlashWrite256(benchmark::State& state)
{
    SimHidBackend backend;
    auto h = OpenOne(backend);
    uint8_t frame[1 + KTCAP_LEN_FLASH_DATA] = {};
    uint8_t busy[1 + KTCAP_LEN_FLASH_BUSY] = {};
    const std::vector<uint8_t> bytes(KTCAP_FLASH_DATA_MAX, 0x5A);
    FlashData write;
    FlashBusy flag;
    uint32_t a = 0;
    for (auto _ : state)
    {
        frame[0] = KTCAP_HID_FLASH_DATA;
        write.SetWrite(a, bytes.data(), bytes.size());
        write.Encode(frame + 1, KTCAP_LEN_FLASH_DATA);
        h->SetOutputReport(frame, sizeof(frame));
        // Polls at least once after each write, and a failed read or decode ends the wait just as
        // a cleared busy flag does, so an error cannot keep it looping.
        do
        {
            busy[0] = KTCAP_HID_FLASH_BUSY;
        } while (h->GetInputReport(busy, sizeof(busy)) == HidError::None &&
                 flag.Decode(busy + 1, KTCAP_LEN_FLASH_BUSY) && flag.IsBusy());
        // 4096 writes cover the 1 MiB range, then 0xFFF00 + 256 wraps to 0.
        a = (a + 256) % 0x100000;
    }
    state.SetBytesProcessed(state.iterations() * 256);
}
BENCHMARK(FlashWrite256);
} // namespace

BENCHMARK_MAIN();
