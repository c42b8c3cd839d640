#include "sim/simedidarea.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_timing.h"
#include "sim/simlayout.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// What makes one EDID different from another: the display it describes.
struct EdidDisplay
{
    const char* pszManufacturer;
    uint16_t u16ProductCode;
    uint32_t u32Serial;
    const char* pszName;
    uint8_t u8HSizeCm;
    uint8_t u8VSizeCm;
    DetailedTimingDescriptor preferred;
    uint8_t u8MaxClock10MHz;
    std::vector<uint8_t> vics; // short video descriptors of the CTA-861 extension
};

DetailedTimingDescriptor Timing(uint16_t clock10kHz, uint16_t hActive, uint16_t hBlank, uint16_t hFront,
                                uint16_t hSync, uint16_t vActive, uint16_t vBlank, uint8_t vFront,
                                uint8_t vSync, uint16_t hSizeMm, uint16_t vSizeMm)
{
    DetailedTimingDescriptor d;
    d.u16PixelClock = clock10kHz;
    d.u16HActive = hActive;
    d.u16HBlank = hBlank;
    d.u16HFrontPorch = hFront;
    d.u16HSyncWidth = hSync;
    d.u16VActive = vActive;
    d.u16VBlank = vBlank;
    d.u8VFrontPorch = vFront;
    d.u8VSyncWidth = vSync;
    d.u16HImageSize = hSizeMm;
    d.u16VImageSize = vSizeMm;
    d.u8Flags = 0x1E; // digital separate sync, both polarities positive
    return d;
}

// The CTA-861 extension: a video data block, a video capability data block (RGB
// quantization selectable, IT and CE formats underscanned) and no detailed timings.
std::vector<uint8_t> CtaExtension(const std::vector<uint8_t>& vics)
{
    constexpr uint8_t kTag = 0x02;
    constexpr uint8_t kRevision = 0x03;
    constexpr uint8_t kUnderscan = 0x80;
    constexpr uint8_t kVideoBlockTag = 2 << 5;
    constexpr uint8_t kExtendedBlockTag = 7 << 5;
    constexpr uint8_t kVideoCapabilityTag = 0x00;
    constexpr uint8_t kVideoCapability = 0x4A;
    const uint8_t videoCapability[] = {uint8_t(kExtendedBlockTag | 2), kVideoCapabilityTag, kVideoCapability};
    const size_t blocksLength = 1 + vics.size() + sizeof(videoCapability);
    std::vector<uint8_t> block{kTag, kRevision, uint8_t(4 + blocksLength), kUnderscan,
                               uint8_t(kVideoBlockTag | vics.size())};
    block.reserve(KTCAP_EDID_BLOCK_SIZE);
    for (uint8_t vic : vics)
        block.push_back(vic);
    for (uint8_t b : videoCapability)
        block.push_back(b);
    block.resize(KTCAP_EDID_BLOCK_SIZE, 0);
    KtEdidSetBlockChecksum(block.data(), block.size());
    return block;
}

SimPayload BuildEdid(const EdidDisplay& display)
{
    constexpr uint8_t kSrgbChromaticity[EdidBaseBlock::CHROMATICITY_LEN] = {0xEE, 0x91, 0xA3, 0x54, 0x4C,
                                                                            0x99, 0x26, 0x0F, 0x50, 0x54};
    EdidBaseBlock b;
    b.SetHeader();
    b.SetManufacturer(display.pszManufacturer);
    b.u16ProductCode = display.u16ProductCode;
    b.u32SerialNumber = display.u32Serial;
    b.u8Week = 1;
    b.u8Year = 30; // 2020
    b.u8Version = 1;
    b.u8Revision = 3;
    b.u8VideoInput = 0x80; // digital
    b.u8HSizeCm = display.u8HSizeCm;
    b.u8VSizeCm = display.u8VSizeCm;
    b.u8Gamma = 120;     // 2.2
    b.u8Features = 0x0E; // RGB colour, sRGB, first timing preferred
    std::copy(std::begin(kSrgbChromaticity), std::end(kSrgbChromaticity), b.arChromaticity.begin());
    b.arEstablishedTimings[0] = 0x20; // 640 x 480 at 60 Hz
    b.arStandardTimings.fill(0x01);   // unused
    b.SetDetailedTiming(0, display.preferred);
    b.SetDisplayDescriptor(1, EdidDisplayDescriptor::RangeLimits(23, 61, 15, 68, display.u8MaxClock10MHz));
    b.SetDisplayDescriptor(2, EdidDisplayDescriptor::Text(KTCAP_EDID_TAG_PRODUCT_NAME, display.pszName));
    b.SetDisplayDescriptor(3, EdidDisplayDescriptor());
    b.u8ExtensionCount = 1;
    b.UpdateChecksum();

    InputEdid edid;
    edid.EncodeBaseBlock(b);
    const std::vector<uint8_t> cta = CtaExtension(display.vics);
    std::copy(cta.begin(), cta.end(), edid.ExtensionBlock());
    return SimEncoded(edid, KTCAP_LEN_EDID);
}

