/*
 * Keeps the timing settings and builds the input-specific status from the simulated signal. Plain
 * settings go into the shared state maps, while the chosen preferred timing and the adjustment
 * live in members of this class. Set and SelectTiming only record such a choice and mark the
 * signal as changed; OnSignalChanged rebuilds the status, and raises the notification if its bytes
 * differ. For analog inputs the order is fixed: measured values first, then the chosen timing,
 * then the adjustment, and the pixel clock last.
 */
#include "sim/simtimingarea.h"

#include "protocol/kt_hid_reports.h"
#include "sim/simlayout.h"

namespace
{
constexpr uint8_t kAutoPhaseResult = 20; // the phase the automatic adjustment settles on

// Fixed parts of the timing the device measures on an analog input.
constexpr uint16_t kAnalogVSyncWidth = 5;
constexpr uint16_t kAnalogHFrontPorch = 88;
constexpr uint16_t kAnalogHSyncWidth = 44;
constexpr uint16_t kAnalogVFrontPorch = 4;
constexpr uint8_t kAnalogClampPosition = 8;

// Fixed parts of an HDMI signal's description.
constexpr uint8_t kHdmiColorDepth = 8;
constexpr uint8_t kHdmiVic = 16; // 1080p60
constexpr uint16_t kHdmiVSyncWidth = 5;
constexpr uint16_t kHdmiVFrontPorch = 4;

// Subtraction that stops at zero, for blanking computed from totals that may be unset. Less(2200,
// 1920) is 280 and Less(0, 1920) is 0, where plain unsigned arithmetic cut to 16 bits would give
// 63616.
uint16_t Less(uint32_t a, uint32_t b)
{
    return uint16_t(a > b ? a - b : 0);
}

// The device refuses a list whose count claims more entries than the report holds.
HidError StoreBoundedList(SimDeviceState& state, uint8_t id, const uint8_t* p, size_t n, size_t offCount,
                          size_t maxCount)
{
    // The length test must come first, since it guards the read of the count byte. A count equal
    // to maxCount is still accepted.
    if (n <= offCount || p[offCount] > maxCount)
        return HidError::GeneralFailure;
    return state.StoreSetting(id, p, n);
}
} // namespace

SimTimingArea::SimTimingArea(SimDeviceState& state) : m_state(state)
{
    auto& f = m_state.factory;
    AutoHAlign align;
    align.u8Value = 1;
    f[KTCAP_HID_AUTO_H_ALIGN] = SimEncoded(align, KTCAP_LEN_AUTO_H_ALIGN);
    SamplingPhase phase;
    phase.u8Value = 16;
    f[KTCAP_HID_SAMPLING_PHASE] = SimEncoded(phase, KTCAP_LEN_SAMPLING_PHASE);
    AutoSamplingPhase autoPhase;
    autoPhase.u8Value = 1;
    f[KTCAP_HID_AUTO_SAMPLING_PHASE] = SimEncoded(autoPhase, KTCAP_LEN_AUTO_SAMPLING_PHASE);
    f[KTCAP_HID_CUSTOM_TIMINGS] = SimEncoded(CustomTimings(), KTCAP_LEN_CUSTOM_TIMINGS);
    f[KTCAP_HID_CUSTOM_RESOLUTIONS] = SimEncoded(CustomResolutions(), KTCAP_LEN_CUSTOM_RESOLUTIONS);

    // The timings the device proposes for an analog signal: two DMT modes. The list is
    // kept with the settings, so a test may give the device another one in any copy.
    PreferredTimings preferred;
    // Without the timing feature the list is encoded just as it was constructed, with no modes
    // added.
    if (m_state.model.u32Features & KTCAP_FEATURE_TIMING)
    {
        const uint16_t modes[][2] = {{1920, 1080}, {1280, 1024}};
        preferred.u8Count = 2;
        // The other fields of each record keep their defaults. They still matter, because
        // SelectTiming compares the whole encoded record.
        for (size_t i = 0; i < 2; ++i)
        {
            preferred.arRecords[i].u32TimingType = KTCAP_TIMING_TYPE_DMT;
            preferred.arRecords[i].u16ActiveWidth = modes[i][0];
            preferred.arRecords[i].u16ActiveHeight = modes[i][1];
        }
    }
    f[KTCAP_HID_PREFERRED_TIMINGS] = SimEncoded(preferred, KTCAP_LEN_PREFERRED_TIMINGS);
}

