/*
 * Answers the option, notification, USB speed, status image and device name reports from the
 * shared SimDeviceState. The constructor puts this area's defaults into the factory map, Get and
 * Set work on the current map, and the options command copies whole maps between factory, current
 * and stored. Those maps also hold settings of other areas, so a reset, reload or save reaches
 * beyond the ids owned here. Notification bits and a requested reboot are plain fields of the same
 * state, outside the three maps.
 */
#include "sim/simoptionsarea.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_options.h"

#include <algorithm>

SimOptionsArea::SimOptionsArea(SimDeviceState& state) : m_state(state)
{
    const SimModel& model = m_state.model;
    auto& f = m_state.factory;
    UsbMaxSpeed usb;
    usb.u8Current = model.u8UsbSpeedDefault;
    // Modes past MODES_LEN are dropped; with fewer modes the remaining slots keep the values a new
    // UsbMaxSpeed has.
    for (size_t i = 0; i < model.usbSpeedModes.size() && i < UsbMaxSpeed::MODES_LEN; ++i)
        usb.ar8Modes[i] = model.usbSpeedModes[i];
    f[KTCAP_HID_USB_MAX_SPEED] = usb.ToBytes();
    f[KTCAP_HID_STATUS_IMAGE_MODE] = StatusImageMode().ToBytes();
    // The device keeps the name in its long form whatever form its product answers.
    f[KTCAP_HID_DEVICE_NAME] = DeviceName().ToBytes();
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
    {
        NotifyStatus status;
        status.u64Pending = m_state.u64Pending;
        reply = status.ToBytes();
        // Cleared only after the reply was built, so each bit is reported once; a second read
        // shows only what was raised in between.
        m_state.u64Pending = 0; // a status read takes the pending bits
        return HidError::None;
    }
    case KTCAP_HID_DEVICE_NAME:
    {
        // Answered in the product's own form.
        DeviceName name;
        const SimPayload& kept = m_state.current[KTCAP_HID_DEVICE_NAME];
        name.Decode(kept.data(), kept.size());
        // The kept copy is in the long form, so the form flag must be replaced after Decode and
        // before encoding.
        name.bNameText = m_state.model.bDeviceNameText;
        reply = name.ToBytes();
        return HidError::None;
    }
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
        NotifyEnable enable;
        if (!enable.Decode(p, n))
            return HidError::GeneralFailure;
        m_state.u64EnableMask = enable.Mask();
        // Bits already pending are dropped when their enable bit goes; enabling them again later
        // does not bring them back.
        m_state.u64Pending &= m_state.u64EnableMask;
        return HidError::None;
    }
    case KTCAP_HID_OPTIONS:
    {
        OptionsCommand command;
        return command.Decode(p, n) ? RunOptionsCommand(command.u8Option) : HidError::GeneralFailure;
    }
    case KTCAP_HID_USB_MAX_SPEED:
        return SetUsbMaxSpeed(p, n);
    case KTCAP_HID_STATUS_IMAGE_MODE:
    {
        StatusImageMode mode;
        // Decode runs first, so the mode is compared only when the payload was readable; a refused
        // write leaves the current setting as it was.
        if (!mode.Decode(p, n) || mode.u8Mode > KTCAP_STATUS_IMAGE_MODE_CUSTOM)
            return HidError::GeneralFailure;
        m_state.current[id] = mode.ToBytes();
        return HidError::None;
    }
    case KTCAP_HID_DEVICE_NAME:
        return SetDeviceName(p, n);
    // The notification status is owned but can only be read, so a write to it ends here.
    default:
        return HidError::GeneralFailure;
    }
}

HidError SimOptionsArea::SetPostReconfig(const uint8_t* p, size_t n)
{
    PostReconfig post;
    if (!post.Decode(p, n))
        return HidError::GeneralFailure;
    if (post.u8Mode == KTCAP_POST_RECONFIG_MODE_REBOOT)
    {
        m_state.bRebootRequested = true;
        // Nothing restarts here, only the due time is noted: at 5000 ms with a delay of 200 the
        // reboot is due at 5200.
        m_state.nRebootAtMs = m_state.pClock->NowMs() + post.u16DelayMs;
        return HidError::None;
    }
    // The HPD mode is accepted without changing any state, and its delay is not used.
    return post.u8Mode == KTCAP_POST_RECONFIG_MODE_HPD ? HidError::None : HidError::GeneralFailure;
}

HidError SimOptionsArea::SetUsbMaxSpeed(const uint8_t* p, size_t n)
{
    // The host writes the mode alone; the device keeps offering the modes it has.
    UsbMaxSpeed request;
    if (!request.Decode(p, n))
        return HidError::GeneralFailure;
    const auto& modes = m_state.model.usbSpeedModes;
    // The request must be one of the model's modes; a model with an empty list refuses every
    // write.
    if (std::find(modes.begin(), modes.end(), request.u8Current) == modes.end())
        return HidError::GeneralFailure;
    SimPayload& kept = m_state.current[KTCAP_HID_USB_MAX_SPEED];
    UsbMaxSpeed speed;
    speed.Decode(kept.data(), kept.size());
    // Only the current mode is taken from the request; the offered modes come from the kept
    // setting and are written back with it.
    speed.u8Current = request.u8Current;
    kept = speed.ToBytes();
    return HidError::None;
}

HidError SimOptionsArea::RunOptionsCommand(uint8_t command)
{
    switch (command)
    {
    case KTCAP_OPTIONS_RESET_DEFAULT:
        // The stored copy is untouched, so a reload after a reset brings the saved settings back
        // unless a save came between.
        m_state.current = m_state.factory;
        break;
    case KTCAP_OPTIONS_RELOAD:
        m_state.current = m_state.stored;
        break;
    case KTCAP_OPTIONS_SAVE:
        m_state.stored = m_state.current;
        // A save leaves the current settings as they are, so it returns before the signal is
        // marked as changed.
        return HidError::None;
    default:
        return HidError::GeneralFailure;
    }
    m_state.MarkSignalChanged();
    return HidError::None;
}

HidError SimOptionsArea::SetDeviceName(const uint8_t* p, size_t n)
{
    // The frame check let only the product's own form through. The device keeps at most
    // 30 name characters, always terminated; the mode form leaves no name.
    DeviceName name;
    if (!name.Decode(p, n) || name.u8Mode > KTCAP_DEVICE_NAME_CUSTOM)
        return HidError::GeneralFailure;
    // Kept in the long form like the factory value; Get turns it into the product's form.
    name.bNameText = true;
    m_state.current[KTCAP_HID_DEVICE_NAME] = name.ToBytes();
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
    // The factory entry sets the length: where it has 32 bytes, a payload of 40 is cut and one of
    // 10 gets 22 zeros.
    p.resize(m_state.factory[id].size(), 0);
    m_state.Copy(copy)[id] = p;
    // Only the current copy is in effect, so edits to the factory or stored copy do not mark the
    // signal.
    if (copy == SimSettingsCopy::Current)
        m_state.MarkSignalChanged();
}
