#pragma once
// Writes a firmware image into a device's flash: erase, write and verify over
// the flash reports, up to three attempts, publishing its step and percentage.
// The presenter's Upgrade runs it on the firmware write thread.

#include "core/defaultinitallocator.h"
#include "core/deviceentry.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

// Step and outcome of a firmware write, as the write thread, the Info page and
// the firmware-update dialog pass them on.
enum FlashResult : int
{
    RESULT_IDLE = 0,
    RESULT_NOT_NEEDED = 1,
    RESULT_ERASING = 2,
    RESULT_ERASE_FAILED = 3,
    RESULT_WRITTING = 4,
    RESULT_WRITE_FAILED = 5,
    RESULT_VERIFYING = 6,
    RESULT_VERIFY_END = 7,
    RESULT_VERIFY_FAILED = 8,
};

class CFlashRoutine
{
public:
    static constexpr int MAX_ATTEMPTS = 3;
    static constexpr uint32_t WRITE_PIECE = 256;            // data bytes of one flash data write
    static constexpr uint32_t READ_PIECE = 256;             // bytes compared per read-back piece
    static constexpr uint32_t UPGRADE_HEADER_OFFSET = 4096; // the upgrade header copy follows the factory one

    struct Options
    {
        // No device stays busy this long after one erase or write of a block.
        std::chrono::milliseconds busyDeadline{10000};
        std::chrono::milliseconds busyPoll{1};
    };

    // bUpgrading is the owner's upgrading flag: set while Upgrade runs, cleared
    // on every way out of it.
    explicit CFlashRoutine(std::atomic<bool>& bUpgrading);
    CFlashRoutine(std::atomic<bool>& bUpgrading, const Options& options);

    // Flashes the image on the entry's device. header holds the image header and
    // its section entries exactly as in the image (at least the header length);
    // sectionData holds one data block per section entry, in entry order.
    // factory false: the upgrade sections, header at the header address + 4096;
    // true: the factory sections, header at the header address itself.
    // nResult and nPercent follow the running step; the final result code is
    // also returned (RESULT_VERIFY_END on success).
    int Upgrade(const DeviceEntry& entry, const std::vector<uint8_t>& header,
                const std::vector<SectionBytes>& sectionData, std::atomic<int>& nResult,
                std::atomic<int>& nPercent, bool bFactory);

    // done × 100 / total without overflow for any image size; 0 for total 0.
    static int Percent(uint64_t u64Done, uint64_t u64Total);

private:
    struct Section
    {
        uint32_t u32Address = 0;
        uint32_t u32Size = 0;
        bool bEraseOnly = false;
        const SectionBytes* pData = nullptr;
    };
    struct Plan
    {
        uint32_t u32Base = 0;
        uint32_t u32HeaderLength = 0;
        uint32_t u32EraseBlock = 0;
        uint64_t u64Total = 0;
        std::vector<Section> sections; // the selected ones, in entry order
    };

    bool MakePlan(const DeviceEntry& entry, const std::vector<uint8_t>& header,
                  const std::vector<SectionBytes>& sectionData, bool bFactory, Plan& plan) const;
    bool Erase(FramegateDevice& device, const Plan& plan, std::atomic<int>& nPercent);
    bool Write(FramegateDevice& device, const Plan& plan, const std::vector<uint8_t>& header,
               std::atomic<int>& nPercent);
    bool Verify(FramegateDevice& device, const Plan& plan, const std::vector<uint8_t>& header,
                std::atomic<int>& nPercent);
    bool WritePiece(FramegateDevice& device, uint32_t u32Address, const uint8_t* pData, uint32_t u32Length);
    bool Compare(FramegateDevice& device, uint32_t u32Address, const uint8_t* pExpected, uint32_t u32Length);
    bool WaitUntilReady(FramegateDevice& device);

    std::atomic<bool>& m_bUpgrading;
    Options m_options;
};
