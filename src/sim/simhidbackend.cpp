/*
 * Keeps simulated devices in slots and lists them as HID devices that can be opened by path. Each
 * stay on the bus is a plug object with its own path and the boot count it began with; Open hands
 * that object to the handle, so clearing its flag cuts the handle off. Enumeration, Open and
 * CurrentPath first bring a slot in line with its device, which may have rebooted by itself. One
 * mutex guards the slots and counters, and the methods ending in Locked expect it held. Device
 * calls are made under it, so a device must not call back into the backend.
 */
#include "sim/simhidbackend.h"

#include "sim/simhidhandle.h"

#include <sstream>

// All devices of one backend run on the same clock; a null clock gets a fresh one.
SimHidBackend::SimHidBackend(std::shared_ptr<SimClock> clock)
    : m_pClock(clock ? std::move(clock) : std::make_shared<SimClock>())
{
}

SimHidBackend::~SimHidBackend()
{
    // Handles still held elsewhere keep their devices but see them unplugged.
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Slot& s : m_slots)
        if (s.pPlug)
            s.pPlug->bPlugged = false;
}

namespace
{
std::string Trim(const std::string& s)
{
    // Strips spaces and tabs only: for "  a b\t", b is 2 and e is 4, so three characters from
    // index 2 remain, "a b".
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}
} // namespace

// Returns null, with the text in error if given, when any name is unknown. "1" stands for the
// OnePerProduct list; otherwise "a,,b " gives the two names a and b, and a repeated name gives a
// further device. An empty value gives a backend without devices.
std::unique_ptr<SimHidBackend> SimHidBackend::FromSimulateValue(const std::string& value, std::string* error,
                                                                std::shared_ptr<SimClock> clock)
{
    std::vector<std::string> names;
    if (Trim(value) == "1")
    {
        names = SimModel::OnePerProduct();
    }
    else
    {
        std::stringstream ss(value);
        std::string item;
        while (std::getline(ss, item, ','))
        {
            item = Trim(item);
            if (!item.empty())
                names.push_back(item);
        }
    }
    // All names are resolved before the backend exists, so one bad name leaves nothing half built.
    std::vector<SimModel> models;
    for (const std::string& n : names)
    {
        SimModel m;
        if (!SimModel::FromName(n, m))
        {
            if (error)
                *error = "unknown simulated model \"" + n + "\"";
            return nullptr;
        }
        models.push_back(m);
    }
    std::unique_ptr<SimHidBackend> backend(new SimHidBackend(std::move(clock)));
    // A resident program talks to its devices for hours; their transcripts stay bounded.
    backend->SetTranscriptLimit(kResidentTranscriptFrames);
    for (const SimModel& m : models)
        backend->AddDevice(m);
    return backend;
}

std::shared_ptr<SimFramegateDevice> SimHidBackend::AddDevice(const SimModel& model, const std::string& serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::string sn = serial;
    if (sn.empty())
    {
        // Serials stay within the 15 characters the identity report keeps.
        std::string base = model.strName.substr(0, model.strName.find('-'));
        // With m_nNextPort at 3, "ABCDEF-X" gives "SIMABCD-1003", 12 characters. Port numbers are
        // not reused, so generated serials differ even for equal models.
        sn = "SIM" + base.substr(0, 4) + "-" + std::to_string(1000 + m_nNextPort);
    }
    Slot slot;
    slot.pDevice = std::make_shared<SimFramegateDevice>(model, sn, m_pClock);
    // 0 means no limit was set, and the device keeps its own default.
    if (m_nTranscriptLimit != 0)
        slot.pDevice->SetTranscriptLimit(m_nTranscriptLimit);
    slot.pDevice->SetDemoScript(m_bDemoScript);
    // The port must be set before PlugLocked, which builds the listed port and instance ids from
    // it.
    slot.nPort = m_nNextPort++;
    PlugLocked(slot);
    m_slots.push_back(slot);
    return slot.pDevice;
}

void SimHidBackend::SetTranscriptLimit(size_t frames)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nTranscriptLimit = frames;
    for (Slot& s : m_slots)
        s.pDevice->SetTranscriptLimit(frames);
}

