#pragma once
// Lists the HID interfaces of the computer through udev and opens their
// hidraw nodes; the Linux implementation of IHidBackend. The list is walked
// again only when udev reported a hidraw node coming or going, when a
// transfer found a device gone, or when the last walk is older than the
// safety interval; in between Enumerate answers from the last walk. Its change
// count rises with every udev event, every device found gone and every walk
// that found the list different, so a caller opens an interface again only
// after one of them.

#include "platform/ihidbackend.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

class HidrawMonitor;

class HidrawBackend : public IHidBackend
{
public:
    static constexpr std::chrono::milliseconds KT_SAFETY_INTERVAL{5000};

    explicit HidrawBackend(std::chrono::milliseconds safetyInterval = KT_SAFETY_INTERVAL);
    ~HidrawBackend() override;
    HidrawBackend(const HidrawBackend&) = delete;
    HidrawBackend& operator=(const HidrawBackend&) = delete;

    // One record per hidraw node whose parent is a hid device. devicePath is
    // the sysfs path of that hid device (new at every plug-in), instanceId
    // the hidraw node's sysfs path, parentInstanceId the USB device's.
    bool Enumerate(std::vector<HidDeviceInfo>& out) override;
    // Counted while udev's monitor watches (IsWatching); empty otherwise.
    bool EnumerateCounted(std::vector<HidDeviceInfo>& out, std::optional<uint64_t>& changeCount) override;
    // devicePath as Enumerate gave it. A path that is no longer present
    // fails with DeviceLost.
    std::shared_ptr<IHidHandle> Open(const std::string& devicePath, HidError* error = nullptr) override;
    void SetChangeListener(std::function<void()> listener) override;

    // Walks of udev's device list made so far (not answers from the last walk).
    uint64_t GetScanCount() const { return m_nScans.load(); }
    // False when udev offers no monitor here: then every Enumerate walks.
    bool IsWatching() const;

    // Parses the hid device's HID_ID value "bus:vendor:product" (hexadecimal).
    static bool ParseHidId(const char* pszHidId, uint16_t& vendorId, uint16_t& productId);

private:
    struct Interface
    {
        HidDeviceInfo info;
        std::string strUsbSerial; // the USB device's serial attribute, for the handle
    };
    bool Scan(std::vector<Interface>& out);
    static bool SameInfos(const std::vector<Interface>& a, const std::vector<Interface>& b);
    // The node and USB serial of devicePath from the last walk, while that walk is current.
    bool FindCurrent(const std::string& devicePath, std::string& strNode, std::string& strUsbSerial);
    std::shared_ptr<IHidHandle> OpenNode(const std::string& strNode, std::string strUsbSerial,
                                         HidError* error);
    // Under m_listLock: udev told of a change since the last walk.
    bool HeardOfChange(uint64_t nEvents) const;
    bool NeedsScan(std::chrono::steady_clock::time_point now, bool bHeard) const;
    void OnChange();

    const std::chrono::milliseconds m_safetyInterval;
    // Set by the handles of this backend when a transfer finds its device gone.
    const std::shared_ptr<std::atomic<bool>> m_pDeviceGone = std::make_shared<std::atomic<bool>>(false);

    std::mutex m_listLock; // the last walk and when it was made
    std::vector<Interface> m_interfaces;
    bool m_bHaveList = false;
    bool m_bSettle = false; // the walk after an event is followed by one more
    std::chrono::steady_clock::time_point m_lastScan;
    uint64_t m_nEventsAtScan = 0;
    uint64_t m_nChanges = 0; // see EnumerateCounted
    std::atomic<uint64_t> m_nScans{0};

    std::mutex m_listenerLock;
    std::function<void()> m_listener;

    // Last, so it stops before anything its thread calls into goes.
    std::unique_ptr<HidrawMonitor> m_pMonitor;
};
