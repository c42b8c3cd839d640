// Firmware image files from anywhere: the image checks and the write planning.
// An image the checks refuse holds nothing; an image they accept has every section
// inside the file and clear of both header copies, and writing it into a simulated
// device erases and writes only its own sections and its own header copy.
#include "core/cflashroutine.h"
#include "core/devicediscovery.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_flash.h"
#include "sim/simhidbackend.h"
#include "update/cfirmwareimage.h"

#include <atomic>
#include <cstdlib>
#include <vector>

namespace
{
void Check(bool bOk)
{
    if (!bOk)
        std::abort();
}

bool Inside(uint64_t a, uint64_t aLen, uint64_t b, uint64_t bLen)
{
    return a >= b && a + aLen <= b + bLen;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    SimModel model;
    SimModel::FromName("H4", model);
    CFirmwareImage image;
    ChannelInfo info;
    info.u16ProductId = model.u16ProductId;
    info.chHardwareVersion = model.chHardwareVersion;
    info.u8FirmwareId = model.u8FirmwareId;
    if (!image.Parse(pData, nSize))
    {
        Check(!image.IsLoaded() && image.SectionData().empty());
        return 0;
    }
    // Parsed: the header holds exactly its entries and every section's data is in the input.
    const FirmwareImageHeader& h = image.Header();
    Check(h.u16HeaderLength == KtFirmwareHeaderLength(h.u8SectionCount));
    Check(image.HeaderBytes().size() == h.u16HeaderLength);
    uint64_t u64Total = h.u16HeaderLength;
    for (size_t i = 0; i < image.Sections().size(); ++i)
    {
        Check(image.SectionData()[i].size() == image.Sections()[i].u32Size);
        u64Total += image.Sections()[i].u32Size;
    }
    Check(u64Total <= nSize);

    // The byte sums are left out here so that the fuzzer reaches the write.
    if (!image.CheckPlacement(model.u32HeaderAddress) || !image.MatchesDevice(info))
    {
        Check(!image.IsLoaded());
        return 0;
    }
    const uint64_t u64Factory = model.u32HeaderAddress;
    const uint64_t u64Upgrade = u64Factory + CFlashRoutine::UPGRADE_HEADER_OFFSET;
    for (const FirmwareImageSection& s : image.Sections())
    {
        Check(uint64_t(s.u32Address) + s.u32Size <= (uint64_t(1) << 32));
        Check(s.u32Size == 0 || uint64_t(s.u32Address) + s.u32Size <= u64Factory ||
              s.u32Address >= u64Upgrade + h.u16HeaderLength);
    }
    // Large images cost time without finding more.
    if (u64Total > 64 * 1024)
        return 0;

    SimHidBackend backend;
    auto pSim = backend.AddDevice(model, "FUZZ1");
    pSim->SetBusyReads(0);
    std::vector<HidDeviceInfo> infos;
    DeviceEntry entry;
    if (!backend.Enumerate(infos) || infos.size() != 1 ||
        !CreateDeviceEntry(backend, infos[0].devicePath, infos[0].parentInstanceId, entry))
        std::abort();
    const bool bFactory = image.IsFactoryWrite(entry.u16LayoutId);
    pSim->ClearTranscript();
    std::atomic<bool> bUpgrading{false};
    std::atomic<int> nResult{0};
    std::atomic<int> nPercent{0};
    CFlashRoutine routine(bUpgrading);
    routine.Upgrade(entry, image.HeaderBytes(), image.SectionData(), nResult, nPercent, bFactory);

    const uint64_t u64Own = bFactory ? u64Factory : u64Upgrade;
    for (const SimFrameRecord& frame : pSim->Transcript())
    {
        if (frame.direction != SimFrameDirection::Set || frame.result != HidError::None ||
            frame.bytes.size() < 2)
            continue;
        uint64_t u64Address = 0;
        uint64_t u64Length = 0;
        if (frame.id == KTCAP_HID_FLASH_ERASE)
        {
            FlashErase erase;
            Check(erase.Decode(frame.bytes.data() + 1, frame.bytes.size() - 1));
            u64Address = erase.u32Address;
            u64Length = erase.u32Length;
        }
        else if (frame.id == KTCAP_HID_FLASH_DATA)
        {
            FlashData data;
            Check(data.Decode(frame.bytes.data() + 1, frame.bytes.size() - 1));
            u64Address = data.u32Address;
            u64Length = data.DataLength();
        }
        else
        {
            continue;
        }
        bool bAllowed = Inside(u64Address, u64Length, u64Own, h.u16HeaderLength);
        for (const FirmwareImageSection& s : image.Sections())
            bAllowed = bAllowed || (s.IsUpgradeSection() != bFactory &&
                                    Inside(u64Address, u64Length, s.u32Address, s.u32Size));
        Check(bAllowed);
    }
    return 0;
}
