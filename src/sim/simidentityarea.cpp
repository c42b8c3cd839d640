#include "sim/simidentityarea.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_wire.h"

SimIdentityArea::SimIdentityArea(SimDeviceState& state) : m_state(state)
{
    const SimModel& model = m_state.model;
    auto& s = m_state.status;
    SimPayload usbInfo = SimZeros(KTCAP_LEN_USB_INFO);
    usbInfo[0] = model.u8UsbInfoVersion;
    s[KTCAP_HID_USB_INFO] = usbInfo;

    SimPayload caps = SimZeros(KTCAP_LEN_VIDEO_CAPS);
    SimPut32(caps, 0, model.u32VideoCapsFlags);
    SimPut16(caps, 4, model.u16MaxInputWidth);
    SimPut16(caps, 6, model.u16MaxInputHeight);
    SimPut16(caps, 8, model.u16MaxCaptureWidth);
    SimPut16(caps, 10, model.u16MaxCaptureHeight);
    s[KTCAP_HID_VIDEO_CAPS] = caps;

    SimPayload audioCaps = SimZeros(KTCAP_LEN_AUDIO_CAPS);
    SimPut32(audioCaps, 0, model.u32AudioNodeMask);
    s[KTCAP_HID_AUDIO_CAPS] = audioCaps;

    SimPayload temp = SimZeros(KTCAP_LEN_TEMPERATURE_FAN);
    SimPut16(temp, 0, uint16_t(model.s16Temperature));
    SimPut16(temp, 2, model.u16FanRpm);
    s[KTCAP_HID_TEMPERATURE_FAN] = temp;

    SimPayload features = SimZeros(KTCAP_LEN_FEATURES);
    SimPut32(features, 0, model.u32Features);
    s[KTCAP_HID_FEATURES] = features;
}

bool SimIdentityArea::Owns(uint8_t id) const
{
    switch (id)
    {
    case KTCAP_HID_CHANNEL_INFO:
    case KTCAP_HID_USB_INFO:
    case KTCAP_HID_VIDEO_CAPS:
    case KTCAP_HID_AUDIO_CAPS:
    case KTCAP_HID_TEMPERATURE_FAN:
    case KTCAP_HID_CURRENT_FPS:
    case KTCAP_HID_FEATURES:
        return true;
    default:
        return false;
    }
}

HidError SimIdentityArea::Get(uint8_t id, SimPayload& reply)
{
    if (id != KTCAP_HID_CHANNEL_INFO)
    {
        reply = m_state.Reply(id);
        return HidError::None;
    }
    const SimModel& model = m_state.model;
    ChannelInfo ci;
    ci.u16FamilyId = model.u16FamilyId;
    ci.u16ProductId = model.u16ProductId;
    ci.chHardwareVersion = model.chHardwareVersion;
    ci.u8FirmwareId = model.u8FirmwareId;
    ci.u32FirmwareVersion = m_state.u32FirmwareVersion;
    ci.strFamilyName = model.strFamilyName;
    ci.strProductName = model.strProductName;
    ci.strFirmwareName = model.strFirmwareName;
    ci.strSerialNumber = m_state.strSerial;
    reply = SimZeros(KTCAP_LEN_CHANNEL_INFO);
    ci.Encode(reply.data(), reply.size());
    return HidError::None;
}

HidError SimIdentityArea::Set(uint8_t, const uint8_t*, size_t)
{
    return HidError::GeneralFailure; // every report here is read-only
}

void SimIdentityArea::OnSignalChanged()
{
    const SimVideoSignal& g = m_state.signal;
    SimPayload fps = SimZeros(KTCAP_LEN_CURRENT_FPS);
    if (g.IsLocked() && g.u32FrameDuration)
        SimPut32(fps, 0, uint32_t(1000000000ULL / g.u32FrameDuration));
    m_state.status[KTCAP_HID_CURRENT_FPS] = fps;
}

void SimIdentityArea::SetFirmwareVersion(uint32_t version)
{
    m_state.u32FirmwareVersion = version;
}

void SimIdentityArea::SetTemperatureFan(int16_t tenthsCelsius, uint16_t rpm)
{
    SimPayload t = SimZeros(KTCAP_LEN_TEMPERATURE_FAN);
    SimPut16(t, 0, uint16_t(tenthsCelsius));
    SimPut16(t, 2, rpm);
    m_state.status[KTCAP_HID_TEMPERATURE_FAN] = t;
}

void SimIdentityArea::SetCurrentFps(int32_t fpsTimes100)
{
    SimPayload f = SimZeros(KTCAP_LEN_CURRENT_FPS);
    SimPut32(f, 0, uint32_t(fpsTimes100));
    m_state.status[KTCAP_HID_CURRENT_FPS] = f;
}
