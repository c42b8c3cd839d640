/*
 * Remembers, by position in the backend's list, what the last look at each HID interface found, so
 * a repeated pass can skip interfaces that did not change. A pass fills the list through Infos(),
 * calls BeginPass, then asks Find for each index and calls Keep where Find gave false.
 */
#include "core/deviceprobecache.h"

void DeviceProbeCache::BeginPass(const std::vector<HidDeviceInfo>& infos,
                                 const std::optional<uint64_t>& changeCount)
{
    // A list whose count did not move lists the same interfaces in the same
    // order, so a finding is kept by position.
    const bool bSame = changeCount && m_changeCount && *changeCount == *m_changeCount;
    m_changeCount = changeCount;
    // The vector only grows: entries past the end of a shorter list keep their storage, and Find
    // hides them by its check against m_infos.
    if (m_probes.size() < infos.size())
        m_probes.resize(infos.size());
    if (!bSame)
        for (Probe& probe : m_probes)
            probe.bStands = false;
}

bool DeviceProbeCache::Find(size_t nIndex, Finding& finding, const HidDeviceRecord*& pRecord) const
{
    if (nIndex >= m_probes.size() || nIndex >= m_infos.size())
        return false;
    const Probe& probe = m_probes[nIndex];
    if (!probe.bStands || probe.info != m_infos[nIndex])
        return false;
    finding = probe.finding;
    pRecord = &probe.record;
    return true;
}

void DeviceProbeCache::Keep(size_t nIndex, const HidDeviceInfo& info, Finding finding,
                            const HidDeviceRecord* pRecord)
{
    if (nIndex >= m_probes.size())
        m_probes.resize(nIndex + 1);
    Probe& probe = m_probes[nIndex];
    probe.bStands = finding != Finding::Failed;
    probe.info = info;
    probe.finding = finding;
    // Without a record the earlier one stays in place, so pRecord from Find means something only
    // for Finding::Record.
    if (pRecord)
        probe.record = *pRecord;
}

void DeviceProbeCache::Forget(const std::string& strDevicePath)
{
    for (Probe& probe : m_probes)
        if (probe.info.devicePath == strDevicePath)
            probe.bStands = false;
}

void DeviceProbeCache::Clear()
{
    m_changeCount.reset();
    for (Probe& probe : m_probes)
        probe.bStands = false;
}
