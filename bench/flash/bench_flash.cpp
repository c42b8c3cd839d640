// Writes and verifies a firmware image through a simulated device, the way the
// firmware write thread does, and prints the exchanges it took and the host's
// CPU time per exchange. Usage: bench_flash [image MiB, default 4] [busy reads after each erase or write,
// default 0]

#include "core/cflashroutine.h"
#include "tests/support/flashrig.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace
{
double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const long nMiB = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 4;
    const long nBusyReads = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (nMiB < 1 || nMiB > 64 || nBusyReads < 0 || nBusyReads > 100)
    {
        std::fprintf(stderr, "usage: %s [image MiB 1..64] [busy reads 0..100]\n", argv[0]);
        return 2;
    }
    const uint32_t u32Image = static_cast<uint32_t>(nMiB) << 20;

    SimModel model;
    if (!SimModel::FromName("H4", model))
        return 1;
    // Room for the image after the first MiB, and the header copies at the end.
    model.u32FlashSize = u32Image + (2u << 20);
    model.u32HeaderAddress = model.u32FlashSize - 0x10000;
    model.u32EraseBlockSize = 64 * 1024;
    FlashRig rig;
    if (!rig.Open(model))
    {
        std::fprintf(stderr, "the simulated device did not open\n");
        return 1;
    }
    rig.pSim->SetTranscriptLimit(1);
    rig.pSim->SetBusyReads(static_cast<uint32_t>(nBusyReads));
    const TestImage image = MakeImage({{"Upgrade.App", 1u << 20, u32Image}});

    size_t nExchanges = 0;
    rig.hooked.Arm(
        [&](const Exchange&)
        {
            ++nExchanges;
            return true;
        });
    std::atomic<bool> bUpgrading{false};
    std::atomic<int> nResult{RESULT_IDLE};
    std::atomic<int> nPercent{0};
    CFlashRoutine::Options options;
    options.busyPoll = std::chrono::milliseconds(0); // the simulator is ready on the next read
    CFlashRoutine routine(bUpgrading, options);

    const double dCpuStart = ProcessCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    const int nFinal = routine.Upgrade(rig.entry, image.header, image.data, nResult, nPercent, false);
    const double dWall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const double dCpu = ProcessCpuSeconds() - dCpuStart;

    std::printf("image                 %ld MiB, erase block %u bytes, %ld busy reads per erase or write\n",
                nMiB, model.u32EraseBlockSize, nBusyReads);
    std::printf("result                %d (%s)\n", nFinal,
                nFinal == RESULT_VERIFY_END ? "verified" : "FAILED");
    std::printf("exchanges             %zu\n", nExchanges);
    std::printf("wall time             %.3f s\n", dWall);
    std::printf("host CPU time         %.3f s\n", dCpu);
    std::printf("CPU time per exchange %.2f us\n", nExchanges ? dCpu * 1e6 / nExchanges : 0.0);
    std::printf("throughput            %.2f MiB/s written and verified\n", dWall > 0 ? nMiB / dWall : 0.0);
    return nFinal == RESULT_VERIFY_END ? 0 : 1;
}
