/*
 * Keeps a list of hidraw interfaces from udev and opens them by node. EnumerateCounted answers
 * from the kept list unless NeedsScan or the gone-device flag asks for a new walk, which Scan
 * makes, with FillRecord turning nodes into records. Open tries the same list through FindCurrent
 * and asks udev itself only when that list is out of date or lacks the path. Handles share
 * m_pDeviceGone with the backend, so a transfer that finds its device lost makes the next
 * Enumerate walk again. m_listLock guards the list and its bookkeeping, while m_listenerLock
 * separately guards the listener called from the monitor's thread.
 */
#include "platform/hidrawbackend.h"

#include "platform/hidrawhandle.h"
#include "platform/hidrawmonitor.h"

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <libudev.h>
#include <unistd.h>

namespace
{
// Overloads by pointer type let one deleter serve the three udev handles. Parents returned by
// libudev are borrowed and must not be put into these pointers, or they would be released twice.
struct UdevDeleter
{
    void operator()(udev* p) const { udev_unref(p); }
    void operator()(udev_enumerate* p) const { udev_enumerate_unref(p); }
    void operator()(udev_device* p) const { udev_device_unref(p); }
};
using UdevPtr = std::unique_ptr<udev, UdevDeleter>;
using UdevEnumeratePtr = std::unique_ptr<udev_enumerate, UdevDeleter>;
using UdevDevicePtr = std::unique_ptr<udev_device, UdevDeleter>;

// Sysfs strings are short; anything longer is cut rather than trusted.
constexpr size_t KT_MAX_SYSFS_TEXT = 4096;

// Copies at once, because libudev's strings live only as long as the device object that gave them.
// Null becomes an empty string, so a missing attribute needs no test at the call.
std::string BoundedText(const char* psz, size_t cchMax = KT_MAX_SYSFS_TEXT)
{
    if (psz == nullptr)
        return std::string();
    return std::string(psz, ::strnlen(psz, cchMax));
}

// Takes up to eight digits, so the sum fits 32 bits, but the value must fit 16: "0000ABCD" gives
// 0xABCD, "00012345" is refused. Empty text and any other character fail too, and value is then
// left as it was.
bool ParseHex16(const char* psz, const char* pszEnd, uint16_t& value)
{
    if (psz == pszEnd || pszEnd - psz > 8)
        return false;
    unsigned long ul = 0;
    for (const char* p = psz; p != pszEnd; ++p)
    {
        const char c = *p;
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        ul = ul * 16 + digit;
    }
    if (ul > 0xFFFF)
        return false;
    value = static_cast<uint16_t>(ul);
    return true;
}

// The USB interface or device (by devtype) above a node, or null: Bluetooth
// and I2C HID have none. The parent belongs to child, as libudev hands it out.
udev_device* UsbParent(udev_device* child, const char* pszDevType)
{
    return udev_device_get_parent_with_subsystem_devtype(child, "usb", pszDevType);
}

std::string UsbSerial(udev_device* usbDevice)
{
    if (usbDevice == nullptr)
        return std::string();
    return BoundedText(udev_device_get_sysattr_value(usbDevice, "serial"), HidrawHandle::KT_MAX_SERIAL);
}

// Fills one record from a hidraw node; false when the node has no hid parent
// with readable ids.
bool FillRecord(udev_device* hidraw, HidDeviceInfo& info)
{
    udev_device* hid = udev_device_get_parent_with_subsystem_devtype(hidraw, "hid", nullptr);
    if (hid == nullptr)
        return false;
    const char* pszDevNode = udev_device_get_devnode(hidraw);
    const char* pszHidPath = udev_device_get_syspath(hid);
    if (pszDevNode == nullptr || pszHidPath == nullptr)
        return false;
    if (!HidrawBackend::ParseHidId(udev_device_get_property_value(hid, "HID_ID"), info.vendorId,
                                   info.productId))
        return false;

    info.devicePath = BoundedText(pszHidPath);
    info.deviceNode = BoundedText(pszDevNode);
    info.instanceId = BoundedText(udev_device_get_syspath(hidraw));

    // -1 stays when there is no USB interface or its number cannot be read; "0a" becomes 10.
    info.interfaceNumber = -1;
    if (udev_device* usbInterface = UsbParent(hid, "usb_interface"))
    {
        uint16_t u16Number = 0;
        const std::string strNumber =
            BoundedText(udev_device_get_sysattr_value(usbInterface, "bInterfaceNumber"), 8);
        if (ParseHex16(strNumber.data(), strNumber.data() + strNumber.size(), u16Number) && u16Number <= 0xFF)
            info.interfaceNumber = u16Number;
    }

    udev_device* usbDevice = UsbParent(hid, "usb_device");
    info.parentInstanceId = usbDevice ? BoundedText(udev_device_get_syspath(usbDevice)) : std::string();
    info.serial = UsbSerial(usbDevice);
    if (info.serial.empty())
        info.serial =
            BoundedText(udev_device_get_property_value(hid, "HID_UNIQ"), HidrawHandle::KT_MAX_SERIAL);
    return true;
}
} // namespace

