// The identity a device answers with, decoded on its own and as discovery meets
// it: the enumeration's 225-byte probe and the entry's channel, flash and
// firmware-header reads, all answered from fuzzer bytes by a simulated device.
#include "core/devicediscovery.h"
#include "protocol/kt_hid_reports.h"
#include "protocol/kt_wire.h"
#include "sim/simhidbackend.h"
#include "tests/fuzz/quietdevicelayer.h"
#include "sim/simmodel.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
void Check(bool bOk)
{
    if (!bOk)
        std::abort();
}

void CheckInfo(const ChannelInfo& info)
{
    Check(info.strFamilyName.size() <= ChannelInfo::NAME_LEN);
    Check(info.strProductName.size() <= ChannelInfo::NAME_LEN);
    Check(info.strFirmwareName.size() <= ChannelInfo::NAME_LEN);
    Check(info.strSerialNumber.size() <= ChannelInfo::SERIAL_LEN);
    Check(info.strProductName.find('\0') == std::string::npos);
}

std::vector<uint8_t> Slice(const uint8_t* pData, size_t nSize, size_t nFrom, size_t nLength)
{
    if (nFrom >= nSize)
        return {};
    return std::vector<uint8_t>(pData + nFrom, pData + std::min(nSize, nFrom + nLength));
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietDeviceLayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    // The layout alone, on a payload of any length.
    ChannelInfo info;
    const bool bDecoded = info.Decode(pData, nSize);
    Check(bDecoded == (nSize >= KTCAP_LEN_CHANNEL_INFO));
    if (bDecoded)
    {
        CheckInfo(info);
        // What was decoded encodes back to a payload that decodes the same.
        uint8_t abyAgain[KTCAP_LEN_CHANNEL_INFO] = {};
        Check(info.Encode(abyAgain, sizeof(abyAgain)));
        ChannelInfo again;
        Check(again.Decode(abyAgain, sizeof(abyAgain)));
        Check(again.u32FirmwareVersion == info.u32FirmwareVersion && again.u16ProductId == info.u16ProductId);
        Check(again.strSerialNumber.size() <= info.strSerialNumber.size());
    }

    // Discovery over a device that answers with these bytes: channel information
    // first, then flash information, then the flash data replies.
    static std::shared_ptr<SimHidBackend> s_pBackend;
    static std::shared_ptr<SimFramegateDevice> s_pDevice;
    if (!s_pBackend)
    {
        SimModel model;
        SimModel::FromName("H4", model);
        s_pBackend = std::make_shared<SimHidBackend>();
        s_pDevice = s_pBackend->AddDevice(model, "FUZZ0001");
    }
    s_pDevice->SetReplyOverride(KTCAP_HID_CHANNEL_INFO, Slice(pData, nSize, 0, KTCAP_LEN_CHANNEL_INFO));
    if (nSize > KTCAP_LEN_CHANNEL_INFO)
        s_pDevice->SetReplyOverride(KTCAP_HID_FLASH_INFO,
                                    Slice(pData, nSize, KTCAP_LEN_CHANNEL_INFO, KTCAP_LEN_FLASH_INFO));
    else
        s_pDevice->ClearReplyOverride(KTCAP_HID_FLASH_INFO);
    if (nSize > KTCAP_LEN_CHANNEL_INFO + KTCAP_LEN_FLASH_INFO)
        s_pDevice->SetReplyOverride(
            KTCAP_HID_FLASH_DATA,
            Slice(pData, nSize, KTCAP_LEN_CHANNEL_INFO + KTCAP_LEN_FLASH_INFO, KTCAP_LEN_FLASH_DATA));
    else
        s_pDevice->ClearReplyOverride(KTCAP_HID_FLASH_DATA);

    std::vector<HidDeviceRecord> records;
    Check(EnumHidDevices(*s_pBackend, records));
    // Only a reply naming the family is a record.
    Check(records.size() == ((nSize > 0 && pData[0] == KTCAP_FAMILY_ID_FRAMEGATE) ? 1u : 0u));
    for (const HidDeviceRecord& record : records)
    {
        Check(record.strSerialNumber.size() <= HidDeviceRecord::MAX_TEXT);
        DeviceEntry entry;
        if (CreateDeviceEntry(*s_pBackend, record.strDevicePath, record.strParentInstanceId, entry, nullptr))
        {
            CheckInfo(entry.channelInfo);
            Check(entry.pDevice && entry.pDevice->IsOpen());
        }
    }
    s_pDevice->ClearTranscript();
    return 0;
}
