/*
 * Fakes USB or platform HID devices for a test by feeding umockdev a sysfs tree and a hidraw node,
 * then answering the ioctls made on that node. A plug-in builds the records, attaches an ioctl
 * handler and sends an "add" uevent; from then on OnIoctl runs on the testbed's worker thread and
 * passes report transfers to the IFrameDevice given at plug-in. Test threads steer the same nodes
 * through failure settings and unplugging, and read back a transcript of the ioctls. The mutex
 * guards the state both sides share, and the sysfs path of the hid device, as returned by the
 * plug-in, is the key for the test-side calls.
 */
#include "tests/support/umockdevhidrig.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <umockdev.h>

// One plugged-in device. It stays in m_nodes after an unplug, so its paths and transcript can
// still be read and an ioctl on a node left open still finds it.
struct UmockdevHidRig::Node
{
    int index = 0;
    RigDeviceSpec spec;
    std::shared_ptr<IFrameDevice> device;
    std::string usbPath;    // sysfs path of the usb_device (empty without one)
    std::string hidPath;    // sysfs path of the hid device
    std::string hidrawPath; // sysfs path of the hidraw node
    std::string devNode;    // /dev/hidrawN
    // Owned reference, released in the rig's destructor; null if umockdev refused the records.
    UMockdevIoctlBase* handler = nullptr;
    bool present = true;
    // failErrno applies while failCount is above zero and only to report transfers; failAllErrno
    // applies to each ioctl until it is set back to 0.
    int failErrno = 0;
    int failCount = 0;
    int failAllErrno = 0;
    std::vector<RigIoctl> transcript;
};