// The nine InfoFrames an HDMI source sends with a 1080p60 RGB picture and stereo audio,
// in index order: type, version and the used payload bytes.
struct InfoFrameContent
{
    uint8_t u8Version;
    std::vector<uint8_t> payload;
};

std::vector<uint8_t> FixedText(const char* psz, size_t n)
{
    std::vector<uint8_t> t(n, 0);
    for (size_t i = 0; i < n && psz[i]; ++i)
        t[i] = uint8_t(psz[i]);
    return t;
}

InfoFrameContent DefaultInfoFrame(uint32_t index)
{
    switch (index)
    {
    case KTCAP_INFOFRAME_AVI: // RGB, 16:9, underscanned, VIC 16
        return {2, {0x12, 0x28, 0x00, 16, 0x00, 0, 0, 0, 0, 0, 0, 0, 0}};
    case KTCAP_INFOFRAME_AUDIO: // two channels, sample size and rate from the stream
        return {1, {0x01, 0x00, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0}};
    case KTCAP_INFOFRAME_SPD:
    {
        std::vector<uint8_t> p = FixedText("Kestrine", 8);
        const std::vector<uint8_t> product = FixedText("Framegate", 16);
        p.insert(p.end(), product.begin(), product.end());
        p.push_back(0x09); // PC general
        return {1, p};
    }
    case KTCAP_INFOFRAME_MS:
        return {1, std::vector<uint8_t>(10, 0)};
    case KTCAP_INFOFRAME_VS: // HDMI vendor block: no extended format
        return {1, {0x03, 0x0C, 0x00, 0x00}};
    default: // ACP, ISRC1, ISRC2, gamut: no content protection, no recording code, no gamut
        return {1, std::vector<uint8_t>(16, 0)};
    }
}

SimPayload BuildInfoFrame(uint32_t index)
{
    const InfoFrameContent c = DefaultInfoFrame(index);
    InfoFrameReport f;
    f.u8Type = KtInfoFrameIndexType(index);
    f.u8Version = c.u8Version;
    f.u8Length = uint8_t(std::min(c.payload.size(), KTCAP_INFOFRAME_MAX_PAYLOAD));
    std::copy(c.payload.begin(), c.payload.begin() + f.u8Length, f.arPayload.begin());
    f.UpdateChecksum();
    return SimEncoded(f, KTCAP_LEN_INFOFRAME);
}

bool IsInfoFrameId(uint8_t id)
{
    return id >= KtcapHidInfoFrameId(0) && id <= KtcapHidInfoFrameId(KTCAP_INFOFRAME_COUNT - 1);
}
} // namespace

SimPayload SimEdidArea::DefaultEdid(uint16_t u16ProductId)
{
    EdidDisplay d{"KTC",
                  u16ProductId,
                  1,
                  "Framegate",
                  80,
                  45,
                  Timing(14850, 1920, 280, 88, 44, 1080, 45, 4, 5, 800, 450),
                  15,
                  {0x80 | 16, 1}};
    return BuildEdid(d);
}

SimPayload SimEdidArea::LoopThroughDisplayEdid()
{
    // A 4K television: 3840 x 2160 at 30 Hz preferred (VIC 95), 1080p60 and VGA as well.
    EdidDisplay d{"LTD",
                  0x4B30,
                  7,
                  "Loop monitor",
                  160,
                  90,
                  Timing(29700, 3840, 560, 176, 88, 2160, 90, 8, 10, 1600, 900),
                  30,
                  {95, 16, 1}};
    return BuildEdid(d);
}

SimEdidArea::SimEdidArea(SimDeviceState& state) : m_state(state)
{
    const SimModel& model = m_state.model;
    auto& f = m_state.factory;
    f[KTCAP_HID_EDID] = DefaultEdid(model.u16ProductId);
    f[KTCAP_HID_EDID_MODE] = SimEncoded(EdidMode(), KTCAP_LEN_EDID_MODE);

    auto& s = m_state.status;
    const bool loop = (model.u32VideoCapsFlags & KTCAP_VIDEO_CAPS_LOOP_THROUGH) != 0;
    s[KTCAP_HID_LOOP_THROUGH_EDID] =
        loop ? LoopThroughDisplayEdid() : SimEncoded(LoopThroughEdid(), KTCAP_LEN_LOOP_THROUGH_EDID);
    LoopThroughEdidValid valid;
    valid.u8Value = loop ? 1 : 0;
    s[KTCAP_HID_LOOP_THROUGH_EDID_VALID] = SimEncoded(valid, KTCAP_LEN_LOOP_THROUGH_EDID_VALID);

    for (uint32_t i = 0; i < KTCAP_INFOFRAME_COUNT; ++i)
        s[KtcapHidInfoFrameId(i)] = SimEncoded(InfoFrameReport(), KTCAP_LEN_INFOFRAME);
    s[KTCAP_HID_INFOFRAME_VALID] = SimEncoded(InfoFrameValid(), KTCAP_LEN_INFOFRAME_VALID);
}

