/*
 * Keeps the input side of the simulated device: which sources exist, which are chosen and what
 * signal they carry. Factory settings and first readings are encoded once in the constructor;
 * after that a host's writes come through Set, which checks source choices against the reported
 * lists and gives other settings to StoreSetting. The scenario methods change the same state
 * without those checks. Both sides store the new value first and raise the notification bits last.
 */
#include "sim/siminputarea.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_input.h"
#include "protocol/kt_signal_status.h"

#include <algorithm>

namespace
{
// A source list as the device reports it: its inputs in its own order, never more than
// the list holds.
SimPayload SourceList(const std::vector<uint32_t>& sources)
{
    InputSourceList list;
    // Entries past the list's capacity are dropped, so the copy cannot overrun ar32Entries: of 18
    // sources, a 16-entry list reports the first 16 and a count of 16.
    const size_t n = std::min<size_t>(sources.size(), KTCAP_INPUT_SOURCE_MAX_ENTRIES);
    list.u8Count = uint8_t(n);
    std::copy(sources.begin(), sources.begin() + n, list.ar32Entries);
    return list.ToBytes();
}

// Video and audio choices share this layout, so factory values and later selections are encoded
// alike.
SimPayload SourceValue(uint32_t value)
{
    InputSource source;
    source.u32Value = value;
    return source.ToBytes();
}

// The input type of a video input source value, as report 16 names it.
uint32_t VideoType(uint32_t value)
{
    return KtDecodeVideoInputSource(value).u32Type;
}
} // namespace

SimInputArea::SimInputArea(SimDeviceState& state) : m_state(state)
{
    const SimModel& model = m_state.model;
    auto& f = m_state.factory;
    f[KTCAP_HID_INPUT_SOURCE_SCAN] = InputSourceScan().ToBytes(); // the chosen input stays
    AvInputSourceLink link;
    link.u8Link = 1; // the audio input follows the video input
    f[KTCAP_HID_AV_INPUT_SOURCE_LINK] = link.ToBytes();
    // The first input of the model's list is the factory choice, or 0 when the list is empty. A
    // model with HDMI, VGA and COMPONENT in that order starts on HDMI.
    f[KTCAP_HID_VIDEO_INPUT_SOURCE] = SourceValue(model.videoInputs.empty() ? 0 : model.videoInputs.front());
    f[KTCAP_HID_AUDIO_INPUT_SOURCE] = SourceValue(model.audioInputs.empty() ? 0 : model.audioInputs.front());
    f[KTCAP_HID_INPUT_ASPECT_RATIO] = InputAspectRatio().ToBytes();
    f[KTCAP_HID_INPUT_COLOR_FORMAT] = InputColorFormat().ToBytes();
    f[KTCAP_HID_INPUT_QUANTIZATION] = InputQuantization().ToBytes();
    f[KTCAP_HID_VIDEO_PROCESS_SETTINGS] = VideoProcessSettings().ToBytes();

    // The video signal status has no entry here; OnSignalChanged writes it from the state's
    // signal.
    auto& s = m_state.status;
    s[KTCAP_HID_VIDEO_INPUT_SOURCES] = SourceList(model.videoInputs);
    s[KTCAP_HID_AUDIO_INPUT_SOURCES] = SourceList(model.audioInputs);
    s[KTCAP_HID_INPUT_SOURCE_SCANNING] = InputSourceScanning().ToBytes();

    AudioSignalStatus audio;
    audio.u16ChannelPairs = 1;
    audio.u8Lpcm = 1;
    audio.u8BitsPerSample = 16;
    audio.u32SampleRate = 48000;
    s[KTCAP_HID_AUDIO_SIGNAL_STATUS] = audio.ToBytes();

    s[KTCAP_HID_CONNECTION_FORMAT] = ConnectionFormat().ToBytes();
}

bool SimInputArea::Owns(uint8_t id) const
{
    // Tests two ranges of report ids, so the numeric order of the constants matters: an id placed
    // inside either range is claimed by this area, whatever it holds.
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
    switch (id)
    {
    case KTCAP_HID_VIDEO_INPUT_SOURCE:
    case KTCAP_HID_AUDIO_INPUT_SOURCE:
        return SetSource(id, p, n);
    case KTCAP_HID_INPUT_SOURCE_SCAN:
    {
        // With the scan off the device stops searching its inputs.
        InputSourceScan scan;
        // Decoding comes first, so a payload that does not decode leaves the scanning state as it
        // was.
        if (!scan.Decode(p, n))
            return HidError::GeneralFailure;
        // The false for announceAlways keeps this quiet when no scan was running; a running one is
        // stopped and announced.
        if (scan.u8Scan == 0)
            SetScanning(false, false);
        return m_state.StoreSetting(id, p, n);
    }
    default:
        return m_state.StoreSetting(id, p, n);
    }
}