namespace
{
// The errno the backend's ioctl fails with for a device result. A value not listed in the switch
// ends as EINVAL too, so 0 comes back for None alone.
int ErrnoOf(HidError err)
{
    switch (err)
    {
    case HidError::None:
        return 0;
    case HidError::DeviceLost:
        return ENODEV;
    case HidError::GeneralFailure:
        return EPIPE;
    case HidError::AccessDenied:
        return EACCES;
    case HidError::Other:
        break;
    }
    return EINVAL;
}

// Four upper-case digits, so 0x1A2 gives "01A2"; the mask keeps the text within the buffer.
std::string Hex4(unsigned value)
{
    char sz[8];
    std::snprintf(sz, sizeof(sz), "%04X", value & 0xFFFF);
    return sz;
}

std::string Hex8(unsigned value)
{
    char sz[12];
    std::snprintf(sz, sizeof(sz), "%08X", value);
    return sz;
}

std::string Lower(std::string s)
{
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a plain char may hold.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// umockdev copies the argument back to the caller whatever the result, so
// on failures the rig fills it with junk: a backend that let the device
// answer into the caller's frame shows at once.
void Scribble(uint8_t* p, size_t size)
{
    std::memset(p, 0xEE, size);
}
} // namespace

// GLib counts references and takes its locks outside ThreadSanitizer's view,
// so objects umockdev frees on its worker thread look like races to it.
extern "C" const char* __tsan_default_suppressions()
{
    // The ThreadSanitizer runtime finds this function by its exact C name, so neither the name nor
    // the linkage may change.
    return "called_from_lib:libumockdev.so.0\n";
}

UmockdevHidRig::UmockdevHidRig()
{
    // The testbed answers ioctls on a GLib main loop of its own, on its worker
    // thread: the backend's ioctls block the calling thread until then.
    m_pTestbed = umockdev_testbed_new();
    m_bReady = m_pTestbed != nullptr && umockdev_in_mock_environment();
}

UmockdevHidRig::~UmockdevHidRig()
{
    // Unplugged nodes are still in the list, so their handlers are released here as well. A node
    // whose records were refused has no handler to release.
    for (auto& node : m_nodes)
    {
        if (node->handler)
            g_object_unref(node->handler);
        node->handler = nullptr;
    }
    g_object_unref(m_pTestbed);
}

// Returns an empty string if umockdev refuses the records or the handler. The node stays in the
// list even then, and its index is used up.
std::string UmockdevHidRig::Plug(const RigDeviceSpec& spec, std::shared_ptr<IFrameDevice> device)
{
    auto node = std::make_unique<Node>();
    // The counter never goes back, so names stay distinct for the rig's life. Index 0 gives
    // hidraw0, port 1-1 and a hid name ending in ".0001"; index 9 gives hidraw9, port 1-10 and
    // ".000A".
    const int index = m_nNextIndex++;
    node->index = index;
    node->spec = spec;
    node->device = std::move(device);

    const std::string strVid = Hex4(spec.vendorId);
    const std::string strPid = Hex4(spec.productId);
    const std::string strHidName =
        "0003:" + strVid + ":" + strPid + "." + Hex4(static_cast<unsigned>(index + 1));
    const std::string strPort = "1-" + std::to_string(index + 1);
    std::string strRecords;
    std::string strHidDev;
    if (spec.usbParent)
    {
        // The hid device sits below the interface, and the interface below the USB device. For
        // index 0 and interface 2 the path ends in usb1/1-1/1-1:1.2/ followed by the hid name.
        const std::string strUsbDev = "/devices/pci0000:00/0000:00:14.0/usb1/" + strPort;
        char szIface[8];
        // The attribute is two hex digits while the directory name is decimal: interface 10 reads
        // "0a" here but ends in ":1.10" in the path.
        std::snprintf(szIface, sizeof(szIface), "%02x", spec.interfaceNumber & 0xFF);
        const std::string strIfaceDev =
            strUsbDev + "/" + strPort + ":1." + std::to_string(spec.interfaceNumber);
        strHidDev = strIfaceDev + "/" + strHidName;
        node->usbPath = "/sys" + strUsbDev;

        // umockdev records list a device first, then its parents.
        strRecords += "P: " + strHidDev + "/hidraw/hidraw" + std::to_string(index) +
                      "\n"
                      "N: hidraw" +
                      std::to_string(index) +
                      "\n"
                      "E: SUBSYSTEM=hidraw\n"
                      "E: DEVNAME=/dev/hidraw" +
                      std::to_string(index) + "\n\n";
        strRecords += "P: " + strHidDev +
                      "\n"
                      "E: SUBSYSTEM=hid\n"
                      "E: DRIVER=hid-generic\n";
        // The ids are padded to eight digits here, unlike the four in the directory name: 0x1234
        // becomes 00001234.
        if (spec.hidId)
            strRecords += "E: HID_ID=0003:" + Hex8(spec.vendorId) + ":" + Hex8(spec.productId) + "\n";
        strRecords += "E: HID_NAME=Kestrine Framegate\n"
                      "E: HID_UNIQ=" +
                      spec.uniq + "\n\n";
        strRecords += "P: " + strIfaceDev +
                      "\n"
                      "E: SUBSYSTEM=usb\n"
                      "E: DEVTYPE=usb_interface\n"
                      "A: bInterfaceClass=03\n"
                      "A: bInterfaceNumber=" +
                      std::string(szIface) + "\n\n";
        strRecords += "P: " + strUsbDev +
                      "\n"
                      "N: bus/usb/001/" +
                      std::to_string(100 + index) +
                      "\n"
                      "E: SUBSYSTEM=usb\n"
                      "E: DEVTYPE=usb_device\n"
                      "A: idVendor=" +
                      Lower(strVid) +
                      "\n"
                      "A: idProduct=" +
                      Lower(strPid) + "\n";
        // Without a serial the attribute is left out altogether rather than written empty. It has
        // to come before the blank line added next, which ends the record.
        if (!spec.serial.empty())
            strRecords += "A: serial=" + spec.serial + "\n";
        strRecords += "A: busnum=1\nA: devnum=" + std::to_string(100 + index) + "\n\n";
    }
    else
    {
        // usbPath stays empty in this branch, which is how Unplug knows to remove the hid device
        // itself. The bus number 0018 in HID_ID matches the 0x18 that OnIoctl reports for such a
        // device.
        strHidDev = "/devices/platform/i2c-hid-" + std::to_string(index) + "/" + strHidName;
        strRecords += "P: " + strHidDev + "/hidraw/hidraw" + std::to_string(index) +
                      "\n"
                      "N: hidraw" +
                      std::to_string(index) +
                      "\n"
                      "E: SUBSYSTEM=hidraw\n"
                      "E: DEVNAME=/dev/hidraw" +
                      std::to_string(index) + "\n\n";
        strRecords += "P: " + strHidDev +
                      "\n"
                      "E: SUBSYSTEM=hid\n";
        if (spec.hidId)
            strRecords += "E: HID_ID=0018:" + Hex8(spec.vendorId) + ":" + Hex8(spec.productId) + "\n";
        strRecords += "E: HID_UNIQ=" + spec.uniq + "\n\n";
        strRecords += "P: /devices/platform/i2c-hid-" + std::to_string(index) +
                      "\n"
                      "E: SUBSYSTEM=platform\n\n";
    }
    node->hidPath = "/sys" + strHidDev;
    node->hidrawPath = node->hidPath + "/hidraw/hidraw" + std::to_string(index);
    node->devNode = "/dev/hidraw" + std::to_string(index);

    // The raw pointer outlives the move below: the Node stays where it is on the heap when the
    // vector grows, and nodes are not erased while the rig lives.
    Node* pNode = node.get();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_nodes.push_back(std::move(node));
    }
    GError* error = nullptr;
    if (!umockdev_testbed_add_from_string(m_pTestbed, strRecords.c_str(), &error))
    {
        std::fprintf(stderr, "umockdev records refused: %s\n", error ? error->message : "?");
        g_clear_error(&error);
        return std::string();
    }
    pNode->handler = umockdev_ioctl_base_new();
    // The handler keeps a bare pointer to this rig, so the rig must outlive every ioctl made on
    // its nodes.
    g_signal_connect(pNode->handler, "handle-ioctl", G_CALLBACK(&UmockdevHidRig::OnIoctl), this);
    if (!umockdev_testbed_attach_ioctl(m_pTestbed, pNode->devNode.c_str(), pNode->handler, &error))
    {
        std::fprintf(stderr, "umockdev ioctl handler refused: %s\n", error ? error->message : "?");
        g_clear_error(&error);
        return std::string();
    }
    // Sent last, so that a listener which opens the node on this event finds the handler attached
    // and the node in the list.
    umockdev_testbed_uevent(m_pTestbed, pNode->hidrawPath.c_str(), "add");
    return pNode->hidPath;
}

