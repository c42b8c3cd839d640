#include "core/devicediscovery.h"

#include "core/deviceprobecache.h"

#include "protocol/kt_firmware_header.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_flash.h"

#include <algorithm>
#include <cstring>

namespace
{
// Text up to its first NUL and at most MAX_TEXT characters, into strOut's own
// storage. True when nothing was cut.
bool AssignBounded(std::string& strOut, const std::string& strText, size_t nMax = HidDeviceRecord::MAX_TEXT)
{
    const size_t nLength = std::min(std::min(strText.find('\0'), strText.size()), nMax);
    strOut.assign(strText, 0, nLength);
    return nLength == strText.size();
}

// The HID serial string buffer is 256 bytes of wide characters.
constexpr size_t MAX_HID_SERIAL = 126;
} // namespace

bool EnumHidDevices(IHidBackend& backend, std::vector<HidDeviceRecord>& records,
                    std::vector<HidDeviceInfo>* pRefused)
{
    DeviceProbeCache cache;
    std::vector<HidDeviceRecord> found;
    if (!EnumHidDevices(backend, found, cache, pRefused))
        return false;
    records.insert(records.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
    return true;
}

namespace
{
// Opens one interface of the list and asks it whether it is a Framegate
// device; the probe handle is released on every path out.
DeviceProbeCache::Finding Probe(IHidBackend& backend, const HidDeviceInfo& info, HidDeviceRecord& record)
{
    using Finding = DeviceProbeCache::Finding;
    if (!AssignBounded(record.strDevicePath, info.devicePath))
        return Finding::NotOurs; // a path that does not fit cannot be opened again by name

    HidError openError = HidError::None;
    std::shared_ptr<IHidHandle> pProbe = backend.Open(info.devicePath, &openError);
    if (!pProbe)
    {
        // Only the enumerated ids say it is ours: the node itself cannot be asked.
        if (openError == HidError::AccessDenied && info.vendorId != 0)
            return Finding::Refused;
        return Finding::Failed;
    }
    uint16_t u16Vendor = 0;
    uint16_t u16Product = 0;
    const HidError attributes = pProbe->GetAttributes(u16Vendor, u16Product);
    if (attributes != HidError::None)
        return Finding::Failed;
    if (!IsSupportedDevice(u16Vendor, u16Product))
        return Finding::NotOurs;
    if (pProbe->ProbeReportDescriptor() != HidError::None)
        return Finding::Failed;
    record.u16UsbProductId = u16Product;

    std::string strSerial;
    if (pProbe->GetSerialNumber(strSerial) != HidError::None)
        strSerial.clear();
    uint8_t abyReport[KTCAP_LEN_CHANNEL_INFO_REPORT] = {};
    abyReport[0] = KTCAP_HID_CHANNEL_INFO;
    if (pProbe->GetInputReport(abyReport, sizeof(abyReport)) != HidError::None)
        return Finding::Failed;
    if ((abyReport[1 + KtFieldOffset<&ChannelInfo::u16FamilyId>()] & 0xFF) != KTCAP_FAMILY_ID_FRAMEGATE)
        return Finding::NotOurs;
    AssignBounded(record.strSerialNumber, strSerial, MAX_HID_SERIAL);

    if (info.instanceId.empty() || info.parentInstanceId.empty())
        return Finding::NotOurs;
    AssignBounded(record.strInstanceId, info.instanceId);
    AssignBounded(record.strParentInstanceId, info.parentInstanceId);
    return Finding::Record;
}
} // namespace

bool EnumHidDevices(IHidBackend& backend, std::vector<HidDeviceRecord>& records, DeviceProbeCache& cache,
                    std::vector<HidDeviceInfo>* pRefused, const std::vector<HidDeviceRecord>* pHeld)
{
    using Finding = DeviceProbeCache::Finding;
    std::vector<HidDeviceInfo>& infos = cache.Infos();
    std::optional<uint64_t> changeCount;
    if (!backend.EnumerateCounted(infos, changeCount))
    {
        cache.Clear();
        records.clear();
        return false;
    }
    cache.BeginPass(infos, changeCount);

    size_t nRecords = 0;
    for (size_t i = 0; i < infos.size(); ++i)
    {
        const HidDeviceInfo& info = infos[i];
        // Interfaces of other vendors are not even opened: a keyboard needs no probe.
        if (info.vendorId != 0 && !IsSupportedDevice(info.vendorId, info.productId))
            continue;
        if (info.devicePath.empty())
            continue;
        // Filled in place; the slot counts only once the interface qualified.
        if (nRecords == records.size())
            records.emplace_back();
        HidDeviceRecord& record = records[nRecords];

        Finding finding = Finding::Failed;
        const HidDeviceRecord* pKnown = nullptr;
        const auto held = pHeld ? std::find_if(pHeld->begin(), pHeld->end(),
                                               [&info](const HidDeviceRecord& kept)
                                               { return kept.strDevicePath == info.devicePath; })
                                : std::vector<HidDeviceRecord>::const_iterator();
        if (pHeld && held != pHeld->end())
        {
            // Asked again once it answers: what is kept of it does not stand.
            record = *held;
            finding = Finding::Record;
            cache.Keep(i, info, Finding::Failed, nullptr);
        }
        else if (cache.Find(i, finding, pKnown))
        {
            if (finding == Finding::Record)
                record = *pKnown;
        }
        else
        {
            finding = Probe(backend, info, record);
            cache.Keep(i, info, finding, finding == Finding::Record ? &record : nullptr);
        }
        if (finding == Finding::Refused && pRefused)
            pRefused->push_back(info);
        if (finding == Finding::Record)
            ++nRecords;
    }
    records.resize(nRecords);
    return true;
}

uint16_t FirmwareLayoutId(const uint8_t* pHeader, size_t nSize, uint32_t u32RunningVersion)
{
    if (!pHeader || nSize < KT_FIRMWARE_HEADER_SIZE)
        return 0;
    const int8_t s8Major =
        static_cast<int8_t>(pHeader[KtFieldOffset<&FirmwareImageHeader::u16MajorVersion>()]);
    const int8_t s8Minor =
        static_cast<int8_t>(pHeader[KtFieldOffset<&FirmwareImageHeader::u16MinorVersion>()]);
    if (s8Major != static_cast<int8_t>(u32RunningVersion >> 24) ||
        s8Minor != static_cast<int8_t>((u32RunningVersion >> 16) & 0xFF))
        return 0;
    uint16_t u16Layout = 0;
    GetLE16(pHeader, nSize, KtFieldOffset<&FirmwareImageHeader::u16LayoutId>(), u16Layout);
    return u16Layout;
}

bool CreateDeviceEntry(IHidBackend& backend, const std::string& strPath,
                       const std::string& strParentInstanceId, DeviceEntry& entry,
                       std::shared_ptr<IAudioEndpoints> pAudioEndpoints,
                       std::shared_ptr<CExchangeThread> pOpening)
{
    DeviceEntry created;
    auto pDevice = std::make_shared<FramegateDevice>(std::move(pOpening));
    if (!pDevice->Open(backend, strPath, strParentInstanceId))
        return false;

    uint8_t abyInfo[KTCAP_LEN_CHANNEL_INFO] = {};
    uint8_t abyFlash[KTCAP_LEN_FLASH_INFO] = {};
    uint8_t abyHeader[KT_FIRMWARE_HEADER_SIZE] = {};
    if (!pDevice->GetData(KTCAP_HID_CHANNEL_INFO, abyInfo, sizeof(abyInfo)) ||
        !created.channelInfo.Decode(abyInfo, sizeof(abyInfo)) ||
        !pDevice->GetData(KTCAP_HID_FLASH_INFO, abyFlash, sizeof(abyFlash)) ||
        !created.flashInfo.Decode(abyFlash, sizeof(abyFlash)) ||
        !ReadFlash(*pDevice, created.flashInfo.u32HeaderAddress, abyHeader, sizeof(abyHeader)))
    {
        pDevice->Close();
        return false;
    }
    created.u16LayoutId =
        FirmwareLayoutId(abyHeader, sizeof(abyHeader), created.channelInfo.u32FirmwareVersion);
    pDevice->SetAudioEndpoints(std::move(pAudioEndpoints));
    created.pDevice = std::move(pDevice);
    entry = created;
    return true;
}

bool ReadFlash(FramegateDevice& device, uint32_t u32Address, uint8_t* pBuffer, uint16_t u16Length)
{
    if (!pBuffer && u16Length > 0)
        return false;
    uint32_t nDone = 0;
    do
    {
        FlashReadAddr address;
        address.u32Address = u32Address + nDone;
        uint8_t abyAddress[KTCAP_LEN_FLASH_READ_ADDR] = {};
        address.Encode(abyAddress, sizeof(abyAddress));
        if (!device.SetData(KTCAP_HID_FLASH_READ_ADDR, abyAddress, sizeof(abyAddress)))
            return false;
        uint8_t abyData[KTCAP_LEN_FLASH_DATA] = {};
        FlashData data;
        if (!device.GetData(KTCAP_HID_FLASH_DATA, abyData, sizeof(abyData)) ||
            !data.Decode(abyData, sizeof(abyData)))
            return false;
        // The address and length the device puts in front of the data are not used.
        const uint32_t nChunk = std::min<uint32_t>(u16Length - nDone, KTCAP_FLASH_READ_CHUNK);
        if (nChunk > 0)
            std::memcpy(pBuffer + nDone, data.abyData, nChunk);
        nDone += nChunk;
    } while (nDone < u16Length);
    return true;
}
