#pragma once
// Lists the HID interfaces present on the computer and opens one of them.
// The real implementation is HidrawBackend; tests and the demo use SimHidBackend.

#include "platform/ihidhandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct HidDeviceInfo
{
    std::string devicePath;       // identity of this plug-in of the interface; a re-plug gives a new path
    std::string deviceNode;       // the node reports travel through (for example /dev/hidraw3)
    std::string serial;           // USB serial number string
    std::string instanceId;       // instance id of the HID interface
    std::string parentInstanceId; // instance id of the USB device the interface belongs to
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    int interfaceNumber = -1; // USB interface number, -1 when unknown
};

class IHidBackend
{
public:
    virtual ~IHidBackend() = default;

    // Fills out with every HID interface present now. False when the list itself
    // could not be had (out is then empty).
    virtual bool Enumerate(std::vector<HidDeviceInfo>& out) = 0;
    // Opens the interface enumerated under devicePath. Null on failure, with the
    // reason in error when given. The handle stays valid while anyone holds it.
    virtual std::shared_ptr<IHidHandle> Open(const std::string& devicePath, HidError* error = nullptr) = 0;
    // listener is called, on any thread, when the backend hears that interfaces
    // came or went, so a caller that looks at the list now and then can look at
    // once. Null stops the calls; once this returns, no call is under way. A
    // backend that hears of no changes never calls it.
    virtual void SetChangeListener(std::function<void()> listener) { (void)listener; }
};
