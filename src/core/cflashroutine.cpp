/*
 * Checks an image header and its section data, reduces them to a plan of address ranges, and
 * carries that plan out on the device. Nothing is sent to the flash before the whole plan has
 * passed its checks, and later steps rely on the bounds proved there instead of testing them
 * again. Erase and Write send one range or piece at a time and go on only once WaitUntilReady sees
 * the device idle; Verify then compares the flash with the same buffers. The plan points into the
 * caller's section data, so that data must stay unchanged until Upgrade returns.
 */
#include "core/cflashroutine.h"

#include "core/devicediscovery.h"
#include "core/framegatedevice.h"
#include "protocol/kt_firmware_header.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_flash.h"
#include "protocol/kt_wire.h"

#include <QDebug>
#include <algorithm>
#include <cstring>
#include <thread>

namespace
{
// Clears the owner's upgrading flag however the routine ends.
class UpgradingFlag
{
public:
    // The flag is a plain on/off store, not a count, so one flag serves one run at a time.
    explicit UpgradingFlag(std::atomic<bool>& bFlag) : m_bFlag(bFlag) { m_bFlag.store(true); }
    ~UpgradingFlag() { m_bFlag.store(false); }
    UpgradingFlag(const UpgradingFlag&) = delete;
    UpgradingFlag& operator=(const UpgradingFlag&) = delete;

private:
    std::atomic<bool>& m_bFlag;
};

// [a, a + n) and [b, b + m) share a byte; all ends fit in 64 bits.
bool Overlaps(uint64_t a, uint64_t n, uint64_t b, uint64_t m)
{
    // Ranges are half open, so neighbours that only touch do not overlap: [0, 4096) and [4096,
    // 8192) fail the last test. An empty range overlaps nothing, even when it lies inside the
    // other.
    return n > 0 && m > 0 && a < b + m && b < a + n;
}

// One past the highest 32-bit address. An end is compared with > against it, so a range may finish
// exactly at the top: 0xFFFFF000 + 0x1000 is still accepted.
constexpr uint64_t kAddressSpace = uint64_t(1) << 32;
} // namespace

CFlashRoutine::CFlashRoutine(std::atomic<bool>& bUpgrading) : CFlashRoutine(bUpgrading, Options()) {}

CFlashRoutine::CFlashRoutine(std::atomic<bool>& bUpgrading, const Options& options)
    : m_bUpgrading(bUpgrading), m_options(options)
{
}

// Rounds down, so 100 appears only when the work is complete: 1535 of 1536 gives 99.
int CFlashRoutine::Percent(uint64_t u64Done, uint64_t u64Total)
{
    if (u64Total == 0)
        return 0;
    if (u64Done > u64Total)
        u64Done = u64Total;
    // Images are far below 2^57 bytes, so done × 100 cannot overflow 64 bits.
    return static_cast<int>(u64Done * 100 / u64Total);
}

