#pragma once
// A fake sysfs tree and /dev/hidraw nodes under umockdev whose report ioctls
// are answered by a frame-level device, so HidrawBackend runs for real.

#include "platform/ihidhandle.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;
typedef struct _UMockdevIoctlClient UMockdevIoctlClient;

// What the rig asks of the device behind a node: the frame-level entry points.
class IFrameDevice
{
public:
    virtual ~IFrameDevice() = default;
    virtual HidError GetInputReport(uint8_t* frame, size_t length) = 0;
    virtual HidError SetOutputReport(const uint8_t* frame, size_t length) = 0;
};

// One plugged-in USB device with one HID interface.
struct RigDeviceSpec
{
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string serial; // USB serial attribute; empty: none
    std::string uniq;   // what HIDIOCGRAWUNIQ answers; empty: the ioctl is refused
    int interfaceNumber = 0;
    int descriptorSize = 64; // what HIDIOCGRDESCSIZE answers
    bool usbParent = true;   // false: a hid device with no USB above it
    bool hidId = true;       // false: the hid record lacks HID_ID
    size_t shortBy = 0;      // transfers report this many bytes fewer than asked
};

// One ioctl the handler saw.
struct RigIoctl
{
    unsigned nr = 0;       // request number within type 'H'
    unsigned dir = 0;      // _IOC_READ / _IOC_WRITE bits
    size_t size = 0;       // argument size carried in the request code
    uint8_t firstByte = 0; // first argument byte as the caller sent it
};

class UmockdevHidRig
{
public:
    UmockdevHidRig();
    ~UmockdevHidRig();

    UmockdevHidRig(const UmockdevHidRig&) = delete;
    UmockdevHidRig& operator=(const UmockdevHidRig&) = delete;

    // True once the testbed is redirecting /sys and /dev (under umockdev-wrapper).
    bool IsReady() const { return m_bReady; }

    // Plugs a device in and returns the sysfs path of its hid device.
    // Every plug-in gets new sysfs names and a new hidraw node.
    std::string Plug(const RigDeviceSpec& spec, std::shared_ptr<IFrameDevice> device);
    // Removes the device plugged in under hidPath: its sysfs tree and node go,
    // and a remove uevent is sent.
    void Unplug(const std::string& hidPath);
    // The next count transfers of that device fail with errno.
    void FailNextTransfers(const std::string& hidPath, int nErrno, int count);
    // From now on every ioctl on that device's node fails with errno.
    void FailAll(const std::string& hidPath, int nErrno);
    // From now on opening the device's node is refused with EACCES, as for a
    // node no udev rule gave to the user (the node becomes a link to a
    // read-only kernel file, which even root may not open for writing).
    bool RefuseOpen(const std::string& hidPath);

    std::vector<RigIoctl> Transcript(const std::string& hidPath) const;
    std::string NodeOf(const std::string& hidPath) const;
    std::string UsbPathOf(const std::string& hidPath) const;
    std::string HidrawPathOf(const std::string& hidPath) const;

private:
    struct Node;
    static int OnIoctl(UMockdevIoctlBase* handler, UMockdevIoctlClient* client, void* pUser);
    Node* FindByNode(const std::string& node);
    Node* FindByHid(const std::string& hidPath);
    const Node* FindByHid(const std::string& hidPath) const;

    UMockdevTestbed* m_pTestbed = nullptr;
    bool m_bReady = false;
    int m_nNextIndex = 0;

    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Node>> m_nodes;
};
