#pragma once
// What the last looks at the HID interfaces found, kept by a caller that looks
// again every pass (the device-list thread), so that an interface is opened and
// asked again only after the backend heard of a change, or after a transfer
// found its device gone.

#include "core/deviceentry.h"
#include "platform/ihidbackend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DeviceProbeCache
{
public:
    // What a look at one interface found.
    enum class Finding
    {
        Failed,  // it could not be asked (a transfer failed): ask again next time
        NotOurs, // not a Framegate interface
        Refused, // of the family, but this user may not open it
        Record,  // a Framegate interface: record holds it
    };

    // Starts a pass over the backend's list infos, counted as changeCount.
    // When the count moved since the last pass, or the backend keeps none,
    // nothing found before stands.
    void BeginPass(const std::vector<HidDeviceInfo>& infos, const std::optional<uint64_t>& changeCount);
    // True when a finding from before stands for infos[nIndex] of this pass
    // (same count, same listing, not failed, not forgotten): finding, and for
    // a Record the record, are what was found then.
    bool Find(size_t nIndex, Finding& finding, const HidDeviceRecord*& pRecord) const;
    // What a look at infos[nIndex] found this pass.
    void Keep(size_t nIndex, const HidDeviceInfo& info, Finding finding, const HidDeviceRecord* pRecord);
    // A transfer found the device at strDevicePath gone: its interface is asked again.
    void Forget(const std::string& strDevicePath);
    // Every interface is asked again (the list could not be had).
    void Clear();

    // The backend's list, kept here so its storage lasts from pass to pass.
    std::vector<HidDeviceInfo>& Infos() { return m_infos; }

private:
    struct Probe
    {
        bool bStands = false;
        HidDeviceInfo info;
        Finding finding = Finding::Failed;
        HidDeviceRecord record;
    };

    std::vector<HidDeviceInfo> m_infos;
    std::vector<Probe> m_probes; // by position in the backend's list
    std::optional<uint64_t> m_changeCount;
};