// Returns false on the first rule the image breaks. The plan may then be untouched or half filled,
// so use it only after true.
bool CFlashRoutine::MakePlan(const DeviceEntry& entry, const std::vector<uint8_t>& header,
                             const std::vector<SectionBytes>& sectionData, bool bFactory, Plan& plan) const
{
    // The fixed part of the header must be present before its fields are read by offset below.
    if (header.size() < KT_FIRMWARE_HEADER_SIZE)
        return false;
    uint16_t u16HeaderLength = 0;
    GetLE16(header.data(), header.size(), KtFieldOffset<&FirmwareImageHeader::u16HeaderLength>(),
            u16HeaderLength);
    const size_t nCount = header[KtFieldOffset<&FirmwareImageHeader::u8SectionCount>()];
    // The header must hold exactly its entries, and every entry needs its data.
    if (u16HeaderLength != KtFirmwareHeaderLength(nCount) || header.size() < u16HeaderLength ||
        sectionData.size() < nCount)
        return false;
    // An erase block of 0 would never move the erase on.
    if (entry.flashInfo.u32EraseBlockSize == 0)
        return false;

    // Held in 64 bits so that the sums below cannot wrap: in 32 bits, 0xFFFFFF00 + 4096 would come
    // out as a small address and pass the range check.
    const uint64_t u64HeaderAddress = entry.flashInfo.u32HeaderAddress;
    // Both header copies: the factory one, and the upgrade one 4096 bytes on.
    const uint64_t u64HeaderSpan = UPGRADE_HEADER_OFFSET + uint64_t(u16HeaderLength);
    if (u64HeaderAddress + u64HeaderSpan > kAddressSpace)
        return false;

    plan = Plan();
    // The cast loses nothing, because the check above keeps both header copies below 2^32. With a
    // header address of 0x10000 the factory base is 0x10000 and the upgrade base 0x11000.
    plan.u32Base = static_cast<uint32_t>(u64HeaderAddress + (bFactory ? 0 : UPGRADE_HEADER_OFFSET));
    plan.u32HeaderLength = u16HeaderLength;
    plan.u32EraseBlock = entry.flashInfo.u32EraseBlockSize;
    // The total starts with the header and grows by each selected section, which is exactly the
    // number of bytes Erase works through.
    plan.u64Total = u16HeaderLength;
    for (size_t i = 0; i < nCount; ++i)
    {
        FirmwareImageSection entrySection;
        entrySection.Decode(header.data() + KT_FIRMWARE_HEADER_SIZE + KT_FIRMWARE_SECTION_SIZE * i,
                            KT_FIRMWARE_SECTION_SIZE);
        // Equal values mean the section belongs to the other kind of image: an upgrade section is
        // skipped in a factory run, a factory section in an upgrade run. The index i still counts
        // skipped entries, so sectionData stays in step with the header.
        if (entrySection.IsUpgradeSection() == bFactory)
            continue;
        Section section;
        section.u32Address = entrySection.u32Address;
        section.u32Size = entrySection.u32Size;
        section.bEraseOnly = entrySection.IsEraseOnly();
        // Points at the caller's block without copying it; resizing or freeing sectionData while
        // the plan is in use would leave this dangling.
        section.pData = &sectionData[i];
        // A section that runs past the address space, or into either header copy,
        // would destroy what keeps the device bootable.
        if (uint64_t(section.u32Address) + section.u32Size > kAddressSpace ||
            Overlaps(section.u32Address, section.u32Size, u64HeaderAddress, u64HeaderSpan))
            return false;
        // An erase-only section needs no data. For the others a longer block is fine, as only its
        // first u32Size bytes are used.
        if (!section.bEraseOnly && section.pData->size() < section.u32Size)
            return false;
        plan.u64Total += section.u32Size;
        plan.sections.push_back(section);
    }
    return true;
}

// Only a failed erase or write leads to another attempt; the outcome of Verify is final either
// way. Between attempts nResult briefly holds a failure code, so a watcher can take such a code as
// final only once the upgrading flag has dropped.
int CFlashRoutine::Upgrade(const DeviceEntry& entry, const std::vector<uint8_t>& header,
                           const std::vector<SectionBytes>& sectionData, std::atomic<int>& nResult,
                           std::atomic<int>& nPercent, bool bFactory)
{
    qDebug().nospace() << "FramegatePresenter::Upgrade pnResult " << nResult.load() << ", pnPercent "
                       << nPercent.load();
    // Declared first and so destroyed last: the final result is already stored when the flag
    // clears.
    UpgradingFlag upgrading(m_bUpgrading);
    // The flash reports wait as long as the device and the kernel take (an erase may
    // take long), on this thread, and never count the device as not answering.
    const CExchangeThread::PatientScope patient;

    // Built once and reused by each attempt, since neither the image nor the flash layout changes
    // in between.
    Plan plan;
    FramegateDevice* pDevice = entry.pDevice.get();
    if (!pDevice || !MakePlan(entry, header, sectionData, bFactory, plan))
    {
        // Nothing has been erased: the device keeps what it runs.
        qDebug() << "FramegatePresenter::Upgrade image does not fit the device's flash";
        // No retry here: the same input would fail the same checks again.
        nPercent.store(0);
        nResult.store(RESULT_ERASE_FAILED);
        return RESULT_ERASE_FAILED;
    }

    for (int nAttempt = 0; nAttempt < MAX_ATTEMPTS; ++nAttempt)
    {
        qDebug() << "FramegatePresenter::Upgrade Erasing...";
        nResult.store(RESULT_ERASING);
        nPercent.store(0);
        if (!Erase(*pDevice, plan, nPercent))
        {
            nResult.store(RESULT_ERASE_FAILED);
            // A device that is gone fails every further attempt; end now.
            if (pDevice->IsLost())
                return RESULT_ERASE_FAILED;
            continue;
        }

        qDebug() << "FramegatePresenter::Upgrade Writing...";
        nResult.store(RESULT_WRITTING);
        nPercent.store(0);
        if (!Write(*pDevice, plan, header, nPercent))
        {
            nResult.store(RESULT_WRITE_FAILED);
            if (pDevice->IsLost())
                return RESULT_WRITE_FAILED;
            // The next attempt starts over with the erase, because flash that is already partly
            // programmed must be erased before it can be written again.
            continue;
        }

        qDebug() << "FramegatePresenter::Upgrade Verifying...";
        nResult.store(RESULT_VERIFYING);
        nPercent.store(0);
        const int nFinal =
            Verify(*pDevice, plan, header, nPercent) ? RESULT_VERIFY_END : RESULT_VERIFY_FAILED;
        nResult.store(nFinal);
        return nFinal;
    }
    // Reached only when the last attempt also failed to erase or write; nResult still holds the
    // code of that failure.
    return nResult.load();
}

