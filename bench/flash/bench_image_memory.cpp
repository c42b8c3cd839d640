// Prepares a large firmware image the way the Update button does (the write
// thread's Init: header, placement and device checks, then the data and its sums)
// and prints the peak memory it took against the image's size: the image is held
// once, and the time the preparation took. Usage: bench_image_memory [--size MiB (1..2047, default 256)]
// [--dir folder]

#include "protocol/kt_firmware_header.h"
#include "protocol/kt_wire.h"
#include "update/cupgradefirmwareqthread.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr uint16_t kProduct = 0x1234;
constexpr uint8_t kFirmwareId = 3;
constexpr char kHardware = 'C';
constexpr uint32_t kSectionAddress = 0x100000;

// kB from a line of /proc/self/status ("VmHWM:", "VmRSS:").
long StatusKb(const char* szKey)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t nKey = std::strlen(szKey);
    while (std::getline(status, line))
    {
        if (line.compare(0, nKey, szKey) == 0)
            return std::strtol(line.c_str() + nKey, nullptr, 10);
    }
    return -1;
}

// One "Upgrade.App" section of u64Size bytes, written in blocks: this process never
// holds the image.
bool WriteImage(const std::string& strPath, uint64_t u64Size)
{
    const size_t nHeader = KtFirmwareHeaderLength(1);
    std::vector<uint8_t> block(1 << 20);
    uint32_t u32Sum = 0;
    std::FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        return false;
    std::vector<uint8_t> head(nHeader, 0);
    std::fwrite(head.data(), 1, head.size(), pFile); // the real header once the sum is known
    for (uint64_t u64Done = 0; u64Done < u64Size;)
    {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(block.size(), u64Size - u64Done));
        for (size_t i = 0; i < n; ++i)
        {
            block[i] = static_cast<uint8_t>(((u64Done + i) * 13 + 3) % 0xFF);
            u32Sum += block[i];
        }
        if (std::fwrite(block.data(), 1, n, pFile) != n)
        {
            std::fclose(pFile);
            return false;
        }
        u64Done += n;
    }
    FirmwareImageSection section;
    section.SetName("Upgrade.App");
    section.u32Address = kSectionAddress;
    section.u32Size = static_cast<uint32_t>(u64Size);
    section.u32DataSum = u32Sum;
    section.Encode(head.data() + KT_FIRMWARE_HEADER_SIZE, KT_FIRMWARE_SECTION_SIZE);
    FirmwareImageHeader header;
    header.u32Magic = KT_FIRMWARE_MAGIC;
    header.u16HeaderLength = static_cast<uint16_t>(nHeader);
    header.u16ProductId = kProduct;
    header.chHardwareVersion = kHardware;
    header.u8FirmwareId = kFirmwareId;
    header.u16MajorVersion = 9;
    header.u8SectionCount = 1;
    header.Encode(head.data(), head.size());
    header.u32HeaderSum = KtByteSum(head.data(), head.size(), KT_FIRMWARE_HEADER_SUM_FROM, head.size());
    header.Encode(head.data(), head.size());
    std::rewind(pFile);
    const bool bOk = std::fwrite(head.data(), 1, head.size(), pFile) == head.size();
    return std::fclose(pFile) == 0 && bOk;
}
} // namespace

int main(int argc, char** argv)
{
    long long llMiB = 256;
    std::string strDir = ".";
    for (int i = 1; i + 1 < argc; ++i)
    {
        if (std::strcmp(argv[i], "--size") == 0)
            llMiB = std::atoll(argv[++i]);
        else if (std::strcmp(argv[i], "--dir") == 0)
            strDir = argv[++i];
    }
    if (llMiB < 1 || llMiB > 2047)
    {
        std::fprintf(stderr, "usage: %s [--size MiB (1..2047, default 256)] [--dir folder]\n", argv[0]);
        return 2;
    }
    const uint64_t u64Size = static_cast<uint64_t>(llMiB) << 20;
    const std::string strPath = strDir + "/bench_image_memory.ktf";
    if (!WriteImage(strPath, u64Size))
    {
        std::fprintf(stderr, "cannot write the %lld MiB image into %s\n", llMiB, strDir.c_str());
        return 1;
    }

    // The measurement runs in a child of its own, so that nothing of the set-up counts.
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return 1;
    const pid_t pid = fork();
    if (pid == 0)
    {
        close(pipeFds[0]);
        DeviceEntry entry;
        entry.channelInfo.u16ProductId = kProduct;
        entry.channelInfo.u8FirmwareId = kFirmwareId;
        entry.channelInfo.chHardwareVersion = kHardware;
        entry.flashInfo.u32HeaderAddress = 0xF0000000u;
        // Resets the peak to what the process holds now.
        if (std::FILE* pClear = std::fopen("/proc/self/clear_refs", "w"))
        {
            std::fputs("5", pClear);
            std::fclose(pClear);
        }
        const long lBefore = StatusKb("VmRSS:");
        long result[4] = {0, 0, 0, 0};
        {
            CUpgradeFirmwareQThread thread;
            const auto start = std::chrono::steady_clock::now();
            result[0] = thread.Init(entry, QString::fromStdString(strPath)) ? 1 : 0;
            result[3] = static_cast<long>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - start)
                                              .count());
            result[1] = StatusKb("VmHWM:") - lBefore;
            result[2] = StatusKb("VmRSS:") - lBefore;
        }
        const ssize_t n = write(pipeFds[1], result, sizeof(result));
        _exit(n == sizeof(result) ? 0 : 1);
    }
    close(pipeFds[1]);
    long result[4] = {0, 0, 0, 0};
    const bool bRead = read(pipeFds[0], result, sizeof(result)) == sizeof(result);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    unlink(strPath.c_str());
    if (!bRead || result[0] != 1)
    {
        std::fprintf(stderr, "the image was not prepared\n");
        return 1;
    }
    const double dImageMiB = static_cast<double>(u64Size) / (1 << 20);
    const double dPeakMiB = result[1] / 1024.0;
    std::printf("image                 %.0f MiB (one section)\n", dImageMiB);
    std::printf("peak memory growth    %.1f MiB while preparing\n", dPeakMiB);
    std::printf("held after preparing  %.1f MiB\n", result[2] / 1024.0);
    std::printf("copies of the image   %.2f\n", dPeakMiB / dImageMiB);
    std::printf("time to prepare       %.1f ms (the image file in the page cache)\n", result[3] / 1000.0);
    return 0;
}