// Compares position by position, so the same interfaces in another order count as a change. The
// USB serial is compared separately because info.serial may have come from HID_UNIQ.
bool HidrawBackend::SameInfos(const std::vector<Interface>& a, const std::vector<Interface>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].info != b[i].info || a[i].strUsbSerial != b[i].strUsbSerial)
            return false;
    return true;
}

// For "0003:00001234:0000ABCD" the colons are at 4 and 13, so the vendor is 0x1234 and the product
// 0xABCD; the bus part is skipped unread. Both ids are set together or not at all. A third colon
// lands in the product part and makes it fail.
bool HidrawBackend::ParseHidId(const char* pszHidId, uint16_t& vendorId, uint16_t& productId)
{
    if (pszHidId == nullptr)
        return false;
    const std::string strId = BoundedText(pszHidId, 64);
    const size_t nFirst = strId.find(':');
    const size_t nSecond = nFirst == std::string::npos ? std::string::npos : strId.find(':', nFirst + 1);
    if (nSecond == std::string::npos)
        return false;
    const char* pszBase = strId.data();
    uint16_t u16Vendor = 0;
    uint16_t u16Product = 0;
    if (!ParseHex16(pszBase + nFirst + 1, pszBase + nSecond, u16Vendor) ||
        !ParseHex16(pszBase + nSecond + 1, pszBase + strId.size(), u16Product))
        return false;
    vendorId = u16Vendor;
    productId = u16Product;
    return true;
}

HidrawBackend::HidrawBackend(std::chrono::milliseconds safetyInterval)
    : m_safetyInterval(safetyInterval), m_pMonitor(std::make_unique<HidrawMonitor>([this] { OnChange(); }))
{
}

HidrawBackend::~HidrawBackend()
{
    m_pMonitor.reset(); // its thread calls OnChange
}

bool HidrawBackend::IsWatching() const
{
    return m_pMonitor->IsWatching();
}

void HidrawBackend::SetChangeListener(std::function<void()> listener)
{
    // Waits for a listener that is running, because OnChange calls it under this lock. A listener
    // must not call SetChangeListener itself, or it would wait for itself.
    std::lock_guard<std::mutex> guard(m_listenerLock);
    m_listener = std::move(listener);
}

void HidrawBackend::OnChange()
{
    std::lock_guard<std::mutex> guard(m_listenerLock);
    if (m_listener)
        m_listener();
}

bool HidrawBackend::HeardOfChange(uint64_t nEvents) const
{
    // However many events wait unread, one waiting is enough to walk again.
    return nEvents != m_nEventsAtScan || m_pMonitor->EventWaiting();
}

// One reason is enough: no good list yet, a check walk still owed, no monitor to rely on, news
// from udev, or a list too old. The caller holds m_listLock and tests m_pDeviceGone itself.
bool HidrawBackend::NeedsScan(std::chrono::steady_clock::time_point now, bool bHeard) const
{
    return !m_bHaveList || m_bSettle || !m_pMonitor->IsWatching() || bHeard ||
           now - m_lastScan >= m_safetyInterval;
}

bool HidrawBackend::Enumerate(std::vector<HidDeviceInfo>& out)
{
    std::optional<uint64_t> changeCount;
    return EnumerateCounted(out, changeCount);
}

bool HidrawBackend::EnumerateCounted(std::vector<HidDeviceInfo>& out, std::optional<uint64_t>& changeCount)
{
    changeCount.reset();
    std::lock_guard<std::mutex> guard(m_listLock);
    const auto now = std::chrono::steady_clock::now();
    // Taken before the walk: whatever happens during it is seen next time.
    const bool bDeviceGone = m_pDeviceGone->exchange(false);
    const uint64_t nEvents = m_pMonitor->EventCount();
    const bool bHeard = HeardOfChange(nEvents);
    // Say the event count goes from 4 to 5 while a list is held. This call walks and sets
    // m_bSettle; the next walks again although the count is still 5, which clears it. If nothing
    // else happens, later calls answer from the list until the interval runs out.
    if (bDeviceGone || NeedsScan(now, bHeard))
    {
        std::vector<Interface> interfaces;
        if (!Scan(interfaces))
        {
            // The gone-device flag is already cleared by now, so dropping the list is what makes
            // the next call walk again. It also keeps FindCurrent from using the old entries.
            m_bHaveList = false;
            out.clear();
            return false;
        }
        // udev may tell of a removal while the node still shows; the walk
        // after an event is checked by one more.
        m_bSettle = m_bHaveList && bHeard;
        // An event may also change a node in place (its access, for one), and
        // a safety walk may find what udev did not tell.
        if (!m_bHaveList || bDeviceGone || bHeard || !SameInfos(m_interfaces, interfaces))
            ++m_nChanges;
        m_interfaces.swap(interfaces);
        m_bHaveList = true;
        m_lastScan = now;
        m_nEventsAtScan = nEvents;
        m_nScans.fetch_add(1);
    }
    // Element by element, so strings that are already there keep their storage.
    out.resize(m_interfaces.size());
    for (size_t i = 0; i < m_interfaces.size(); ++i)
        out[i] = m_interfaces[i].info;
    if (m_pMonitor->IsWatching())
        changeCount = m_nChanges;
    return true;
}