bool CFlashRoutine::Erase(FramegateDevice& device, const Plan& plan, std::atomic<int>& nPercent)
{
    // Sends one erase and waits for it to finish, so two erases never run at the device at once.
    auto eraseRange = [&](uint32_t u32Address, uint32_t u32Length)
    {
        FlashErase erase;
        erase.u32Address = u32Address;
        erase.u32Length = u32Length;
        uint8_t abyErase[KTCAP_LEN_FLASH_ERASE] = {};
        erase.Encode(abyErase, sizeof(abyErase));
        return device.SetData(KTCAP_HID_FLASH_ERASE, abyErase, sizeof(abyErase)) && WaitUntilReady(device);
    };

    // The header goes first, and Write puts it back last, so a run that breaks off in between
    // leaves no complete header in front of partial sections. It is erased as one request, not
    // split by erase block.
    if (!eraseRange(plan.u32Base, plan.u32HeaderLength))
        return false;
    uint64_t u64Done = plan.u32HeaderLength;
    nPercent.store(Percent(u64Done, plan.u64Total));

    for (const Section& section : plan.sections)
    {
        for (uint32_t u32Offset = 0; u32Offset < section.u32Size;)
        {
            // The last step takes what is left: 10000 bytes with a block of 4096 go as 4096, 4096
            // and 1808. Since n never exceeds the remainder, the offset cannot pass the size, and
            // a section of size 0 sends nothing.
            const uint32_t n = std::min(section.u32Size - u32Offset, plan.u32EraseBlock);
            if (!eraseRange(section.u32Address + u32Offset, n))
                return false;
            u32Offset += n;
            u64Done += n;
            nPercent.store(Percent(u64Done, plan.u64Total));
        }
        // Checked here because Write and Verify both skip these sections.
        if (section.bEraseOnly)
        {
            // Cleared sections must read back blank.
            uint8_t abyPiece[READ_PIECE];
            for (uint32_t u32Offset = 0; u32Offset < section.u32Size;)
            {
                const uint32_t n = std::min(section.u32Size - u32Offset, READ_PIECE);
                if (!ReadFlash(device, section.u32Address + u32Offset, abyPiece, static_cast<uint16_t>(n)))
                    return false;
                // Erased flash reads as 0xFF, so any other byte means the erase did not take.
                if (std::any_of(abyPiece, abyPiece + n, [](uint8_t b) { return b != 0xFF; }))
                    return false;
                u32Offset += n;
            }
        }
    }
    return true;
}