void UmockdevHidRig::Unplug(const std::string& hidPath)
{
    std::string strTop;
    std::string strHidraw;
    {
        // The paths are copied so the lock can be dropped before umockdev is called; OnIoctl needs
        // the same lock on the worker thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        Node* node = FindByHid(hidPath);
        if (node == nullptr)
            return;
        // An open node of an unplugged device answers every ioctl with ENODEV.
        node->present = false;
        strTop = node->usbPath.empty() ? node->hidPath : node->usbPath;
        strHidraw = node->hidrawPath;
    }
    // The event goes out while the sysfs entry still exists. The removal then starts at the USB
    // device if there is one, which takes the interface, hid and hidraw entries below it along.
    umockdev_testbed_uevent(m_pTestbed, strHidraw.c_str(), "remove");
    umockdev_testbed_remove_device(m_pTestbed, strTop.c_str());
}

void UmockdevHidRig::FailNextTransfers(const std::string& hidPath, int nErrno, int count)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Node* node = FindByHid(hidPath))
    {
        // A new call replaces what is left of an earlier count rather than adding to it, and a
        // count of 0 cancels it. An unknown path is ignored.
        node->failErrno = nErrno;
        node->failCount = count;
    }
}

void UmockdevHidRig::FailAll(const std::string& hidPath, int nErrno)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (Node* node = FindByHid(hidPath))
        node->failAllErrno = nErrno;
}