bool SimTimingArea::Owns(uint8_t id) const
{
    // The range test relies on the report ids between these two being contiguous; an id inside it
    // that Set does not name goes to the default branch there.
    return id == KTCAP_HID_INPUT_SPECIFIC_STATUS ||
           (id >= KTCAP_HID_AUTO_H_ALIGN && id <= KTCAP_HID_CUSTOM_RESOLUTIONS);
}

HidError SimTimingArea::Get(uint8_t id, SimPayload& reply)
{
    // A read builds nothing; the input-specific status is only as fresh as the last
    // OnSignalChanged.
    reply = m_state.Reply(id);
    return HidError::None;
}

HidError SimTimingArea::Set(uint8_t id, const uint8_t* p, size_t n)
{
    switch (id)
    {
    case KTCAP_HID_TIMING_SELECT:
        return SelectTiming(p, n);
    case KTCAP_HID_TIMING_ADJUST:
        // Applied at once; an all-zero record drops the adjustment.
        if (!m_adjust.Decode(p, n))
            return HidError::GeneralFailure;
        // The adjustment is kept in m_adjust and not among the settings, so resetting or reloading
        // the settings maps does not overwrite it.
        m_state.MarkSignalChanged();
        return HidError::None;
    case KTCAP_HID_SAMPLING_PHASE:
    {
        SamplingPhase phase;
        // A manual phase beyond the device's steps is refused; 255 runs the adjustment.
        if (!phase.Decode(p, n) ||
            (phase.u8Value > KTCAP_SAMPLING_PHASE_MAX && phase.u8Value != KTCAP_SAMPLING_PHASE_AUTO_ADJUST))
            return HidError::GeneralFailure;
        // The request value is replaced before storing, so a later read gives the phase found, 20,
        // and not 255. A manual phase raises no notification here.
        if (phase.u8Value == KTCAP_SAMPLING_PHASE_AUTO_ADJUST)
        {
            phase.u8Value = kAutoPhaseResult;
            m_state.Raise(KTCAP_NOTIFY_VIDEO_SAMPLING_PHASE_CHANGE);
        }
        m_state.current[id] = SimEncoded(phase, KTCAP_LEN_SAMPLING_PHASE);
        return HidError::None;
    }
    case KTCAP_HID_CUSTOM_TIMINGS:
        // The offset tells the helper where this report keeps its count byte.
        return StoreBoundedList(m_state, id, p, n, KtFieldOffset<&CustomTimings::u8Count>(),
                                CustomTimings::MAX_RECORDS);
    case KTCAP_HID_CUSTOM_RESOLUTIONS:
        return StoreBoundedList(m_state, id, p, n, KtFieldOffset<&CustomResolutions::u8Count>(),
                                CustomResolutions::MAX_ENTRIES);
    // The remaining ids get no check of their own here; the result of StoreSetting is passed on.
    default:
        return m_state.StoreSetting(id, p, n);
    }
}

HidError SimTimingArea::SelectTiming(const uint8_t* p, size_t n)
{
    // Only a record the device offers in its preferred timings, byte for byte, selects a
    // timing; any other leaves the signal's timing as it is.
    TimingSelect select;
    PreferredTimings offered;
    if (!select.Decode(p, n))
        return HidError::GeneralFailure;
    // A list that cannot be decoded counts as offering nothing, so the write succeeds without
    // effect, like a record that matches none.
    if (!SimDecoded(m_state.Reply(KTCAP_HID_PREFERRED_TIMINGS), offered))
        return HidError::None;
    // Both sides go through the same encoder with the same size, so comparing the bytes covers
    // every encoded field.
    const SimPayload wanted = SimEncoded(select.record, PreferredTimingRecord::SIZE);
    for (size_t i = 0; i < offered.u8Count; ++i)
    {
        if (SimEncoded(offered.arRecords[i], PreferredTimingRecord::SIZE) == wanted)
        {
            m_selected = select.record;
            m_bSelected = true;
            m_adjust = TimingAdjust(); // a new timing starts without adjustment
            // Marked last, once the choice and the cleared adjustment are in place. The selection
            // does not alter the signal itself, so its key stays equal and OnSignalChanged keeps
            // the choice.
            m_state.MarkSignalChanged();
            break;
        }
    }
    return HidError::None;
}