// Sections first, header last: the header is written only after each section piece was sent and
// the device became idle again.
bool CFlashRoutine::Write(FramegateDevice& device, const Plan& plan, const std::vector<uint8_t>& header,
                          std::atomic<int>& nPercent)
{
    uint64_t u64Done = 0;
    for (const Section& section : plan.sections)
    {
        if (section.bEraseOnly)
            continue;
        for (uint32_t u32Offset = 0; u32Offset < section.u32Size;)
        {
            const uint32_t n = std::min(section.u32Size - u32Offset, WRITE_PIECE);
            // Reading at this offset stays inside the block, as MakePlan refused data shorter than
            // the section.
            if (!WritePiece(device, section.u32Address + u32Offset, section.pData->data() + u32Offset, n))
                return false;
            u32Offset += n;
            u64Done += n;
            nPercent.store(Percent(u64Done, plan.u64Total));
        }
    }
    for (uint32_t u32Offset = 0; u32Offset < plan.u32HeaderLength;)
    {
        const uint32_t n = std::min(plan.u32HeaderLength - u32Offset, WRITE_PIECE);
        if (!WritePiece(device, plan.u32Base + u32Offset, header.data() + u32Offset, n))
            return false;
        u32Offset += n;
    }
    nPercent.store(Percent(u64Done + plan.u32HeaderLength, plan.u64Total));
    return true;
}

// Stops at the first piece that cannot be read or differs, starting with the header.
bool CFlashRoutine::Verify(FramegateDevice& device, const Plan& plan, const std::vector<uint8_t>& header,
                           std::atomic<int>& nPercent)
{
    for (uint32_t u32Offset = 0; u32Offset < plan.u32HeaderLength;)
    {
        const uint32_t n = std::min(plan.u32HeaderLength - u32Offset, READ_PIECE);
        if (!Compare(device, plan.u32Base + u32Offset, header.data() + u32Offset, n))
            return false;
        u32Offset += n;
    }
    uint64_t u64Done = plan.u32HeaderLength;
    nPercent.store(Percent(u64Done, plan.u64Total));
    for (const Section& section : plan.sections)
    {
        if (section.bEraseOnly)
            continue;
        for (uint32_t u32Offset = 0; u32Offset < section.u32Size;)
        {
            // At most READ_PIECE, the size of the buffer in Compare: 600 bytes are checked as 256,
            // 256 and 88.
            const uint32_t n = std::min(section.u32Size - u32Offset, READ_PIECE);
            if (!Compare(device, section.u32Address + u32Offset, section.pData->data() + u32Offset, n))
                return false;
            u32Offset += n;
            u64Done += n;
            nPercent.store(Percent(u64Done, plan.u64Total));
        }
    }
    return true;
}

bool CFlashRoutine::WritePiece(FramegateDevice& device, uint32_t u32Address, const uint8_t* pData,
                               uint32_t u32Length)
{
    FlashData piece;
    // A piece that SetWrite refuses fails here, before anything is sent.
    if (!piece.SetWrite(u32Address, pData, u32Length))
        return false;
    uint8_t abyPayload[KTCAP_LEN_FLASH_DATA] = {};
    piece.Encode(abyPayload, sizeof(abyPayload));
    return device.SetData(KTCAP_HID_FLASH_DATA, abyPayload, sizeof(abyPayload)) && WaitUntilReady(device);
}

// u32Length must not exceed READ_PIECE, or the read would overrun the local buffer. A failed read
// counts as a mismatch, and the buffer is then not compared.
bool CFlashRoutine::Compare(FramegateDevice& device, uint32_t u32Address, const uint8_t* pExpected,
                            uint32_t u32Length)
{
    uint8_t abyPiece[READ_PIECE];
    return ReadFlash(device, u32Address, abyPiece, static_cast<uint16_t>(u32Length)) &&
           std::memcmp(abyPiece, pExpected, u32Length) == 0;
}

// Asks before it looks at the clock, so the device is queried at least once and an idle answer
// counts even when it comes after the deadline. A busy report that cannot be read or decoded ends
// the wait as a failure, not as still busy.
bool CFlashRoutine::WaitUntilReady(FramegateDevice& device)
{
    // The steady clock keeps a change of the system time from shortening or stretching the wait.
    const auto deadline = std::chrono::steady_clock::now() + m_options.busyDeadline;
    for (;;)
    {
        uint8_t abyBusy[KTCAP_LEN_FLASH_BUSY] = {};
        FlashBusy busy;
        if (!device.GetData(KTCAP_HID_FLASH_BUSY, abyBusy, sizeof(abyBusy)) ||
            !busy.Decode(abyBusy, sizeof(abyBusy)))
            return false;
        if (!busy.IsBusy())
            return true;
        // A device that never finishes must not hold the write thread for ever.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(m_options.busyPoll);
    }
}