bool HidrawBackend::Scan(std::vector<Interface>& out)
{
    out.clear();
    UdevPtr context(udev_new());
    if (!context)
        return false;
    UdevEnumeratePtr enumerate(udev_enumerate_new(context.get()));
    if (!enumerate)
        return false;
    if (udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return false;

    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        // A node that vanishes between the scan and this look is skipped.
        UdevDevicePtr hidraw(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (!hidraw)
            continue;
        Interface item;
        if (FillRecord(hidraw.get(), item.info))
        {
            // Read apart from info.serial, which may hold HID_UNIQ instead. The parents belong to
            // hidraw, and the text is copied before hidraw is released at the end of this round.
            item.strUsbSerial = UsbSerial(UsbParent(
                udev_device_get_parent_with_subsystem_devtype(hidraw.get(), "hid", nullptr), "usb_device"));
            out.push_back(std::move(item));
        }
    }
    return true;
}

std::shared_ptr<IHidHandle> HidrawBackend::Open(const std::string& devicePath, HidError* error)
{
    auto fail = [error](HidError err)
    {
        if (error)
            *error = err;
        return std::shared_ptr<IHidHandle>();
    };

    // An interface of the last walk, while nothing has changed since, opens by
    // its node without asking udev again.
    std::string strNode;
    std::string strUsbSerial;
    // FindCurrent releases m_listLock before the node is opened, so a slow open does not hold up
    // Enumerate. When it returns false, strNode is still empty, which the test after the search
    // below relies on.
    if (FindCurrent(devicePath, strNode, strUsbSerial))
        return OpenNode(strNode, std::move(strUsbSerial), error);

    UdevPtr context(udev_new());
    if (!context)
        return fail(HidError::Other);
    // The path names one plug-in of the interface; when it is gone, so is the device.
    UdevDevicePtr hid(udev_device_new_from_syspath(context.get(), devicePath.c_str()));
    if (!hid)
        return fail(HidError::DeviceLost);
    // The path comes from the caller, so it is checked to name a hid device; a hidraw node's own
    // path, for one, gives Other here.
    const char* pszSubsystem = udev_device_get_subsystem(hid.get());
    if (pszSubsystem == nullptr || std::strcmp(pszSubsystem, "hid") != 0)
        return fail(HidError::Other);

    UdevEnumeratePtr enumerate(udev_enumerate_new(context.get()));
    if (!enumerate || udev_enumerate_add_match_parent(enumerate.get(), hid.get()) < 0 ||
        udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw") < 0 ||
        udev_enumerate_scan_devices(enumerate.get()) < 0)
        return fail(HidError::Other);

    udev_list_entry* entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        UdevDevicePtr hidraw(udev_device_new_from_syspath(context.get(), udev_list_entry_get_name(entry)));
        if (hidraw && udev_device_get_devnode(hidraw.get()) != nullptr)
        {
            strNode = BoundedText(udev_device_get_devnode(hidraw.get()));
            break;
        }
    }
    // The hid device is present but has no node to open, which is reported as lost just like a
    // missing path.
    if (strNode.empty())
        return fail(HidError::DeviceLost);
    return OpenNode(strNode, UsbSerial(UsbParent(hid.get(), "usb_device")), error);
}

bool HidrawBackend::FindCurrent(const std::string& devicePath, std::string& strNode,
                                std::string& strUsbSerial)
{
    std::lock_guard<std::mutex> guard(m_listLock);
    // load leaves the flag set, unlike the exchange in EnumerateCounted, so the walk it asks for
    // is still made there. Open thus never refreshes the list; it only declines to use it.
    if (m_pDeviceGone->load() ||
        NeedsScan(std::chrono::steady_clock::now(), HeardOfChange(m_pMonitor->EventCount())))
        return false;
    for (const Interface& item : m_interfaces)
        if (item.info.devicePath == devicePath)
        {
            strNode = item.info.deviceNode;
            strUsbSerial = item.strUsbSerial;
            return true;
        }
    return false;
}

std::shared_ptr<IHidHandle> HidrawBackend::OpenNode(const std::string& strNode, std::string strUsbSerial,
                                                    HidError* error)
{
    const int fd = ::open(strNode.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
    {
        if (error)
            *error = HidrawHandle::OpenErrorFromErrno(errno);
        return nullptr;
    }
    // The handle takes over the descriptor and shares m_pDeviceGone, which lives on through the
    // shared pointer even when the backend goes before its handles.
    auto handle = std::make_shared<HidrawHandle>(fd, std::move(strUsbSerial), m_pDeviceGone);
    if (error)
        *error = HidError::None;
    return handle;
}
