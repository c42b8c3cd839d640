#include "sim/siminputarea.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_wire.h"

#include <algorithm>

namespace
{
SimPayload SourceList(const std::vector<uint32_t>& list)
{
    SimPayload p = SimZeros(KTCAP_LEN_VIDEO_INPUT_SOURCES);
    const size_t n = std::min<size_t>(list.size(), 16);
    p[0] = uint8_t(n);
    for (size_t i = 0; i < n; ++i)
        SimPut32(p, 1 + 4 * i, list[i]);
    return p;
}

bool Contains(const std::vector<uint32_t>& list, uint32_t v)
{
    return std::find(list.begin(), list.end(), v) != list.end();
}
} // namespace

SimInputArea::SimInputArea(SimDeviceState& state) : m_state(state)
{
    const SimModel& model = m_state.model;
    auto& f = m_state.factory;
    f[KTCAP_HID_INPUT_SOURCE_SCAN] = {0};
    f[KTCAP_HID_AV_INPUT_SOURCE_LINK] = {1};
    SimPayload v = SimZeros(KTCAP_LEN_VIDEO_INPUT_SOURCE);
    SimPut32(v, 0, model.videoInputs.empty() ? 0 : model.videoInputs.front());
    f[KTCAP_HID_VIDEO_INPUT_SOURCE] = v;
    SimPayload a = SimZeros(KTCAP_LEN_AUDIO_INPUT_SOURCE);
    SimPut32(a, 0, model.audioInputs.empty() ? 0 : model.audioInputs.front());
    f[KTCAP_HID_AUDIO_INPUT_SOURCE] = a;
    f[KTCAP_HID_INPUT_ASPECT_RATIO] = SimZeros(KTCAP_LEN_INPUT_ASPECT_RATIO);
    f[KTCAP_HID_INPUT_COLOR_FORMAT] = SimZeros(KTCAP_LEN_INPUT_COLOR_FORMAT);
    f[KTCAP_HID_INPUT_QUANTIZATION] = SimZeros(KTCAP_LEN_INPUT_QUANTIZATION);
    f[KTCAP_HID_VIDEO_PROCESS_SETTINGS] = SimZeros(KTCAP_LEN_VIDEO_PROCESS_SETTINGS);

    auto& s = m_state.status;
    s[KTCAP_HID_VIDEO_INPUT_SOURCES] = SourceList(model.videoInputs);
    s[KTCAP_HID_AUDIO_INPUT_SOURCES] = SourceList(model.audioInputs);
    s[KTCAP_HID_INPUT_SOURCE_SCANNING] = {0};

    SimPayload audio = SimZeros(KTCAP_LEN_AUDIO_SIGNAL_STATUS);
    SimPut16(audio, 0, 1);
    audio[2] = 1;
    audio[3] = 16;
    SimPut32(audio, 4, 48000);
    s[KTCAP_HID_AUDIO_SIGNAL_STATUS] = audio;

    s[KTCAP_HID_CONNECTION_FORMAT] = SimZeros(KTCAP_LEN_CONNECTION_FORMAT);
}

bool SimInputArea::Owns(uint8_t id) const
{
    return (id >= KTCAP_HID_VIDEO_INPUT_SOURCES && id <= KTCAP_HID_AUDIO_INPUT_SOURCE) ||
           (id >= KTCAP_HID_VIDEO_SIGNAL_STATUS && id <= KTCAP_HID_VIDEO_PROCESS_SETTINGS);
}

HidError SimInputArea::Get(uint8_t id, SimPayload& reply)
{
    reply = m_state.Reply(id);
    return HidError::None;
}

HidError SimInputArea::Set(uint8_t id, const uint8_t* p, size_t n)
{
    if (id == KTCAP_HID_VIDEO_INPUT_SOURCE || id == KTCAP_HID_AUDIO_INPUT_SOURCE)
        return SetSource(id, p, n);
    return m_state.StoreSetting(id, p, n);
}