bool UmockdevHidRig::RefuseOpen(const std::string& hidPath)
{
    std::string strNode;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (const Node* node = FindByHid(hidPath))
            strNode = node->devNode;
    }
    if (strNode.empty())
        return false;
    // The node's file lives below the testbed's root directory. It is unlinked first because
    // symlink fails if the name already exists.
    const std::string strPath = std::string(umockdev_testbed_get_root_dir(m_pTestbed)) + strNode;
    ::unlink(strPath.c_str());
    return ::symlink("/sys/kernel/uevent_seqnum", strPath.c_str()) == 0;
}

std::vector<RigIoctl> UmockdevHidRig::Transcript(const std::string& hidPath) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Node* node = FindByHid(hidPath);
    // A copy, so the caller can read it without the lock while more ioctls arrive. An unknown path
    // gives the same empty list as a device that saw no ioctl.
    return node ? node->transcript : std::vector<RigIoctl>();
}

std::string UmockdevHidRig::NodeOf(const std::string& hidPath) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Node* node = FindByHid(hidPath);
    return node ? node->devNode : std::string();
}

std::string UmockdevHidRig::UsbPathOf(const std::string& hidPath) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Node* node = FindByHid(hidPath);
    return node ? node->usbPath : std::string();
}

std::string UmockdevHidRig::HidrawPathOf(const std::string& hidPath) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const Node* node = FindByHid(hidPath);
    return node ? node->hidrawPath : std::string();
}

UmockdevHidRig::Node* UmockdevHidRig::FindByNode(const std::string& devNode)
{
    // A node name is reused after an unplug; the one still present wins.
    Node* found = nullptr;
    for (auto& node : m_nodes)
    {
        if (node->devNode == devNode && (found == nullptr || node->present))
            found = node.get();
    }
    return found;
}

// The caller must hold m_mutex, both for the search and for as long as it uses the node's changing
// fields.
UmockdevHidRig::Node* UmockdevHidRig::FindByHid(const std::string& hidPath)
{
    for (auto& node : m_nodes)
    {
        if (node->hidPath == hidPath)
            return node.get();
    }
    return nullptr;
}

const UmockdevHidRig::Node* UmockdevHidRig::FindByHid(const std::string& hidPath) const
{
    // Casting const away is harmless here, as the search changes nothing and the result becomes
    // const again on return.
    return const_cast<UmockdevHidRig*>(this)->FindByHid(hidPath);
}

