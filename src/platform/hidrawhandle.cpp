#include "platform/hidrawhandle.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <linux/hid.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
// Room for one frame: on the stack for the small reports polled all day, on
// the heap for the rare large ones.
class FrameBuffer
{
public:
    explicit FrameBuffer(size_t nLength)
    {
        if (nLength > sizeof(m_abyStack))
            m_heap.resize(nLength);
    }
    uint8_t* Data() { return m_heap.empty() ? m_abyStack : m_heap.data(); }

private:
    uint8_t m_abyStack[512];
    std::vector<uint8_t> m_heap;
};
} // namespace

HidrawHandle::HidrawHandle(int fd, std::string strSysSerial, std::shared_ptr<std::atomic<bool>> pDeviceGone)
    : m_nFd(fd), m_strSysSerial(std::move(strSysSerial)), m_pDeviceGone(std::move(pDeviceGone))
{
}

HidrawHandle::~HidrawHandle()
{
    // Only the last holder gets here, so no other thread can still be inside
    // an ioctl on this descriptor (nor on a new file that reused its number).
    if (m_nFd >= 0)
        ::close(m_nFd);
}

HidError HidrawHandle::ErrorFromErrno(int nErrno)
{
    switch (nErrno)
    {
    case ENODEV:
    case ESHUTDOWN:
        return HidError::DeviceLost;
    case EPIPE:
    case EIO:
    case ETIMEDOUT:
        return HidError::GeneralFailure;
    default:
        return HidError::Other;
    }
}

HidError HidrawHandle::Failed(int nErrno)
{
    const HidError err = ErrorFromErrno(nErrno);
    if (err == HidError::DeviceLost && m_pDeviceGone)
        m_pDeviceGone->store(true);
    return err;
}

HidError HidrawHandle::OpenErrorFromErrno(int nErrno)
{
    switch (nErrno)
    {
    case ENOENT:
    case ENXIO:
        return HidError::DeviceLost;
    case EACCES:
    case EPERM:
        return HidError::AccessDenied;
    default:
        return ErrorFromErrno(nErrno);
    }
}

HidError HidrawHandle::GetAttributes(uint16_t& vendorId, uint16_t& productId)
{
    struct hidraw_devinfo info;
    std::memset(&info, 0, sizeof(info));
    if (::ioctl(m_nFd, HIDIOCGRAWINFO, &info) < 0)
        return Failed(errno);
    // The kernel declares the ids signed; USB ids are unsigned 16-bit values.
    vendorId = static_cast<uint16_t>(info.vendor);
    productId = static_cast<uint16_t>(info.product);
    return HidError::None;
}

HidError HidrawHandle::ProbeReportDescriptor()
{
    int nSize = 0;
    if (::ioctl(m_nFd, HIDIOCGRDESCSIZE, &nSize) < 0)
        return Failed(errno);
    // An interface without a report descriptor cannot carry reports; a size
    // above the kernel's own limit is not a descriptor we can trust.
    if (nSize <= 0 || nSize > HID_MAX_DESCRIPTOR_SIZE)
        return HidError::Other;
    return HidError::None;
}

HidError HidrawHandle::GetSerialNumber(std::string& serial)
{
    char szUniq[KT_MAX_SERIAL + 1];
    std::memset(szUniq, 0, sizeof(szUniq));
    // The size given leaves the last byte zero, so an unterminated answer
    // still ends inside the buffer.
    if (::ioctl(m_nFd, HIDIOCGRAWUNIQ(KT_MAX_SERIAL), szUniq) >= 0)
    {
        const size_t cchUniq = ::strnlen(szUniq, KT_MAX_SERIAL);
        if (cchUniq > 0)
        {
            serial.assign(szUniq, cchUniq);
            return HidError::None;
        }
    }
    else
    {
        const HidError err = Failed(errno);
        // A gone device has no serial number, whatever sysfs still says.
        if (err == HidError::DeviceLost)
            return err;
    }
    // Older kernels lack the ioctl; the USB device's serial attribute holds
    // the same string.
    if (m_strSysSerial.empty())
        return HidError::Other;
    serial = m_strSysSerial;
    return HidError::None;
}

HidError HidrawHandle::GetInputReport(uint8_t* frame, size_t length)
{
    if (frame == nullptr || length == 0 || length > KT_MAX_FRAME)
        return HidError::Other;
    // The device answers into a private buffer, so a failed or short reply
    // never reaches the caller's frame.
    FrameBuffer buffer(length);
    uint8_t* pBuffer = buffer.Data();
    std::memset(pBuffer, 0, length);
    pBuffer[0] = frame[0];
    const int nRead = ::ioctl(m_nFd, HIDIOCGINPUT(length), pBuffer);
    if (nRead < 0)
        return Failed(errno);
    // A reply shorter than the report is not that report.
    if (static_cast<size_t>(nRead) != length)
        return HidError::GeneralFailure;
    std::memcpy(frame, pBuffer, length);
    return HidError::None;
}

HidError HidrawHandle::SetOutputReport(const uint8_t* frame, size_t length)
{
    if (frame == nullptr || length == 0 || length > KT_MAX_FRAME)
        return HidError::Other;
    // The request is declared read-write; the kernel does not write back, but
    // the caller's frame may be read-only, so it travels in a copy.
    FrameBuffer buffer(length);
    uint8_t* pBuffer = buffer.Data();
    std::memcpy(pBuffer, frame, length);
    const int nWritten = ::ioctl(m_nFd, HIDIOCSOUTPUT(length), pBuffer);
    if (nWritten < 0)
        return Failed(errno);
    if (static_cast<size_t>(nWritten) != length)
        return HidError::GeneralFailure;
    return HidError::None;
}
