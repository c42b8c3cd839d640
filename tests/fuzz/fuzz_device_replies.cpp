// Every accessor of an opened device over replies the fuzzer makes up: the
// simulated device answers each report the accessors read with the fuzzer's
// bytes (cut or zero-padded to the report's length), on a product with the
// 32-byte device-name form and on one with the 1-byte form.
#include "core/devicediscovery.h"
#include "core/framegatedevice.h"
#include "protocol/kt_hid_reports.h"
#include "sim/simhidbackend.h"
#include "tests/fuzz/quietdevicelayer.h"
#include "sim/simmodel.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void Check(bool bOk)
{
    if (!bOk)
        std::abort();
}

struct Rig
{
    std::shared_ptr<SimHidBackend> pBackend = std::make_shared<SimHidBackend>();
    std::shared_ptr<SimFramegateDevice> pSim[2];
    DeviceEntry entries[2];

    Rig()
    {
        const char* apszModels[2] = {"H4", "H0"};
        for (int i = 0; i < 2; ++i)
        {
            SimModel model;
            Check(SimModel::FromName(apszModels[i], model));
            pSim[i] = pBackend->AddDevice(model, std::string("FUZZ000") + char('1' + i));
        }
        std::vector<HidDeviceRecord> records;
        Check(EnumHidDevices(*pBackend, records) && records.size() == 2);
        for (int i = 0; i < 2; ++i)
            Check(CreateDeviceEntry(*pBackend, records[i].strDevicePath, records[i].strParentInstanceId,
                                    entries[i], nullptr));
    }
};

const uint8_t kReadIds[] = {
    KTCAP_HID_VIDEO_CAPS,        KTCAP_HID_AUDIO_CAPS,  KTCAP_HID_AUDIO_DEVICE_DISABLE,
    KTCAP_HID_TEMPERATURE_FAN,   KTCAP_HID_CURRENT_FPS, KTCAP_HID_USB_MAX_SPEED,
    KTCAP_HID_STATUS_IMAGE_MODE, KTCAP_HID_DEVICE_NAME, KTCAP_HID_NOTIFY_STATUS,
    KTCAP_HID_FLASH_DATA,        KTCAP_HID_FLASH_BUSY,  KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL,
};
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    QuietDeviceLayer();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    static Rig s_rig;
    if (nSize < 1)
        return 0;
    const int nDevice = pData[0] & 1;
    const int nNode = (pData[0] >> 1) & 7;
    // The first byte chooses the device and node; the rest is the reply.
    constexpr size_t kChoiceBytes = 1;
    const std::vector<uint8_t> reply(pData + kChoiceBytes, pData + nSize);
    SimFramegateDevice& sim = *s_rig.pSim[nDevice];
    FramegateDevice& device = *s_rig.entries[nDevice].pDevice;
    for (uint8_t u8Id : kReadIds)
        sim.SetReplyOverride(u8Id, reply);

    uint8_t abyCaps[KTCAP_LEN_VIDEO_CAPS] = {};
    Check(device.GetVideoCaps(abyCaps));
    uint32_t u32Nodes = 0;
    Check(device.GetAudioNodeCaps(&u32Nodes));
    uint8_t abyMasks[KTCAP_LEN_AUDIO_DEVICE_DISABLE] = {};
    Check(device.GetAudioDeviceDisabled(abyMasks));
    int16_t s16Temperature = 0;
    uint16_t u16Fan = 0;
    int nFps = 0;
    Check(device.GetCoreTemperature(&s16Temperature) && device.GetFanSpeed(&u16Fan) &&
          device.GetCurrentFps(&nFps));

    // The offered speeds never overrun the caller's buffer, whatever the count.
    char chCurrent = 0;
    uint8_t abyModes[KTCAP_LEN_USB_MAX_SPEED + 8];
    std::memset(abyModes, 0xA5, sizeof(abyModes));
    int nCount = static_cast<int>(KTCAP_LEN_USB_MAX_SPEED - 1);
    if (device.GetUSBMaxSpeedMenu(&chCurrent, abyModes, &nCount))
        Check(nCount >= 0 && nCount <= static_cast<int>(KTCAP_LEN_USB_MAX_SPEED - 1));
    for (size_t i = KTCAP_LEN_USB_MAX_SPEED - 1; i < sizeof(abyModes); ++i)
        Check(abyModes[i] == 0xA5);
    int nSmall = 1;
    uint8_t abyOne[1] = {};
    // Any answer is fine here; only the buffer's bound matters.
    DisplayOnly(device.GetUSBMaxSpeedMenu(nullptr, abyOne, &nSmall));

    uint32_t u32Image = 0;
    Check(device.GetStatusImageMode(&u32Image) && u32Image <= 0xFF);

    // The name field yields at most 30 characters and never a zero byte.
    int nMode = -1;
    std::string strName;
    Check(device.GetDeviceNameMode(&nMode, &strName));
    Check(strName.size() <= KTCAP_DEVICE_NAME_MAX_CHARS && strName.find('\0') == std::string::npos);
    Check(nMode >= 0 && nMode <= 0xFF);

    // A frame-interval list with any count stays within its report.
    uint8_t abyIntervals[KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL + 4];
    std::memset(abyIntervals, 0x5A, sizeof(abyIntervals));
    Check(device.GetData(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, abyIntervals,
                         KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL));
    FixFrameIntervals(abyIntervals);
    for (size_t i = KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL; i < sizeof(abyIntervals); ++i)
        Check(abyIntervals[i] == 0x5A);

    // Flash reads take 64 bytes of each data reply, however long the header read.
    uint8_t abyHeader[157];
    Check(ReadFlash(device, s_rig.entries[nDevice].flashInfo.u32HeaderAddress, abyHeader, sizeof(abyHeader)));

    // A volume record with any channel count, written back the way this device takes it.
    uint8_t abyRecord[KTCAP_LEN_AUDIO_VOLUME] = {};
    if (!reply.empty())
        std::memcpy(abyRecord, reply.data(), std::min(reply.size(), sizeof(abyRecord)));
    // Refused or taken, the call must only stay inside its buffers.
    [[maybe_unused]] const bool bTaken = device.SetAudioVolume(nNode, abyRecord);

    for (uint8_t u8Id : kReadIds)
        sim.ClearReplyOverride(u8Id);
    sim.ClearTranscript();
    return 0;
}
