#pragma once
// One opened hidraw node: the device's attributes, serial string and the
// control-pipe report transfers through the hidraw ioctls.

#include "platform/ihidhandle.h"

#include <atomic>
#include <memory>
#include <string>

class HidrawHandle : public IHidHandle
{
public:
    // Takes ownership of fd (an open hidraw node). strSysSerial is the USB
    // serial attribute found beside the node, used when the kernel gives none.
    // pDeviceGone, when given, is set once a call finds the device gone, so the
    // backend that opened the node knows its list of devices is out of date.
    HidrawHandle(int fd, std::string strSysSerial, std::shared_ptr<std::atomic<bool>> pDeviceGone = nullptr);
    ~HidrawHandle() override;

    HidrawHandle(const HidrawHandle&) = delete;
    HidrawHandle& operator=(const HidrawHandle&) = delete;

    HidError GetAttributes(uint16_t& vendorId, uint16_t& productId) override;
    HidError ProbeReportDescriptor() override;
    HidError GetSerialNumber(std::string& serial) override;
    HidError GetInputReport(uint8_t* frame, size_t length) override;
    HidError SetOutputReport(const uint8_t* frame, size_t length) override;

    // Largest frame one report ioctl can carry: its length travels in the
    // 14-bit size field of the request code.
    static constexpr size_t KT_MAX_FRAME = (1u << 14) - 1;
    // Longest serial string taken from the device or from sysfs.
    static constexpr size_t KT_MAX_SERIAL = 255;

    // The error kind of a failed hidraw call.
    static HidError ErrorFromErrno(int nErrno);
    // The error kind of a node that could not be opened: a node that is gone
    // is a lost device, one the user may not open (no udev rule gave it to
    // the desktop user) is refused access.
    static HidError OpenErrorFromErrno(int nErrno);

private:
    // The error kind of a failed call on this node, noting a gone device.
    HidError Failed(int nErrno);

    const int m_nFd;
    const std::string m_strSysSerial;
    const std::shared_ptr<std::atomic<bool>> m_pDeviceGone;
};