HidError SimInputArea::SetSource(uint8_t id, const uint8_t* p, size_t n)
{
    uint32_t v = 0;
    GetLE32(p, n, 0, v);
    const SimPayload payload(p, p + n);
    if (id == KTCAP_HID_VIDEO_INPUT_SOURCE)
    {
        if (!Contains(m_state.model.videoInputs, v))
            return HidError::GeneralFailure;
        const bool changed = m_state.VideoInputType() != (v >> 8) || m_state.current[id] != payload;
        m_state.current[id] = payload;
        m_state.MarkSignalChanged();
        if (changed)
            m_state.Raise(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE);
        return HidError::None;
    }
    if (!Contains(m_state.model.audioInputs, v))
        return HidError::GeneralFailure;
    const bool changed = m_state.current[id] != payload;
    m_state.current[id] = payload;
    if (changed)
        m_state.Raise(KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
    return HidError::None;
}

void SimInputArea::OnSignalChanged()
{
    const SimVideoSignal& g = m_state.signal;
    SimPayload vs = SimZeros(KTCAP_LEN_VIDEO_SIGNAL_STATUS);
    SimPut32(vs, 0, uint32_t(g.nState));
    if (g.IsLocked())
    {
        SimPut32(vs, 12, g.u32Width);
        SimPut32(vs, 16, g.u32Height);
        SimPut32(vs, 20, g.u32TotalWidth);
        SimPut32(vs, 24, g.u32TotalHeight);
        vs[28] = g.bInterlaced ? 1 : 0;
        SimPut32(vs, 29, g.u32FrameDuration);
        SimPut32(vs, 33, uint32_t(g.nAspectX));
        SimPut32(vs, 37, uint32_t(g.nAspectY));
        SimPut32(vs, 46, uint32_t(g.nColorFormat));
        SimPut32(vs, 50, uint32_t(g.nQuantization));
        SimPut32(vs, 54, uint32_t(g.nSaturation));
    }
    m_state.status[KTCAP_HID_VIDEO_SIGNAL_STATUS] = vs;
}

void SimInputArea::SetVideoSignal(const SimVideoSignal& signal)
{
    m_state.signal = signal;
    m_state.MarkSignalChanged();
    m_state.Raise(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE | KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
}

void SimInputArea::SetNoSignal()
{
    SimVideoSignal s;
    s.nState = 0;
    SetVideoSignal(s);
}

void SimInputArea::SetVideoInputSource(uint32_t value)
{
    SimPayload p = SimZeros(KTCAP_LEN_VIDEO_INPUT_SOURCE);
    SimPut32(p, 0, value);
    m_state.current[KTCAP_HID_VIDEO_INPUT_SOURCE] = p;
    m_state.MarkSignalChanged();
    m_state.Raise(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE | KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
}

void SimInputArea::SetAudioInputSource(uint32_t value)
{
    SimPayload p = SimZeros(KTCAP_LEN_AUDIO_INPUT_SOURCE);
    SimPut32(p, 0, value);
    m_state.current[KTCAP_HID_AUDIO_INPUT_SOURCE] = p;
    m_state.Raise(KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
}

void SimInputArea::SetScanning(bool scanning)
{
    m_state.status[KTCAP_HID_INPUT_SOURCE_SCANNING] = {uint8_t(scanning ? 1 : 0)};
    m_state.Raise(KTCAP_NOTIFY_INPUT_SORUCE_SCAN_CHANGE);
}

void SimInputArea::SetAudioSignal(uint16_t channelPairs, bool lpcm, uint8_t bitsPerSample,
                                  uint32_t sampleRate)
{
    SimPayload a = SimZeros(KTCAP_LEN_AUDIO_SIGNAL_STATUS);
    SimPut16(a, 0, channelPairs);
    a[2] = lpcm ? 1 : 0;
    a[3] = bitsPerSample;
    SimPut32(a, 4, sampleRate);
    m_state.status[KTCAP_HID_AUDIO_SIGNAL_STATUS] = a;
    m_state.Raise(KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE);
}

void SimInputArea::SetConnectionFormat(bool connected, int32_t width, int32_t height, uint32_t frameDuration,
                                       uint32_t fourcc)
{
    const SimVideoSignal& g = m_state.signal;
    SimPayload c = SimZeros(KTCAP_LEN_CONNECTION_FORMAT);
    c[0] = connected ? 1 : 0;
    SimPut32(c, 1, uint32_t(width));
    SimPut32(c, 5, uint32_t(height));
    SimPut32(c, 9, frameDuration);
    SimPut32(c, 13, fourcc);
    SimPut32(c, 17, 16);
    SimPut32(c, 21, 9);
    SimPut32(c, 25, uint32_t(g.nColorFormat));
    SimPut32(c, 29, uint32_t(g.nQuantization));
    SimPut32(c, 33, uint32_t(g.nSaturation));
    m_state.status[KTCAP_HID_CONNECTION_FORMAT] = c;
    m_state.Raise(KTCAP_NOTIFY_CONNECTION_FORMAT_CHANGED);
}
