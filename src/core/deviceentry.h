#pragma once
// One element of the presenter's device list: the identity, flash geometry and
// firmware layout read once when the device arrived, the enumeration record it
// came from, and the shared open channel.

#include "core/framegatedevice.h"
#include "protocol/kt_report_flash.h"
#include "protocol/kt_wire.h"

#include <cstdint>
#include <memory>
#include <string>

// One present HID interface of the family, as one enumeration pass found it.
struct HidDeviceRecord
{
    static constexpr size_t MAX_TEXT = 259; // characters kept of each text

    std::string strDevicePath;       // identifies the entry together with the serial number
    std::string strSerialNumber;     // the HID serial number string
    std::string strInstanceId;       // instance id of the HID interface
    std::string strParentInstanceId; // instance id of the USB device; finds the audio endpoints
    uint16_t u16UsbProductId = 0;    // from the HID attributes
};

struct DeviceEntry
{
    ChannelInfo channelInfo;
    FlashInfo flashInfo;
    uint16_t u16LayoutId = 0; // 0 when the stored header is not the running firmware's
    HidDeviceRecord record;
    std::shared_ptr<FramegateDevice> pDevice; // copies of the entry share the device
    bool bFirmwareUpdated = false;
};
