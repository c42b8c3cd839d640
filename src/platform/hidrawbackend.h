#pragma once
// Lists the HID interfaces of the computer through udev and opens their
// hidraw nodes; the Linux implementation of IHidBackend.

#include "platform/ihidbackend.h"

class HidrawBackend : public IHidBackend
{
public:
    HidrawBackend() = default;
    ~HidrawBackend() override = default;

    // One record per hidraw node whose parent is a hid device. devicePath is
    // the sysfs path of that hid device (new at every plug-in), instanceId
    // the hidraw node's sysfs path, parentInstanceId the USB device's.
    bool Enumerate(std::vector<HidDeviceInfo>& out) override;
    // devicePath as Enumerate gave it. A path that is no longer present
    // fails with DeviceLost.
    std::shared_ptr<IHidHandle> Open(const std::string& devicePath, HidError* error = nullptr) override;

    // Parses the hid device's HID_ID value "bus:vendor:product" (hexadecimal).
    static bool ParseHidId(const char* pszHidId, uint16_t& vendorId, uint16_t& productId);
};