// Drops the choice and the adjustment but keeps the remembered signal key and does not rebuild the
// status; that waits for the next OnSignalChanged.
void SimTimingArea::OnBoot()
{
    m_bSelected = false;
    m_adjust = TimingAdjust();
}

SimTimingArea::SignalKey SimTimingArea::CurrentSignalKey() const
{
    // The aspect ratio is not part of the key: changing it alone can alter the analog status but
    // keeps the chosen timing and adjustment. The order of the values must match the SignalKey
    // tuple.
    const SimVideoSignal& g = m_state.signal;
    return SignalKey(m_state.VideoInputType(), g.nState, g.u32Width, g.u32Height, g.u32TotalWidth,
                     g.u32TotalHeight, g.bInterlaced, g.u32FrameDuration);
}

InputSpecificAnalog SimTimingArea::MeasuredAnalog(uint32_t inputType) const
{
    const SimVideoSignal& g = m_state.signal;
    InputSpecificAnalog a;
    a.u8SyncType =
        inputType == KTCAP_INPUT_SPECIFIC_TYPE_VGA ? KTCAP_SYNC_TYPE_SEPARATE : KTCAP_SYNC_TYPE_EMBEDDED;
    a.u8Interlaced = g.bInterlaced ? 1 : 0;
    a.u32FrameDuration = g.u32FrameDuration;
    a.u16VSyncWidth = kAnalogVSyncWidth;
    a.u16VTotal = uint16_t(g.u32TotalHeight);
    a.u32TimingType = KTCAP_TIMING_TYPE_DMT;
    a.u16MeasuredHActive = uint16_t(g.u32Width);
    a.u16MeasuredHFrontPorch = kAnalogHFrontPorch;
    a.u16MeasuredHSyncWidth = kAnalogHSyncWidth;
    // The back porch is what the blanking leaves after front porch and sync: with a total of 2200
    // and 1920 active, 280 - 132 = 148. Blanking that is too short gives 0.
    a.u16MeasuredHBackPorch = Less(Less(g.u32TotalWidth, g.u32Width), kAnalogHFrontPorch + kAnalogHSyncWidth);
    a.u16MeasuredVActive = uint16_t(g.u32Height);
    a.u16MeasuredVFrontPorch = kAnalogVFrontPorch;
    a.u16MeasuredVSyncWidth = kAnalogVSyncWidth;
    // The same vertically: 1125 total lines with 1080 active leave 45, less 9 gives 36.
    a.u16MeasuredVBackPorch =
        Less(Less(g.u32TotalHeight, g.u32Height), kAnalogVFrontPorch + kAnalogVSyncWidth);
    a.u16AspectX = uint16_t(g.nAspectX);
    a.u16AspectY = uint16_t(g.nAspectY);
    a.u16HActive = uint16_t(g.u32Width);
    a.u16VActive = uint16_t(g.u32Height);
    a.u16HTotal = uint16_t(g.u32TotalWidth);
    a.u8ClampPosition = kAnalogClampPosition;
    if (m_bSelected)
    {
        // The chosen timing keeps the signal's line count and horizontal blanking.
        const uint16_t hBlank = Less(g.u32TotalWidth, g.u32Width);
        a.u32TimingType = m_selected.u32TimingType;
        a.u8Interlaced = m_selected.u8Interlaced;
        a.u16MeasuredHActive = a.u16HActive = m_selected.u16ActiveWidth;
        a.u16MeasuredVActive = a.u16VActive = m_selected.u16ActiveHeight;
        // Choosing 1280 x 1024 on a signal of 1920 active and 2200 total gives 1280 + 280 = 1560.
        // The measured porches and the vertical total stay as they were.
        a.u16HTotal = uint16_t(m_selected.u16ActiveWidth + hBlank);
    }
    // Applied after the selection so that its fields win, and before the pixel clock so that the
    // clock follows an adjusted total.
    if (!m_adjust.IsReset())
        m_adjust.record.ApplyTo(a);
    // A frame duration of zero would divide by zero below, so 1 stands in for it.
    const uint32_t duration = a.u32FrameDuration ? a.u32FrameDuration : 1;
    // The duration counts units of 100 ns. 2200 x 1125 at 166667 gives 148499703 Hz; the
    // intermediate product, about 2.5e13, needs 64 bits.
    a.u32PixelClock = uint32_t(uint64_t(a.u16HTotal) * a.u16VTotal * 10000000ULL / duration);
    return a;
}

