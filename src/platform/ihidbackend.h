#pragma once
// Lists the HID interfaces present on the computer and opens one of them.
// The real implementation is HidrawBackend; tests and the demo use SimHidBackend.

#include "platform/ihidhandle.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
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

inline bool operator==(const HidDeviceInfo& a, const HidDeviceInfo& b)
{
    return a.devicePath == b.devicePath && a.deviceNode == b.deviceNode && a.serial == b.serial &&
           a.instanceId == b.instanceId && a.parentInstanceId == b.parentInstanceId &&
           a.vendorId == b.vendorId && a.productId == b.productId && a.interfaceNumber == b.interfaceNumber;
}
inline bool operator!=(const HidDeviceInfo& a, const HidDeviceInfo& b)
{
    return !(a == b);
}

class IHidBackend
{
public:
    virtual ~IHidBackend() = default;

    // Fills out with every HID interface present now. False when the list itself
    // could not be had (out is then empty).
    virtual bool Enumerate(std::vector<HidDeviceInfo>& out) = 0;
    // Enumerate, and in changeCount the backend's count of changes as of that
    // very list: it rises whenever the list may show something a look at the
    // interfaces themselves would find different (interfaces came, went or
    // changed, or a transfer through a handle of this backend found its device
    // gone). A caller that looks again and again need not open an interface
    // again while the count stays. Empty for a backend that cannot tell: then
    // every interface must be looked at each time.
    virtual bool EnumerateCounted(std::vector<HidDeviceInfo>& out, std::optional<uint64_t>& changeCount)
    {
        changeCount.reset();
        return Enumerate(out);
    }
    // Opens the interface enumerated under devicePath. Null on failure, with the
    // reason in error when given. The handle stays valid while anyone holds it.
    virtual std::shared_ptr<IHidHandle> Open(const std::string& devicePath, HidError* error = nullptr) = 0;
    // listener is called, on any thread, when the backend hears that interfaces
    // came or went, so a caller that looks at the list now and then can look at
    // once. Null stops the calls; once this returns, no call is under way. A
    // backend that hears of no changes never calls it.
    virtual void SetChangeListener(std::function<void()> listener) { (void)listener; }
};
