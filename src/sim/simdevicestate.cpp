#include "sim/simdevicestate.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_signal_status.h"

SimDeviceState::SimDeviceState(const SimModel& m, const std::string& serial, std::shared_ptr<SimClock> clock)
    : model(m), strSerial(serial), pClock(clock ? std::move(clock) : std::make_shared<SimClock>()),
      u32FirmwareVersion(m.u32FirmwareVersion)
{
}

SimReportMap& SimDeviceState::Copy(SimSettingsCopy copy)
{
    return copy == SimSettingsCopy::Current ? current : copy == SimSettingsCopy::Stored ? stored : factory;
}

const SimReportMap& SimDeviceState::Copy(SimSettingsCopy copy) const
{
    return copy == SimSettingsCopy::Current ? current : copy == SimSettingsCopy::Stored ? stored : factory;
}

SimPayload SimDeviceState::Reply(uint8_t id) const
{
    auto it = current.find(id);
    if (it != current.end())
        return it->second;
    auto st = status.find(id);
    return st != status.end() ? st->second : SimPayload(FindReportSpec(id).length, 0);
}

HidError SimDeviceState::StoreSetting(uint8_t id, const uint8_t* payload, size_t n)
{
    if (!IsSettingId(id))
        return HidError::GeneralFailure;
    current[id] = SimPayload(payload, payload + n);
    return HidError::None;
}

uint32_t SimDeviceState::VideoInputType() const
{
    InputSource source;
    auto it = current.find(KTCAP_HID_VIDEO_INPUT_SOURCE);
    if (it != current.end())
        source.Decode(it->second.data(), it->second.size());
    return source.u32Value >> KTCAP_INPUT_SOURCE_INDEX_BITS;
}

bool SimDeviceState::TakeSignalChanged()
{
    const bool changed = m_bSignalChanged;
    m_bSignalChanged = false;
    return changed;
}