// The calling thread is blocked in its ioctl until the client is completed, so each path completes
// it exactly once. TRUE tells umockdev that the request was dealt with, even when the answer is an
// error.
int UmockdevHidRig::OnIoctl(UMockdevIoctlBase* /*handler*/, UMockdevIoctlClient* client, void* pUser)
{
    auto* self = static_cast<UmockdevHidRig*>(pUser);
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    const unsigned type = _IOC_TYPE(request);
    const unsigned nr = _IOC_NR(request);
    const unsigned dir = _IOC_DIR(request);
    // The argument's size is not known to umockdev for these requests: it is
    // taken from the size field of the request code, which for the report
    // ioctls carries the frame length the caller chose.
    const size_t size = _IOC_SIZE(request);
    // A zero size must stop here, since the first argument byte is read below for the transcript.
    if (type != 'H' || size == 0)
    {
        umockdev_ioctl_client_complete(client, -1, ENOTTY);
        return TRUE;
    }
    GError* error = nullptr;
    UMockdevIoctlData* data =
        umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0, size, &error);
    if (data == nullptr)
    {
        g_clear_error(&error);
        umockdev_ioctl_client_complete(client, -1, EFAULT);
        return TRUE;
    }
    uint8_t* p = data->data;
    long result = -1;
    int nErrno = 0;
    {
        // Held while the device answers too, so an IFrameDevice must not call back into rig
        // methods that take this lock: the mutex is not recursive and the thread would hang.
        std::lock_guard<std::mutex> lock(self->m_mutex);
        Node* node = self->FindByNode(umockdev_ioctl_client_get_devnode(client));
        // Recorded before the outcome is chosen, so failed requests and those on an unplugged node
        // show up as well, and before the device can overwrite the caller's first byte.
        if (node != nullptr)
            node->transcript.push_back(RigIoctl{nr, dir, size, p[0]});
        // Only the request number is compared, because the full code changes with the frame
        // length; the 1 is just a length to build a code from. The order below sets precedence:
        // unplugged, then FailAll, then the countdown. With a count of 2, a descriptor size
        // request in between uses nothing up, and the third transfer reaches the device.
        const bool bTransfer = nr == _IOC_NR(HIDIOCGINPUT(1)) || nr == _IOC_NR(HIDIOCSOUTPUT(1));
        if (node == nullptr)
            nErrno = ENODEV;
        else if (!node->present)
            nErrno = ENODEV;
        else if (node->failAllErrno != 0)
            nErrno = node->failAllErrno;
        else if (bTransfer && node->failCount > 0)
        {
            --node->failCount;
            nErrno = node->failErrno;
        }
        else if (request == HIDIOCGRAWINFO)
        {
            struct hidraw_devinfo info;
            std::memset(&info, 0, sizeof(info));
            info.bustype = node->spec.usbParent ? 3 : 0x18;
            // The kernel struct holds signed 16-bit ids: 0x8123 is stored as -32477, and a reader
            // has to cast it back to unsigned.
            info.vendor = static_cast<__s16>(node->spec.vendorId);
            info.product = static_cast<__s16>(node->spec.productId);
            std::memcpy(p, &info, sizeof(info));
            result = 0;
        }
        else if (request == HIDIOCGRDESCSIZE)
        {
            const int nSize = node->spec.descriptorSize;
            std::memcpy(p, &nSize, sizeof(nSize));
            result = 0;
        }
        else if (nr == _IOC_NR(HIDIOCGRAWUNIQ(1)) && dir == _IOC_READ)
        {
            if (node->spec.uniq.empty())
                nErrno = ENOTTY; // a kernel without the request
            else
            {
                // As the kernel: the string and its terminator, cut to the size asked.
                const size_t cb = std::min(size, node->spec.uniq.size() + 1);
                std::memset(p, 0, size);
                std::memcpy(p, node->spec.uniq.data(), std::min(cb, node->spec.uniq.size()));
                result = static_cast<long>(cb);
            }
        }
        else if (nr == _IOC_NR(HIDIOCGINPUT(1)) && dir == (_IOC_READ | _IOC_WRITE))
        {
            const HidError err = node->device->GetInputReport(p, size);
            nErrno = ErrnoOf(err);
            // Success returns the byte count less shortBy: 65 asked with shortBy 1 gives 64. The
            // min stops the unsigned subtraction from wrapping, so a shortBy of 100 gives 0, which
            // still counts as success.
            if (err == HidError::None)
                result = static_cast<long>(size - std::min(size, node->spec.shortBy));
        }
        else if (nr == _IOC_NR(HIDIOCSOUTPUT(1)) && dir == (_IOC_READ | _IOC_WRITE))
        {
            const HidError err = node->device->SetOutputReport(p, size);
            nErrno = ErrnoOf(err);
            if (err == HidError::None)
                result = static_cast<long>(size - std::min(size, node->spec.shortBy));
        }
        else
            nErrno = ENOTTY;
    }
    // A negative result is what marks failure, whichever branch set the errno. The fill must come
    // before the completion that hands the buffer back.
    if (result < 0)
        Scribble(p, size);
    umockdev_ioctl_client_complete(client, result, result < 0 ? nErrno : 0);
    umockdev_ioctl_data_unref(data);
    return TRUE;
}
