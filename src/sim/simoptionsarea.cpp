#include "sim/simoptionsarea.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_wire.h"

#include <algorithm>

SimOptionsArea::SimOptionsArea(SimDeviceState& state) : m_state(state)
{
    const SimModel& model = m_state.model;
    auto& f = m_state.factory;
    SimPayload usb = SimZeros(KTCAP_LEN_USB_MAX_SPEED);
    usb[0] = model.u8UsbSpeedDefault;
    for (size_t i = 0; i < model.usbSpeedModes.size() && i < 7; ++i)
        usb[1 + i] = model.usbSpeedModes[i];
    f[KTCAP_HID_USB_MAX_SPEED] = usb;
    f[KTCAP_HID_STATUS_IMAGE_MODE] = {KTCAP_STATUS_IMAGE_MODE_DEFAULT};
    f[KTCAP_HID_DEVICE_NAME] = SimZeros(KTCAP_LEN_DEVICE_NAME);
}

bool SimOptionsArea::Owns(uint8_t id) const
{
    switch (id)
    {
    case KTCAP_HID_OPTIONS:
    case KTCAP_HID_POST_RECONFIG:
    case KTCAP_HID_NOTIFY_ENABLE:
    case KTCAP_HID_NOTIFY_STATUS:
    case KTCAP_HID_USB_MAX_SPEED:
    case KTCAP_HID_STATUS_IMAGE_MODE:
    case KTCAP_HID_DEVICE_NAME:
        return true;
    default:
        return false;
    }
}

HidError SimOptionsArea::Get(uint8_t id, SimPayload& reply)
{
    switch (id)
    {
    case KTCAP_HID_NOTIFY_STATUS:
        reply = SimZeros(KTCAP_LEN_NOTIFY_STATUS);
        PutLE64(reply.data(), reply.size(), 0, m_state.u64Pending);
        m_state.u64Pending = 0; // a status read takes the pending bits
        return HidError::None;
    case KTCAP_HID_DEVICE_NAME:
        reply = m_state.current[KTCAP_HID_DEVICE_NAME];
        reply.resize(m_state.model.bDeviceNameText ? KTCAP_LEN_DEVICE_NAME : KTCAP_LEN_DEVICE_NAME_MODE, 0);
        return HidError::None;
    default:
        reply = m_state.Reply(id);
        return HidError::None;
    }
}

HidError SimOptionsArea::Set(uint8_t id, const uint8_t* p, size_t n)
{
    switch (id)
    {
    case KTCAP_HID_POST_RECONFIG:
        return SetPostReconfig(p, n);
    case KTCAP_HID_NOTIFY_ENABLE:
    {
        uint32_t low = 0;
        uint32_t high = 0;
        GetLE32(p, n, 1, low);
        GetLE32(p, n, 5, high);
        m_state.u64EnableMask = uint64_t(low) | uint64_t(high) << 32;
        m_state.u64Pending &= m_state.u64EnableMask;
        return HidError::None;
    }
    case KTCAP_HID_OPTIONS:
        return RunOptionsCommand(p[0]);
    case KTCAP_HID_USB_MAX_SPEED:
    {
        const uint8_t mode = p[0];
        const auto& modes = m_state.model.usbSpeedModes;
        if (std::find(modes.begin(), modes.end(), mode) == modes.end())
            return HidError::GeneralFailure;
        m_state.current[id][0] = mode;
        return HidError::None;
    }
    case KTCAP_HID_STATUS_IMAGE_MODE:
        if (p[0] > KTCAP_STATUS_IMAGE_MODE_CUSTOM)
            return HidError::GeneralFailure;
        m_state.current[id] = {p[0]};
        return HidError::None;
    case KTCAP_HID_DEVICE_NAME:
        return SetDeviceName(p, n);
    default:
        return HidError::GeneralFailure;
    }
}

HidError SimOptionsArea::SetPostReconfig(const uint8_t* p, size_t n)
{
    uint16_t delay = 0;
    GetLE16(p, n, 0, delay);
    const uint8_t mode = p[3];
    if (mode == KTCAP_POST_RECONFIG_MODE_REBOOT)
    {
        m_state.bRebootRequested = true;
        m_state.nRebootAtMs = m_state.pClock->NowMs() + delay;
        return HidError::None;
    }
    return mode == KTCAP_POST_RECONFIG_MODE_HPD ? HidError::None : HidError::GeneralFailure;
}

HidError SimOptionsArea::RunOptionsCommand(uint8_t command)
{
    switch (command)
    {
    case KTCAP_OPTIONS_RESET_DEFAULT:
        m_state.current = m_state.factory;
        break;
    case KTCAP_OPTIONS_RELOAD:
        m_state.current = m_state.stored;
        break;
    case KTCAP_OPTIONS_SAVE:
        m_state.stored = m_state.current;
        return HidError::None;
    default:
        return HidError::GeneralFailure;
    }
    m_state.MarkSignalChanged();
    return HidError::None;
}

HidError SimOptionsArea::SetDeviceName(const uint8_t* p, size_t n)
{
    if (p[0] > KTCAP_DEVICE_NAME_CUSTOM)
        return HidError::GeneralFailure;
    SimPayload& name = m_state.current[KTCAP_HID_DEVICE_NAME];
    name.assign(KTCAP_LEN_DEVICE_NAME, 0);
    name[0] = p[0];
    if (n == KTCAP_LEN_DEVICE_NAME)
    {
        // The device keeps at most 30 name characters, always terminated.
        for (size_t i = 1; i <= KTCAP_DEVICE_NAME_MAX_CHARS && p[i] != 0; ++i)
            name[i] = p[i];
    }
    return HidError::None;
}

SimPayload SimOptionsArea::Setting(SimSettingsCopy copy, uint8_t id) const
{
    const SimReportMap& m = m_state.Copy(copy);
    auto it = m.find(id);
    return it == m.end() ? SimPayload() : it->second;
}

void SimOptionsArea::SetSetting(SimSettingsCopy copy, uint8_t id, const SimPayload& payload)
{
    if (!m_state.IsSettingId(id))
        return;
    SimPayload p = payload;
    p.resize(m_state.factory[id].size(), 0);
    m_state.Copy(copy)[id] = p;
    if (copy == SimSettingsCopy::Current)
        m_state.MarkSignalChanged();
}
