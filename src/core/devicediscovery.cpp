#include "core/devicediscovery.h"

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
    std::vector<HidDeviceInfo> infos;
    std::vector<HidDeviceRecord> found;
    if (!EnumHidDevices(backend, found, infos, pRefused))
        return false;
    records.insert(records.end(), std::make_move_iterator(found.begin()),
                   std::make_move_iterator(found.end()));
    return true;
}

bool EnumHidDevices(IHidBackend& backend, std::vector<HidDeviceRecord>& records,
                    std::vector<HidDeviceInfo>& infos, std::vector<HidDeviceInfo>* pRefused)
{
    size_t nRecords = 0;
    const bool bListed = backend.Enumerate(infos);
    if (bListed)
        for (const HidDeviceInfo& info : infos)
        {
            // Interfaces of other vendors are not even opened: a keyboard needs no probe.
            if (info.vendorId != 0 && !IsSupportedDevice(info.vendorId, info.productId))
                continue;
            if (info.devicePath.empty())
                continue;
            // Filled in place; the slot counts only once the interface qualified.
            if (nRecords == records.size())
                records.emplace_back();
            HidDeviceRecord& record = records[nRecords];
            if (!AssignBounded(record.strDevicePath, info.devicePath))
                continue; // a path that does not fit cannot be opened again by name

            // The probe handle is released on every path out of this block.
            HidError openError = HidError::None;
            std::shared_ptr<IHidHandle> pProbe = backend.Open(info.devicePath, &openError);
            if (!pProbe)
            {
                // Only the enumerated ids say it is ours: the node itself cannot be asked.
                if (openError == HidError::AccessDenied && pRefused && info.vendorId != 0)
                    pRefused->push_back(info);
                continue;
            }
            uint16_t u16Vendor = 0;
            uint16_t u16Product = 0;
            if (pProbe->GetAttributes(u16Vendor, u16Product) != HidError::None ||
                !IsSupportedDevice(u16Vendor, u16Product) ||
                pProbe->ProbeReportDescriptor() != HidError::None)
                continue;
            record.u16UsbProductId = u16Product;

            std::string strSerial;
            if (pProbe->GetSerialNumber(strSerial) != HidError::None)
                strSerial.clear();
            uint8_t abyReport[KTCAP_LEN_CHANNEL_INFO_REPORT] = {};
            abyReport[0] = KTCAP_HID_CHANNEL_INFO;
            if (pProbe->GetInputReport(abyReport, sizeof(abyReport)) != HidError::None)
                continue;
            if ((abyReport[1 + ChannelInfo::OFF_FAMILY_ID] & 0xFF) != KTCAP_FAMILY_ID_FRAMEGATE)
                continue;
            AssignBounded(record.strSerialNumber, strSerial, MAX_HID_SERIAL);

            if (info.instanceId.empty() || info.parentInstanceId.empty())
                continue;
            AssignBounded(record.strInstanceId, info.instanceId);
            AssignBounded(record.strParentInstanceId, info.parentInstanceId);
            ++nRecords;
        }
    records.resize(nRecords);
    return bListed;
}

uint16_t FirmwareLayoutId(const uint8_t* pHeader, size_t nSize, uint32_t u32RunningVersion)
{
    if (!pHeader || nSize < KT_FIRMWARE_HEADER_SIZE)
        return 0;
    const int8_t s8Major = static_cast<int8_t>(pHeader[FirmwareImageHeader::OFF_MAJOR_VERSION]);
    const int8_t s8Minor = static_cast<int8_t>(pHeader[FirmwareImageHeader::OFF_MINOR_VERSION]);
    if (s8Major != static_cast<int8_t>(u32RunningVersion >> 24) ||
        s8Minor != static_cast<int8_t>((u32RunningVersion >> 16) & 0xFF))
        return 0;
    uint16_t u16Layout = 0;
    GetLE16(pHeader, nSize, FirmwareImageHeader::OFF_LAYOUT_ID, u16Layout);
    return u16Layout;
}

bool CreateDeviceEntry(IHidBackend& backend, const std::string& strPath,
                       const std::string& strParentInstanceId, DeviceEntry& entry,
                       std::shared_ptr<IAudioEndpoints> pAudioEndpoints)
{
    DeviceEntry created;
    auto pDevice = std::make_shared<FramegateDevice>();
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