// Reads the list through Reply, as Get does, so a change made by SetInputSources also changes what
// a host may select. Only the first u8Count entries are searched: unused slots do not match, and
// an empty list refuses every value.
bool SimInputArea::ListHolds(uint8_t listId, uint32_t value) const
{
    InputSourceList list;
    const SimPayload p = m_state.Reply(listId);
    if (!list.Decode(p.data(), p.size()))
        return false;
    return std::find(list.ar32Entries, list.ar32Entries + list.u8Count, value) !=
           list.ar32Entries + list.u8Count;
}

// Goes through Reply like Get, so SetSource compares a request with the value a host would read
// back.
uint32_t SimInputArea::Selected(uint8_t id) const
{
    InputSource source;
    const SimPayload p = m_state.Reply(id);
    source.Decode(p.data(), p.size());
    return source.u32Value;
}

HidError SimInputArea::SetSource(uint8_t id, const uint8_t* p, size_t n)
{
    // The device takes only a source of its own list.
    InputSource source;
    const bool video = id == KTCAP_HID_VIDEO_INPUT_SOURCE;
    // The order of the two tests matters: the value is looked up only after Decode has filled it.
    // With HDMI (256) as the only listed video input, a request for VGA (512) is refused here and
    // nothing changes.
    if (!source.Decode(p, n) ||
        !ListHolds(video ? KTCAP_HID_VIDEO_INPUT_SOURCES : KTCAP_HID_AUDIO_INPUT_SOURCES, source.u32Value))
        return HidError::GeneralFailure;
    if (Selected(id) == source.u32Value)
        return HidError::None; // no change, nothing to announce
    if (video)
        SelectVideoSource(source.u32Value);
    else
        SelectAudioSource(source.u32Value);
    return HidError::None;
}

void SimInputArea::SelectVideoSource(uint32_t value)
{
    // Another input: the input-specific status describes the new input's type.
    const bool typeChanged = VideoType(Selected(KTCAP_HID_VIDEO_INPUT_SOURCE)) != VideoType(value);
    // The type comparison above has to come before this store, since Selected would otherwise read
    // the new value back and find no change of type. Going from HDMI to VGA raises both bits
    // below; going to another input of the same type raises only the source change.
    m_state.current[KTCAP_HID_VIDEO_INPUT_SOURCE] = SourceValue(value);
    m_state.MarkSignalChanged();
    m_state.Raise(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE |
                  (typeChanged ? KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE : 0));
}

