#include "sim/simtimingarea.h"

#include "protocol/kt_hid_reports.h"

#include <algorithm>

namespace
{
constexpr uint8_t kAutoPhaseRequest = 255; // a sampling-phase write that runs the automatic adjustment
constexpr uint8_t kAutoPhaseResult = 20;
} // namespace

SimTimingArea::SimTimingArea(SimDeviceState& state)
    : m_state(state), m_timingAdjust(SimZeros(KTCAP_LEN_TIMING_ADJUST))
{
    auto& f = m_state.factory;
    f[KTCAP_HID_AUTO_H_ALIGN] = {1};
    f[KTCAP_HID_SAMPLING_PHASE] = {16};
    f[KTCAP_HID_AUTO_SAMPLING_PHASE] = {1};
    f[KTCAP_HID_CUSTOM_TIMINGS] = SimZeros(KTCAP_LEN_CUSTOM_TIMINGS);
    f[KTCAP_HID_CUSTOM_RESOLUTIONS] = SimZeros(KTCAP_LEN_CUSTOM_RESOLUTIONS);

    SimPayload preferred = SimZeros(KTCAP_LEN_PREFERRED_TIMINGS);
    if (m_state.model.u32Features & KTCAP_FEATURE_TIMING)
    {
        // Analog inputs offer two DMT timings to choose from.
        const uint16_t modes[][2] = {{1920, 1080}, {1280, 1024}};
        preferred[0] = 2;
        for (size_t i = 0; i < 2; ++i)
        {
            const size_t r = 1 + 28 * i;
            SimPut32(preferred, r, 2);
            SimPut16(preferred, r + 12, modes[i][0]);
            SimPut16(preferred, r + 20, modes[i][1]);
        }
    }
    m_state.status[KTCAP_HID_PREFERRED_TIMINGS] = preferred;
}

bool SimTimingArea::Owns(uint8_t id) const
{
    return id == KTCAP_HID_INPUT_SPECIFIC_STATUS ||
           (id >= KTCAP_HID_AUTO_H_ALIGN && id <= KTCAP_HID_CUSTOM_RESOLUTIONS);
}

HidError SimTimingArea::Get(uint8_t id, SimPayload& reply)
{
    reply = m_state.Reply(id);
    return HidError::None;
}

HidError SimTimingArea::Set(uint8_t id, const uint8_t* p, size_t n)
{
    switch (id)
    {
    case KTCAP_HID_TIMING_SELECT:
        return HidError::None; // the preferred timing is kept in the last-write record
    case KTCAP_HID_TIMING_ADJUST:
        // The adjusted analog timing shows in the input-specific status at once; an
        // all-zero record drops the adjustment.
        m_timingAdjust.assign(p, p + n);
        m_state.MarkSignalChanged();
        return HidError::None;
    case KTCAP_HID_SAMPLING_PHASE:
        if (p[0] == kAutoPhaseRequest)
        {
            m_state.current[id] = {kAutoPhaseResult};
            m_state.Raise(KTCAP_NOTIFY_VIDEO_SAMPLING_PHASE_CHANGE);
        }
        else
        {
            m_state.current[id] = {p[0]};
        }
        return HidError::None;
    case KTCAP_HID_CUSTOM_TIMINGS:
        return m_state.StoreList(id, p, n, 8);
    case KTCAP_HID_CUSTOM_RESOLUTIONS:
        return m_state.StoreList(id, p, n, 16);
    default:
        return m_state.StoreSetting(id, p, n);
    }
}

void SimTimingArea::OnBoot()
{
    m_timingAdjust.assign(KTCAP_LEN_TIMING_ADJUST, 0);
}

bool SimTimingArea::IsAdjusted() const
{
    return std::any_of(m_timingAdjust.begin(), m_timingAdjust.end(), [](uint8_t b) { return b != 0; });
}