void SimHidBackend::SetDemoScript(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bDemoScript = on;
    for (Slot& s : m_slots)
        s.pDevice->SetDemoScript(on);
}

std::shared_ptr<SimFramegateDevice> SimHidBackend::AddDevice(const std::string& modelName,
                                                             const std::string& serial)
{
    SimModel m;
    if (!SimModel::FromName(modelName, m))
        return nullptr;
    return AddDevice(m, serial);
}

// Expects a slot without a live plug: the old one would be replaced without being marked as gone.
// The number after '#' is new for each plug, so a path from an earlier plug cannot match a later
// one.
void SimHidBackend::PlugLocked(Slot& slot)
{
    auto plug = std::make_shared<SimPlug>();
    plug->pDevice = slot.pDevice;
    plug->u32BootCount = slot.pDevice->BootCount();
    plug->strDevicePath = "sim:" + slot.pDevice->Serial() + "#" + std::to_string(m_nNextPlug++);
    plug->u16VendorId = slot.pDevice->Model().u16UsbVendorId;
    plug->u16ProductId = slot.pDevice->Model().u16UsbProductId;
    // InfoLocked reads the path through slot.pPlug, so the plug goes in first.
    slot.pPlug = plug;
    // What Enumerate lists stays the same for the whole plug.
    slot.info = InfoLocked(slot);
    ++m_nChanges;
}

// Follows the device's own comings and goings: a reboot ends the plug, the return
// after it is a new plug.
void SimHidBackend::RefreshLocked(Slot& slot)
{
    SimFramegateDevice& dev = *slot.pDevice;
    // IsPresent comes before BootCount because it moves a due reboot along, which can change the
    // count.
    const bool present = dev.IsPresent();
    const uint32_t boot = dev.BootCount();
    // The boot count catches a reboot that began and ended between two calls: the device is
    // present both times, but the plug says 1 and the device 2. The old plug then ends here and a
    // new one starts below.
    if (slot.pPlug && (!slot.pPlug->bPlugged || !present || boot != slot.pPlug->u32BootCount))
    {
        slot.pPlug->bPlugged = false;
        slot.pPlug.reset();
        ++m_nChanges;
    }
    if (!slot.pPlug && present)
        PlugLocked(slot);
}

// The pointer goes into m_slots, so it holds only under the lock and until a slot is added or
// removed.
SimHidBackend::Slot* SimHidBackend::FindLocked(const std::string& serial)
{
    for (Slot& s : m_slots)
        if (s.pDevice->Serial() == serial)
            return &s;
    return nullptr;
}

void SimHidBackend::UnplugLocked(Slot& slot)
{
    if (slot.pPlug)
    {
        slot.pPlug->bPlugged = false;
        slot.pPlug.reset();
        ++m_nChanges;
    }
    // Also done without a plug, as a device inside a reboot has none but must still lose power.
    slot.pDevice->PowerDown();
}

bool SimHidBackend::Unplug(const std::string& serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot* s = FindLocked(serial);
    if (!s)
        return false;
    UnplugLocked(*s);
    return true;
}

bool SimHidBackend::Replug(const std::string& serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot* s = FindLocked(serial);
    if (!s)
        return false;
    UnplugLocked(*s);
    // Power comes back before the new plug is made, so that the plug records the new boot count.
    // With the old count, the next RefreshLocked would end the plug at once.
    s->pDevice->PowerUp();
    PlugLocked(*s);
    return true;
}

bool SimHidBackend::Remove(const std::string& serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_slots.begin(); it != m_slots.end(); ++it)
    {
        if (it->pDevice->Serial() == serial)
        {
            // The slot's reference to the plug goes with the erase, so the plug is marked first
            // for handles that still share it.
            if (it->pPlug)
                it->pPlug->bPlugged = false;
            it->pDevice->PowerDown();
            m_slots.erase(it);
            ++m_nChanges;
            return true;
        }
    }
    return false;
}

std::vector<std::shared_ptr<SimFramegateDevice>> SimHidBackend::Devices() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<SimFramegateDevice>> out;
    for (const Slot& s : m_slots)
        out.push_back(s.pDevice);
    return out;
}