bool SimEdidArea::Owns(uint8_t id) const
{
    return (id >= KTCAP_HID_EDID && id <= KTCAP_HID_LOOP_THROUGH_EDID_VALID) ||
           id == KTCAP_HID_INFOFRAME_VALID || IsInfoFrameId(id);
}

HidError SimEdidArea::Get(uint8_t id, SimPayload& reply)
{
    reply = m_state.Reply(id);
    return HidError::None;
}

HidError SimEdidArea::Set(uint8_t id, const uint8_t* p, size_t n)
{
    if (id == KTCAP_HID_EDID)
    {
        // 256 zero bytes ask for the default EDID; anything else is kept as written.
        InputEdid edid;
        if (!edid.Decode(p, n))
            return HidError::GeneralFailure;
        m_state.current[id] =
            edid.IsDefaultRequest() ? m_state.factory[id] : SimEncoded(edid, KTCAP_LEN_EDID);
        return HidError::None;
    }
    return m_state.StoreSetting(id, p, n);
}

void SimEdidArea::OnSignalChanged()
{
    // The InfoFrames come and go with a locked HDMI signal; a test's own frames stay
    // while that does not change. The signal's own notification bits announce them.
    const bool hdmiLocked =
        m_state.signal.IsLocked() && m_state.VideoInputType() == KTCAP_INPUT_SPECIFIC_TYPE_HDMI;
    if (m_bSeenSignal && hdmiLocked == m_bHdmiLocked)
        return;
    m_bSeenSignal = true;
    m_bHdmiLocked = hdmiLocked;
    ShowHdmiInfoFrames(hdmiLocked);
}

void SimEdidArea::ShowHdmiInfoFrames(bool present)
{
    for (uint32_t i = 0; i < KTCAP_INFOFRAME_COUNT; ++i)
    {
        m_state.status[KtcapHidInfoFrameId(i)] =
            present ? BuildInfoFrame(i) : SimEncoded(InfoFrameReport(), KTCAP_LEN_INFOFRAME);
        SetInfoFrameValid(i, present);
    }
}

void SimEdidArea::SetInfoFrameValid(uint32_t index, bool valid)
{
    InfoFrameValid mask;
    SimPayload& report = m_state.status[KTCAP_HID_INFOFRAME_VALID];
    SimDecoded(report, mask);
    mask.Set(index, valid);
    report = SimEncoded(mask, KTCAP_LEN_INFOFRAME_VALID);
}

void SimEdidArea::SetInfoFrame(uint32_t index, const SimPayload& packet)
{
    if (index >= KTCAP_INFOFRAME_COUNT)
        return;
    SimPayload p = packet;
    p.resize(KTCAP_LEN_INFOFRAME, 0);
    m_state.status[KtcapHidInfoFrameId(index)] = p;
    SetInfoFrameValid(index, true);
    m_state.Raise(KtcapNotifyInfoFrameBit(index));
}

void SimEdidArea::ClearInfoFrame(uint32_t index)
{
    if (index >= KTCAP_INFOFRAME_COUNT)
        return;
    m_state.status[KtcapHidInfoFrameId(index)] = SimEncoded(InfoFrameReport(), KTCAP_LEN_INFOFRAME);
    SetInfoFrameValid(index, false);
    m_state.Raise(KtcapNotifyInfoFrameBit(index));
}

void SimEdidArea::BreakInfoFrameChecksum(uint32_t index)
{
    if (index >= KTCAP_INFOFRAME_COUNT)
        return;
    SimPayload& report = m_state.status[KtcapHidInfoFrameId(index)];
    InfoFrameReport f;
    if (!SimDecoded(report, f))
        return;
    f.u8Checksum = uint8_t(f.u8Checksum + 1);
    report = SimEncoded(f, KTCAP_LEN_INFOFRAME);
    m_state.Raise(KtcapNotifyInfoFrameBit(index));
}

void SimEdidArea::SetLoopThrough(bool valid, const SimPayload& edid)
{
    SimPayload e = edid;
    e.resize(KTCAP_LEN_LOOP_THROUGH_EDID, 0);
    m_state.status[KTCAP_HID_LOOP_THROUGH_EDID] = e;
    LoopThroughEdidValid v;
    v.u8Value = valid ? 1 : 0;
    m_state.status[KTCAP_HID_LOOP_THROUGH_EDID_VALID] = SimEncoded(v, KTCAP_LEN_LOOP_THROUGH_EDID_VALID);
    m_state.Raise(KTCAP_NOTIFY_LOOP_THROUGH_CHANGED | KTCAP_NOTIFY_LOOP_THROUGH_EDID_CHANGED);
}