void SimTimingArea::OnSignalChanged()
{
    const SimVideoSignal& g = m_state.signal;
    const bool locked = g.IsLocked();
    const uint32_t type = m_state.VideoInputType();

    SimPayload spec = SimZeros(KTCAP_LEN_INPUT_SPECIFIC_STATUS);
    spec[0] = locked ? 1 : 0;
    SimPut32(spec, 1, type);
    const uint16_t hActive = uint16_t(g.u32Width);
    const uint16_t hTotal = uint16_t(g.u32TotalWidth);
    const uint16_t vActive = uint16_t(g.u32Height);
    const uint16_t vTotal = uint16_t(g.u32TotalHeight);
    const uint16_t hBlank = uint16_t(hTotal > hActive ? hTotal - hActive : 0);
    const uint16_t vBlank = uint16_t(vTotal > vActive ? vTotal - vActive : 0);
    if (locked)
    {
        switch (type)
        {
        case 1: // HDMI
            spec[5] = 1;
            spec[7] = 8;
            SimPut32(spec, 8, 0);
            spec[12] = 16;
            spec[17] = g.bInterlaced ? 1 : 0;
            SimPut32(spec, 18, g.u32FrameDuration);
            SimPut16(spec, 22, uint16_t(hBlank / 6));
            SimPut16(spec, 24, uint16_t(hBlank * 2 / 9));
            SimPut16(spec, 26, uint16_t(hBlank - hBlank / 6 - hBlank * 2 / 9));
            SimPut16(spec, 28, hActive);
            SimPut16(spec, 30, hTotal);
            SimPut16(spec, 32, 5);
            SimPut16(spec, 34, 4);
            SimPut16(spec, 36, uint16_t(vBlank > 9 ? vBlank - 9 : 0));
            SimPut16(spec, 38, vActive);
            SimPut16(spec, 40, vTotal);
            break;
        case 4: // SDI
            SimPut32(spec, 5, 1);
            SimPut32(spec, 9, g.bInterlaced ? 0 : 3);
            SimPut32(spec, 13, 1);
            SimPut32(spec, 17, 0);
            break;
        case 2: // VGA
        case 8: // component
            spec[5] = type == 2 ? 1 : 4;
            spec[8] = g.bInterlaced ? 1 : 0;
            SimPut32(spec, 9, g.u32FrameDuration);
            SimPut16(spec, 13, 5);
            SimPut16(spec, 15, vTotal);
            SimPut32(spec, 18, 2); // DMT
            SimPut32(spec, 22,
                     uint32_t(uint64_t(hTotal) * vTotal * 10000000ULL /
                              (g.u32FrameDuration ? g.u32FrameDuration : 1)));
            SimPut16(spec, 30, hActive);
            SimPut16(spec, 32, 88);
            SimPut16(spec, 34, 44);
            SimPut16(spec, 36, uint16_t(hBlank > 132 ? hBlank - 132 : 0));
            SimPut16(spec, 38, vActive);
            SimPut16(spec, 40, 4);
            SimPut16(spec, 42, 5);
            SimPut16(spec, 44, uint16_t(vBlank > 9 ? vBlank - 9 : 0));
            SimPut16(spec, 46, uint16_t(g.nAspectX));
            SimPut16(spec, 48, uint16_t(g.nAspectY));
            SimPut16(spec, 54, hActive);
            SimPut16(spec, 56, vActive);
            SimPut16(spec, 58, hTotal);
            spec[60] = 8;
            if (IsAdjusted())
            {
                std::copy(m_timingAdjust.begin(), m_timingAdjust.begin() + 12, spec.begin() + 5);
                std::copy(m_timingAdjust.begin() + 12, m_timingAdjust.end(), spec.begin() + 46);
            }
            break;
        case 16: // composite
        case 32: // Y/C
            SimPut32(spec, 5, 0);
            spec[9] = 0;
            break;
        default:
            break;
        }
    }
    m_state.status[KTCAP_HID_INPUT_SPECIFIC_STATUS] = spec;
}