std::shared_ptr<SimFramegateDevice> SimHidBackend::Device(const std::string& serial) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Slot& s : m_slots)
        if (s.pDevice->Serial() == serial)
            return s.pDevice;
    return nullptr;
}

// Empty for an unknown serial and for a device that is not present now. The refresh may itself
// start a new plug and so return a new path.
std::string SimHidBackend::CurrentPath(const std::string& serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot* s = FindLocked(serial);
    if (!s)
        return std::string();
    RefreshLocked(*s);
    return s->pPlug ? s->pPlug->strDevicePath : std::string();
}

void SimHidBackend::SetEnumerateFails(bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bEnumerateFails = fails;
}

bool SimHidBackend::SetAccessDenied(const std::string& serial, bool denied)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot* s = FindLocked(serial);
    if (!s)
        return false;
    // Setting the same value again does not count as a change. The plug and its path stay; the
    // flag is checked when opening.
    if (s->bAccessDenied != denied)
        ++m_nChanges; // as udev's change event after a rule gave the node to the user
    s->bAccessDenied = denied;
    return true;
}

// Needs a plugged slot. For port 3, plug 7 and interface 0 the instance id is
// "sim/usb1/1-3/1-3:1.0/hid7"; after a replug the parent id stays and the 7 changes.
HidDeviceInfo SimHidBackend::InfoLocked(const Slot& slot) const
{
    const SimPlug& p = *slot.pPlug;
    const int iface = slot.pDevice->Model().nInterfaceNumber;
    const std::string port = "1-" + std::to_string(slot.nPort);
    // Searches from the end, since the serial in the path may itself contain '#'.
    const std::string plugNo = p.strDevicePath.substr(p.strDevicePath.rfind('#') + 1);
    HidDeviceInfo info;
    info.devicePath = p.strDevicePath;
    info.deviceNode = "/dev/sim-hidraw" + plugNo;
    info.serial = slot.pDevice->Serial();
    info.parentInstanceId = "sim/usb1/" + port;
    info.instanceId = info.parentInstanceId + "/" + port + ":1." + std::to_string(iface) + "/hid" + plugNo;
    info.vendorId = p.u16VendorId;
    info.productId = p.u16ProductId;
    info.interfaceNumber = iface;
    return info;
}

bool SimHidBackend::Enumerate(std::vector<HidDeviceInfo>& out)
{
    std::optional<uint64_t> changeCount;
    return EnumerateCounted(out, changeCount);
}

// On failure the list is emptied and changeCount has no value. Devices with access denied are
// still listed.
bool SimHidBackend::EnumerateCounted(std::vector<HidDeviceInfo>& out, std::optional<uint64_t>& changeCount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    changeCount.reset();
    if (m_bEnumerateFails)
    {
        out.clear();
        return false;
    }
    // Element by element, so the texts of a caller that asks every pass keep their storage.
    size_t n = 0;
    for (Slot& s : m_slots)
    {
        RefreshLocked(s);
        if (!s.pPlug)
            continue;
        if (n == out.size())
            out.emplace_back();
        out[n++] = s.info;
    }
    // Drops entries left from a longer earlier list, such as the third when two devices remain.
    out.resize(n);
    // Taken after the refreshes, so it includes the changes this pass found and matches the list
    // returned.
    changeCount = m_nChanges;
    return true;
}

std::shared_ptr<IHidHandle> SimHidBackend::Open(const std::string& devicePath, HidError* error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (Slot& s : m_slots)
    {
        if (s.pPlug && s.pPlug->strDevicePath == devicePath)
        {
            // The refresh can end the plug just matched or replace it with one under another path,
            // hence the second comparison.
            RefreshLocked(s);
            if (s.pPlug && s.pPlug->strDevicePath == devicePath)
            {
                if (s.bAccessDenied)
                {
                    if (error)
                        *error = HidError::AccessDenied;
                    return nullptr;
                }
                if (error)
                    *error = HidError::None;
                return std::make_shared<SimHidHandle>(s.pPlug);
            }
            // Paths are unique, so no other slot can match.
            break;
        }
    }
    // A path of an earlier plug, or one never seen: the interface is not there.
    if (error)
        *error = HidError::DeviceLost;
    return nullptr;
}
