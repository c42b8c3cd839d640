#include "sim/simaudioarea.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_wire.h"

#include <algorithm>

namespace
{
bool IsVolumeId(uint8_t id)
{
    return id >= KtcapHidAudioVolumeId(0) && id <= KtcapHidAudioVolumeId(KTCAP_AUDIO_NODE_COUNT - 1);
}
} // namespace

SimAudioArea::SimAudioArea(SimDeviceState& state) : m_state(state)
{
    const SimModel& model = m_state.model;
    auto& f = m_state.factory;
    f[KTCAP_HID_AUDIO_DEVICE_DISABLE] = {uint8_t(model.u32AudioNodeMask), 0};
    for (uint32_t node = 0; node < KTCAP_AUDIO_NODE_COUNT; ++node)
    {
        SimPayload rec = SimZeros(KTCAP_LEN_AUDIO_VOLUME);
        if (model.u32AudioNodeMask & (1u << node))
        {
            rec[0] = 2;
            SimPut16(rec, 2, uint16_t(int16_t(-6000)));
            SimPut16(rec, 4, uint16_t(int16_t(1200)));
            SimPut16(rec, 6, uint16_t(int16_t(100)));
        }
        f[KtcapHidAudioVolumeId(node)] = rec;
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
    SimPayload& rec = m_state.current[KtcapHidAudioVolumeId(node)];
    if (rec.size() != KTCAP_LEN_AUDIO_VOLUME || rec[0] == 0)
        return HidError::GeneralFailure; // the node does not exist
    int16_t lo = 0;
    int16_t hi = 0;
    GetLEs16(rec.data(), rec.size(), 2, lo);
    GetLEs16(rec.data(), rec.size(), 4, hi);
    const size_t channels = std::min<size_t>(rec[0], KTCAP_AUDIO_VOLUME_MAX_CHANNELS);
    // The device keeps its own channel count and range; it takes mute flags and levels,
    // each level held inside the range.
    for (size_t c = 0; c < channels; ++c)
    {
        rec[8 + c] = p[8 + c] ? 1 : 0;
        int16_t level = 0;
        GetLEs16(p, n, 24 + 2 * c, level);
        level = std::max(lo, std::min(hi, level));
        PutLE16(rec.data(), rec.size(), 24 + 2 * c, uint16_t(level));
    }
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
