/*
 * Answers the read-only reports that tell what the device is and how it runs. The constructor
 * encodes the model's fixed facts into the shared state's status table, and the setters and
 * OnSignalChanged overwrite the changing readings there. Get hands these out through the state's
 * Reply, except channel information, which it builds anew at each read.
 */
#include "sim/simidentityarea.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_identity.h"
#include "protocol/kt_signal_status.h"
#include "protocol/kt_wire.h"

// The current frame rate is the one stored report not written here: its first value comes from
// SetCurrentFps, called directly or through OnSignalChanged.
SimIdentityArea::SimIdentityArea(SimDeviceState& state) : m_state(state)
{
    const SimModel& model = m_state.model;
    auto& s = m_state.status;
    UsbInfo usb;
    usb.u8Version = model.u8UsbInfoVersion;
    s[KTCAP_HID_USB_INFO] = usb.ToBytes();

    VideoCaps caps;
    caps.u32Flags = model.u32VideoCapsFlags;
    caps.u16MaxInputWidth = model.u16MaxInputWidth;
    caps.u16MaxInputHeight = model.u16MaxInputHeight;
    caps.u16MaxCaptureWidth = model.u16MaxCaptureWidth;
    caps.u16MaxCaptureHeight = model.u16MaxCaptureHeight;
    s[KTCAP_HID_VIDEO_CAPS] = caps.ToBytes();

    AudioCaps audio;
    audio.u32NodeMask = model.u32AudioNodeMask;
    s[KTCAP_HID_AUDIO_CAPS] = audio.ToBytes();

    SetTemperatureFan(model.s16Temperature, model.u16FanRpm);

    FeatureBits features;
    features.u32Features = model.u32Features;
    s[KTCAP_HID_FEATURES] = features.ToBytes();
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
    // Channel information is not kept in status, so a version given to SetFirmwareVersion shows at
    // the next read with nothing to re-encode.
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
    // Encode writes into memory the caller supplies, so the reply must have its full length first.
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
    // The device counts the frames it captures: a locked signal's own rate, in hundredths
    // rounded to the nearest (a 60 Hz signal of 166,667 units gives 6000); none without
    // a signal.
    const SimVideoSignal& g = m_state.signal;
    int32_t nFpsTimes100 = 0;
    if (g.IsLocked())
        nFpsTimes100 = KtFrameRateTimes100(g.u32FrameDuration, KtFrameRateFactor(g.bInterlaced, false));
    SetCurrentFps(nFpsTimes100);
}

void SimIdentityArea::SetFirmwareVersion(uint32_t version)
{
    m_state.u32FirmwareVersion = version;
}

// The model's start reading takes this path too: 452 means 45.2 degrees. No notification bit is
// raised.
void SimIdentityArea::SetTemperatureFan(int16_t tenthsCelsius, uint16_t rpm)
{
    TemperatureFan reading;
    reading.s16Temperature = tenthsCelsius;
    reading.u16FanRpm = rpm;
    m_state.status[KTCAP_HID_TEMPERATURE_FAN] = reading.ToBytes();
}

// A rate set here holds only until the next OnSignalChanged, which works it out again from the
// signal.
void SimIdentityArea::SetCurrentFps(int32_t fpsTimes100)
{
    CurrentFps fps;
    fps.nFpsTimes100 = fpsTimes100;
    m_state.status[KTCAP_HID_CURRENT_FPS] = fps.ToBytes();
}
