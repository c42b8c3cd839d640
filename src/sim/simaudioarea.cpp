#include "sim/simaudioarea.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_audio.h"
#include "sim/simlayout.h"

#include <algorithm>

namespace
{
// Channels, level range and step of every node a model has, in 0.01 dB. The
// microphone's preamplifier lifts a quiet microphone by up to +48 dB (some products
// start it at +37.50 dB); every other node reaches from -60 dB to +12 dB.
constexpr uint8_t kChannels = 2;
constexpr int16_t kMinLevel = -6000;
constexpr int16_t kMaxLevel = 1200;
constexpr int16_t kMicMinLevel = -1200;
constexpr int16_t kMicMaxLevel = 4800;
constexpr int16_t kStep = 100;

bool IsVolumeId(uint8_t id)
{
    return id >= KtcapHidAudioVolumeId(0) && id <= KtcapHidAudioVolumeId(KTCAP_AUDIO_NODE_COUNT - 1);
}
} // namespace

SimAudioArea::SimAudioArea(SimDeviceState& state) : m_state(state)
{
    const SimModel& model = m_state.model;
    auto& f = m_state.factory;
    // Every node the model has starts enabled.
    AudioDeviceDisable masks;
    masks.u8EnabledMask = uint8_t(model.u32AudioNodeMask);
    f[KTCAP_HID_AUDIO_DEVICE_DISABLE] = SimEncoded(masks, KTCAP_LEN_AUDIO_DEVICE_DISABLE);
    for (uint32_t node = 0; node < KTCAP_AUDIO_NODE_COUNT; ++node)
    {
        AudioVolumeRecord rec;
        if (model.u32AudioNodeMask & (1u << node))
        {
            const bool bMic = node == KTCAP_AUDIO_NODE_MICROPHONE;
            rec.u8ChannelCount = kChannels;
            rec.s16MinLevel = bMic ? kMicMinLevel : kMinLevel;
            rec.s16MaxLevel = bMic ? kMicMaxLevel : kMaxLevel;
            rec.s16Step = kStep;
        }
        f[KtcapHidAudioVolumeId(node)] = SimEncoded(rec, KTCAP_LEN_AUDIO_VOLUME);
    }
}

bool SimAudioArea::Owns(uint8_t id) const
{
    return id == KTCAP_HID_AUDIO_DEVICE_DISABLE || IsVolumeId(id);
}

HidError SimAudioArea::Get(uint8_t id, SimPayload& reply)
{
    reply = m_state.Reply(id);
    return HidError::None;
}

HidError SimAudioArea::Set(uint8_t id, const uint8_t* p, size_t n)
{
    if (IsVolumeId(id))
        return SetVolume(uint32_t(id - KTCAP_HID_AUDIO_VOLUME), p, n);
    return m_state.StoreSetting(id, p, n);
}

HidError SimAudioArea::SetVolume(uint32_t node, const uint8_t* p, size_t n)
{
    SimPayload& stored = m_state.current[KtcapHidAudioVolumeId(node)];
    AudioVolumeRecord rec;
    AudioVolumeRecord wanted;
    if (!rec.Decode(stored.data(), stored.size()) || rec.u8ChannelCount == 0 || !wanted.Decode(p, n))
        return HidError::GeneralFailure; // the node does not exist
    const int16_t lo = std::min(rec.s16MinLevel, rec.s16MaxLevel);
    const int16_t hi = std::max(rec.s16MinLevel, rec.s16MaxLevel);
    // The device keeps its own channel count and range; it takes mute flags and levels,
    // each level held inside the range.
    for (size_t c = 0; c < rec.u8ChannelCount; ++c)
    {
        rec.au8Mute[c] = wanted.au8Mute[c] ? KTCAP_AUDIO_VOLUME_MUTED : KTCAP_AUDIO_VOLUME_UNMUTED;
        rec.as16Level[c] = std::max(lo, std::min(hi, wanted.as16Level[c]));
    }
    stored = SimEncoded(rec, KTCAP_LEN_AUDIO_VOLUME);
    return HidError::None;
}

void SimAudioArea::SetDeviceVolume(uint32_t node, const SimPayload& record)
{
    if (node >= KTCAP_AUDIO_NODE_COUNT)
        return;
    SimPayload r = record;
    r.resize(KTCAP_LEN_AUDIO_VOLUME, 0);
    m_state.current[KtcapHidAudioVolumeId(node)] = r;
    m_state.Raise(KtcapNotifyVolumeBit(node));
}