// Serves both SetSource and the scenario method. The signal is not marked as changed, because the
// video signal does not depend on the audio choice.
void SimInputArea::SelectAudioSource(uint32_t value)
{
    m_state.current[KTCAP_HID_AUDIO_INPUT_SOURCE] = SourceValue(value);
    m_state.Raise(KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
}

void SimInputArea::OnSignalChanged()
{
    const SimVideoSignal& g = m_state.signal;
    VideoSignalStatus vs;
    vs.nState = g.nState;
    // A signal that is not locked reports its state alone. As vs is built afresh each time, size,
    // timing and colour fall back to the layout's defaults and nothing of an earlier lock lingers.
    if (g.IsLocked())
    {
        vs.nActiveWidth = int32_t(g.u32Width);
        vs.nActiveHeight = int32_t(g.u32Height);
        vs.nTotalWidth = int32_t(g.u32TotalWidth);
        vs.nTotalHeight = int32_t(g.u32TotalHeight);
        vs.u8Interlaced = g.bInterlaced ? 1 : 0;
        vs.u32FrameDuration = g.u32FrameDuration;
        vs.aspect.nX = g.nAspectX;
        vs.aspect.nY = g.nAspectY;
        vs.nColorFormat = g.nColorFormat;
        vs.nQuantization = g.nQuantization;
        vs.nSaturation = g.nSaturation;
    }
    m_state.status[KTCAP_HID_VIDEO_SIGNAL_STATUS] = vs.ToBytes();
}

void SimInputArea::SetVideoSignal(const SimVideoSignal& signal)
{
    // The signal is replaced and marked before the bits go up, so whoever reacts to the
    // notification finds the new signal in the state.
    m_state.signal = signal;
    m_state.MarkSignalChanged();
    m_state.Raise(KTCAP_NOTIFY_VIDEO_SIGNAL_CHANGE | KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
}

void SimInputArea::SetNoSignal()
{
    // Only the state is set; the other fields keep the defaults of SimVideoSignal. Going through
    // SetVideoSignal raises the same two bits as any other signal change.
    SimVideoSignal s;
    s.nState = KTCAP_SIGNAL_STATE_NONE;
    SetVideoSignal(s);
}

// Unlike SelectVideoSource, this raises the input-specific bit even when the type stays the same,
// and like the other scenario methods it does not look the value up in the source list.
void SimInputArea::SetVideoInputSource(uint32_t value)
{
    m_state.current[KTCAP_HID_VIDEO_INPUT_SOURCE] = SourceValue(value);
    m_state.MarkSignalChanged();
    m_state.Raise(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE | KTCAP_NOTIFY_INPUT_SPECIFIC_CHANGE);
}

void SimInputArea::SetAudioInputSource(uint32_t value)
{
    // The test for an unchanged value sits in SetSource, so this path raises the audio source bit
    // even when the value is already selected.
    SelectAudioSource(value);
}

void SimInputArea::SetInputSources(const std::vector<uint32_t>& video, const std::vector<uint32_t>& audio)
{
    // A source plugged or unplugged: the lists change, in the device's order.
    m_state.status[KTCAP_HID_VIDEO_INPUT_SOURCES] = SourceList(video);
    m_state.status[KTCAP_HID_AUDIO_INPUT_SOURCES] = SourceList(audio);
    // Both bits go up even if only one list differs. The selected sources are left as they are.
    m_state.Raise(KTCAP_NOTIFY_VIDEO_INPUT_SOURCE_CHANGE | KTCAP_NOTIFY_AUDIO_INPUT_SOURCE_CHANGE);
}

// A scenario's call announces itself even when the state stays the same.
void SimInputArea::SetScanning(bool scanning)
{
    SetScanning(scanning, true);
}

void SimInputArea::SetScanning(bool scanning, bool announceAlways)
{
    InputSourceScanning state;
    // The old state must be read before it is overwritten below. If scanning was 0 and false is
    // asked for, changed is false and only announceAlways can raise the bit; if it was 1, the bit
    // is raised either way.
    const SimPayload was = m_state.Reply(KTCAP_HID_INPUT_SOURCE_SCANNING);
    state.Decode(was.data(), was.size());
    const bool changed = (state.u8Scanning != 0) != scanning;
    state.u8Scanning = scanning ? 1 : 0;
    m_state.status[KTCAP_HID_INPUT_SOURCE_SCANNING] = state.ToBytes();
    if (changed || announceAlways)
        m_state.Raise(KTCAP_NOTIFY_INPUT_SORUCE_SCAN_CHANGE);
}

void SimInputArea::SetAudioSignal(uint16_t channelPairs, bool lpcm, uint8_t bitsPerSample,
                                  uint32_t sampleRate)
{
    AudioSignalStatus a;
    a.u16ChannelPairs = channelPairs;
    a.u8Lpcm = lpcm ? 1 : 0;
    a.u8BitsPerSample = bitsPerSample;
    a.u32SampleRate = sampleRate;
    m_state.status[KTCAP_HID_AUDIO_SIGNAL_STATUS] = a.ToBytes();
    m_state.Raise(KTCAP_NOTIFY_AUDIO_SIGNAL_CHANGE);
}

void SimInputArea::SetConnectionFormat(bool connected, int32_t width, int32_t height, uint32_t frameDuration,
                                       uint32_t fourcc)
{
    // The capture connection carries the signal's colour description.
    const SimVideoSignal& g = m_state.signal;
    ConnectionFormat c;
    c.u8Connected = connected ? 1 : 0;
    c.nWidth = width;
    c.nHeight = height;
    c.u32FrameDuration = frameDuration;
    c.u32Fourcc = fourcc;
    // The aspect ratio is 16:9 whatever width and height are given.
    c.aspect.nX = 16;
    c.aspect.nY = 9;
    // These three are copied at the time of the call. OnSignalChanged does not rewrite this
    // report, so a later signal shows its colours here only after another call.
    c.nColorFormat = g.nColorFormat;
    c.nQuantization = g.nQuantization;
    c.nSaturation = g.nSaturation;
    m_state.status[KTCAP_HID_CONNECTION_FORMAT] = c.ToBytes();
    m_state.Raise(KTCAP_NOTIFY_CONNECTION_FORMAT_CHANGED);
}
