#pragma once
// The HID layer over a set of simulated Framegate devices: each plug-in of a device is
// a new interface path; unplug, re-plug and the devices' own reboots show in Enumerate.

#include "platform/ihidbackend.h"
#include "sim/simclock.h"
#include "sim/simframegatedevice.h"
#include "sim/simmodel.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SimPlug;

class SimHidBackend : public IHidBackend
{
public:
    // clock: shared by every device the backend makes; null means the steady clock.
    explicit SimHidBackend(std::shared_ptr<SimClock> clock = nullptr);
    ~SimHidBackend() override;

    // Frames each device of a FRAMEGATE_SIMULATE backend keeps in its transcript.
    static constexpr size_t kResidentTranscriptFrames = 4096;

    // A backend with the devices a FRAMEGATE_SIMULATE value names: comma-separated model
    // names ("H4,S2,H3-old"), or "1" for one device of each product, each keeping only its
    // last kResidentTranscriptFrames frames. Null, with the reason in error when given, for
    // an unknown name.
    static std::unique_ptr<SimHidBackend> FromSimulateValue(const std::string& value,
                                                            std::string* error = nullptr,
                                                            std::shared_ptr<SimClock> clock = nullptr);

    // Makes a device of the model and plugs it in. An empty serial gives "SIM<name>-<n>".
    std::shared_ptr<SimFramegateDevice> AddDevice(const SimModel& model,
                                                  const std::string& serial = std::string());
    // The same by model name; null for an unknown name.
    std::shared_ptr<SimFramegateDevice> AddDevice(const std::string& modelName,
                                                  const std::string& serial = std::string());
    // Pulls the device out (it powers down; its handles fail as lost). False for an unknown serial.
    bool Unplug(const std::string& serial);
    // Plugs it in again: it boots from its stored settings as a new instance with a new path.
    bool Replug(const std::string& serial);
    // Unplugs and forgets the device.
    bool Remove(const std::string& serial);

    // The transcript limit of every device, present and added later (by default each
    // keeps every frame).
    void SetTranscriptLimit(size_t frames);
    // The demo script on every device, present and added later (off by default).
    void SetDemoScript(bool on);

    std::vector<std::shared_ptr<SimFramegateDevice>> Devices() const;
    std::shared_ptr<SimFramegateDevice> Device(const std::string& serial) const;
    // The device path of the device's present plug; empty while it is not enumerated.
    std::string CurrentPath(const std::string& serial);
    // Makes Enumerate fail (the list cannot be had) until called with false.
    void SetEnumerateFails(bool fails);
    // While set, the device is listed but opening it is refused with
    // AccessDenied, as for a node no udev rule gave to the desktop user.
    // False for an unknown serial.
    bool SetAccessDenied(const std::string& serial, bool denied);
    std::shared_ptr<SimClock> Clock() const { return m_pClock; }

    bool Enumerate(std::vector<HidDeviceInfo>& out) override;
    // The count rises with every plug, unplug, reboot, removal and change of access.
    bool EnumerateCounted(std::vector<HidDeviceInfo>& out, std::optional<uint64_t>& changeCount) override;
    std::shared_ptr<IHidHandle> Open(const std::string& devicePath, HidError* error = nullptr) override;

private:
    struct Slot
    {
        std::shared_ptr<SimFramegateDevice> pDevice;
        std::shared_ptr<SimPlug> pPlug; // null while not plugged in
        int nPort = 0;                  // stable USB port number of the device
        HidDeviceInfo info;             // what Enumerate lists for the current plug
        bool bAccessDenied = false;     // opening its interface is refused
    };

    void PlugLocked(Slot& slot);
    void RefreshLocked(Slot& slot);
    // The plug ends (its handles answer DeviceLost) and the device loses power.
    void UnplugLocked(Slot& slot);
    HidDeviceInfo InfoLocked(const Slot& slot) const;
    Slot* FindLocked(const std::string& serial);

    std::shared_ptr<SimClock> m_pClock;
    mutable std::mutex m_mutex;
    std::vector<Slot> m_slots;
    int m_nNextPlug = 1;
    int m_nNextPort = 1;
    bool m_bEnumerateFails = false;
    size_t m_nTranscriptLimit = 0; // 0: the devices' own default
    bool m_bDemoScript = false;
    uint64_t m_nChanges = 0; // see EnumerateCounted
};
