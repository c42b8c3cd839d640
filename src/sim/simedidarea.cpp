#include "sim/simedidarea.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_wire.h"

#include <cstring>

namespace
{
// A plausible 256-byte EDID: base block with a 1080p60 detailed timing and a name, and an
// empty CTA-861 extension; both block checksums are right.
SimPayload DefaultEdid(uint16_t productId)
{
    SimPayload e(256, 0);
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::memcpy(e.data(), header, 8);
    e[8] = 0x2E; // manufacturer "KTC"
    e[9] = 0x83;
    e[10] = uint8_t(productId);
    e[11] = uint8_t(productId >> 8);
    e[16] = 1;  // week
    e[17] = 30; // 2020
    e[18] = 1;
    e[19] = 3;
    e[20] = 0x80; // digital input
    e[21] = 0x50;
    e[22] = 0x2D;
    e[23] = 0x78;
    e[24] = 0x0A;
    const uint8_t chroma[10] = {0xEE, 0x91, 0xA3, 0x54, 0x4C, 0x99, 0x26, 0x0F, 0x50, 0x54};
    std::memcpy(e.data() + 25, chroma, 10);
    for (int i = 38; i < 54; ++i)
        e[i] = 0x01; // no standard timings
    const uint8_t dtd[18] = {0x02, 0x3A, 0x80, 0x18, 0x71, 0x38, 0x2D, 0x40, 0x58,
                             0x2C, 0x45, 0x00, 0x13, 0x8E, 0x21, 0x00, 0x00, 0x1E};
    std::memcpy(e.data() + 54, dtd, 18);
    const uint8_t range[18] = {0x00, 0x00, 0x00, 0xFD, 0x00, 0x17, 0x3D, 0x0F, 0x44,
                               0x0F, 0x00, 0x0A, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};
    std::memcpy(e.data() + 72, range, 18);
    const uint8_t name[18] = {0x00, 0x00, 0x00, 0xFC, 0x00, 'F',  'r',  'a',  'm',
                              'e',  'g',  'a',  't',  'e',  0x0A, 0x20, 0x20, 0x20};
    std::memcpy(e.data() + 90, name, 18);
    e[108 + 3] = 0x10; // dummy descriptor
    e[126] = 1;        // one extension
    e[128] = 0x02;
    e[129] = 0x03;
    e[130] = 0x04; // no data blocks
    for (int block = 0; block < 2; ++block)
    {
        uint8_t sum = 0;
        for (int i = 0; i < 127; ++i)
            sum = uint8_t(sum + e[block * 128 + i]);
        e[block * 128 + 127] = uint8_t(0x100 - sum);
    }
    return e;
}

SimPayload AviInfoFrame()
{
    SimPayload p(KTCAP_LEN_INFOFRAME, 0);
    p[0] = 0x82;
    p[1] = 0x02;
    p[2] = 13;
    p[4] = 0x12;
    p[5] = 0x28; // 16:9
    p[7] = 16;   // VIC 16, 1080p60
    uint8_t sum = 0;
    for (int i = 0; i < 4 + 13; ++i)
        sum = uint8_t(sum + p[i]);
    p[3] = uint8_t(0x100 - sum);
    return p;
}
} // namespace

SimEdidArea::SimEdidArea(SimDeviceState& state) : m_state(state)
{
    const SimModel& model = m_state.model;
    auto& f = m_state.factory;
    f[KTCAP_HID_EDID] = DefaultEdid(model.u16ProductId);
    f[KTCAP_HID_EDID_MODE] = {0};

    auto& s = m_state.status;
    const bool loop = (model.u32VideoCapsFlags & KTCAP_VIDEO_CAPS_LOOP_THROUGH) != 0;
    s[KTCAP_HID_LOOP_THROUGH_EDID] =
        loop ? DefaultEdid(model.u16ProductId) : SimZeros(KTCAP_LEN_LOOP_THROUGH_EDID);
    s[KTCAP_HID_LOOP_THROUGH_EDID_VALID] = {uint8_t(loop ? 1 : 0)};

    SimPayload valid = SimZeros(KTCAP_LEN_INFOFRAME_VALID);
    for (uint32_t i = 0; i < KTCAP_INFOFRAME_COUNT; ++i)
        s[KtcapHidInfoFrameId(i)] = SimZeros(KTCAP_LEN_INFOFRAME);
    if (!model.videoInputs.empty() && (model.videoInputs.front() >> 8) == 1)
    {
        s[KtcapHidInfoFrameId(0)] = AviInfoFrame();
        SimPut32(valid, 0, 1);
    }
    s[KTCAP_HID_INFOFRAME_VALID] = valid;
}

bool SimEdidArea::Owns(uint8_t id) const
{
    return (id >= KTCAP_HID_EDID && id <= KTCAP_HID_LOOP_THROUGH_EDID_VALID) ||
           id == KTCAP_HID_INFOFRAME_VALID ||
           (id >= KtcapHidInfoFrameId(0) && id <= KtcapHidInfoFrameId(KTCAP_INFOFRAME_COUNT - 1));
}

HidError SimEdidArea::Get(uint8_t id, SimPayload& reply)
{
    reply = m_state.Reply(id);
    return HidError::None;
}

HidError SimEdidArea::Set(uint8_t id, const uint8_t* p, size_t n)
{
    return m_state.StoreSetting(id, p, n);
}

void SimEdidArea::SetInfoFrameValid(uint32_t index, bool valid)
{
    SimPayload& report = m_state.status[KTCAP_HID_INFOFRAME_VALID];
    uint32_t mask = 0;
    GetLE32(report.data(), report.size(), 0, mask);
    SimPut32(report, 0, valid ? mask | (1u << index) : mask & ~(1u << index));
    m_state.Raise(KtcapNotifyInfoFrameBit(index));
}

void SimEdidArea::SetInfoFrame(uint32_t index, const SimPayload& packet)
{
    if (index >= KTCAP_INFOFRAME_COUNT)
        return;
    SimPayload p = packet;
    p.resize(KTCAP_LEN_INFOFRAME, 0);
    m_state.status[KtcapHidInfoFrameId(index)] = p;
    SetInfoFrameValid(index, true);
}

void SimEdidArea::ClearInfoFrame(uint32_t index)
{
    if (index >= KTCAP_INFOFRAME_COUNT)
        return;
    m_state.status[KtcapHidInfoFrameId(index)] = SimZeros(KTCAP_LEN_INFOFRAME);
    SetInfoFrameValid(index, false);
}

void SimEdidArea::SetLoopThrough(bool valid, const SimPayload& edid)
{
    SimPayload e = edid;
    e.resize(KTCAP_LEN_LOOP_THROUGH_EDID, 0);
    m_state.status[KTCAP_HID_LOOP_THROUGH_EDID] = e;
    m_state.status[KTCAP_HID_LOOP_THROUGH_EDID_VALID] = {uint8_t(valid ? 1 : 0)};
    m_state.Raise(KTCAP_NOTIFY_LOOP_THROUGH_CHANGED | KTCAP_NOTIFY_LOOP_THROUGH_EDID_CHANGED);
}