InputSpecificStatus SimTimingArea::BuildStatus() const
{
    const SimVideoSignal& g = m_state.signal;
    InputSpecificStatus s;
    s.u8Valid = g.IsLocked() ? 1 : 0;
    s.u32InputType = m_state.VideoInputType();
    // The input type is already set, so an unlocked input still reports its type, with the valid
    // flag at 0 and the rest at defaults.
    if (!g.IsLocked())
        return s;
    const uint16_t hBlank = Less(g.u32TotalWidth, g.u32Width);
    const uint16_t vBlank = Less(g.u32TotalHeight, g.u32Height);
    switch (s.u32InputType)
    {
    case KTCAP_INPUT_SPECIFIC_TYPE_HDMI:
    {
        InputSpecificHdmi& h = s.hdmi;
        h.u8Mode = 1;
        h.u8ColorDepth = kHdmiColorDepth;
        h.u32PixelEncoding = KTCAP_HDMI_PIXEL_ENCODING_RGB444;
        h.u8Vic = kHdmiVic;
        h.u8Interlaced = g.bInterlaced ? 1 : 0;
        h.u32FrameDuration = g.u32FrameDuration;
        h.u16HSyncWidth = uint16_t(hBlank / 6);
        h.u16HFrontPorch = uint16_t(hBlank * 2 / 9);
        // Takes the remainder, so the three parts add up to the blanking despite the rounding: 280
        // splits into 46 sync, 62 front porch and 172 back porch.
        h.u16HBackPorch = uint16_t(hBlank - h.u16HSyncWidth - h.u16HFrontPorch);
        h.u16HActive = uint16_t(g.u32Width);
        h.u16HTotal = uint16_t(g.u32TotalWidth);
        InputSpecificHdmi::VerticalField& f = h.arFields[0];
        f.u16SyncWidth = kHdmiVSyncWidth;
        f.u16FrontPorch = kHdmiVFrontPorch;
        f.u16BackPorch = Less(vBlank, kHdmiVSyncWidth + kHdmiVFrontPorch);
        f.u16Active = uint16_t(g.u32Height);
        f.u16Total = uint16_t(g.u32TotalHeight);
        break;
    }
    // Only the scanning format follows the signal here, so a new picture size alone leaves the SDI
    // status bytes unchanged and raises no notification.
    case KTCAP_INPUT_SPECIFIC_TYPE_SDI:
        s.sdi.u32SdiType = KTCAP_SDI_TYPE_HD;
        s.sdi.u32ScanningFormat =
            g.bInterlaced ? KTCAP_SDI_SCANNING_INTERLACED : KTCAP_SDI_SCANNING_PROGRESSIVE;
        s.sdi.u32BitDepth = KTCAP_SDI_BIT_DEPTH_10;
        s.sdi.u32SamplingStructure = KTCAP_SDI_SAMPLING_YCBCR_422;
        break;
    case KTCAP_INPUT_SPECIFIC_TYPE_VGA:
    case KTCAP_INPUT_SPECIFIC_TYPE_COMPONENT:
        // The only branch where the chosen timing and the adjustment show; the HDMI and SDI
        // branches do not use them.
        s.analog = MeasuredAnalog(s.u32InputType);
        break;
    default: // analog TV: no standard recognised
        break;
    }
    return s;
}

void SimTimingArea::OnSignalChanged()
{
    // A new signal or input starts from what the device measures.
    const SignalKey key = CurrentSignalKey();
    // The flag makes the first call count as a new signal even if its key equals the default one.
    // The reset must come before BuildStatus, or the old choice would show on the new signal.
    if (!m_bHaveSignal || key != m_lastSignal)
    {
        m_bSelected = false;
        m_adjust = TimingAdjust();
        m_lastSignal = key;
        m_bHaveSignal = true;
    }
    const SimPayload status = SimEncoded(BuildStatus(), KTCAP_LEN_INPUT_SPECIFIC_STATUS);
    SimPayload& kept = m_state.status[KTCAP_HID_INPUT_SPECIFIC_STATUS];
    // Compared before the kept bytes are replaced; a rebuild that gives the same bytes raises
    // nothing.
    if (kept != status)
        m_state.Raise(KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
    kept = status;
}
