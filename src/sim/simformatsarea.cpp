#include "sim/simformatsarea.h"

#include "protocol/kt_hid_reports.h"

namespace
{
uint32_t Fourcc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 |
           uint32_t(uint8_t(d)) << 24;
}
} // namespace

SimFormatsArea::SimFormatsArea(SimDeviceState& state) : m_state(state)
{
    auto& f = m_state.factory;
    SimPayload fourcc = SimZeros(KTCAP_LEN_VIDEO_OUTPUT_FOURCC);
    fourcc[0] = 2;
    SimPut32(fourcc, 1, Fourcc('Y', 'U', 'Y', '2'));
    SimPut32(fourcc, 5, Fourcc('N', 'V', '1', '2'));
    f[KTCAP_HID_VIDEO_OUTPUT_FOURCC] = fourcc;

    SimPayload sizes = SimZeros(KTCAP_LEN_VIDEO_OUTPUT_FRAME_SIZE);
    const uint16_t wh[][2] = {{1920, 1080}, {1280, 720}, {640, 480}};
    sizes[0] = 3;
    sizes[1] = 0;
    for (size_t i = 0; i < 3; ++i)
    {
        SimPut16(sizes, 2 + 4 * i, wh[i][0]);
        SimPut16(sizes, 4 + 4 * i, wh[i][1]);
    }
    f[KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE] = sizes;

    SimPayload intervals = SimZeros(KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL);
    const uint32_t iv[] = {166667, 333333, 400000};
    intervals[0] = 3;
    for (size_t i = 0; i < 3; ++i)
        SimPut32(intervals, 2 + 4 * i, iv[i]);
    f[KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL] = intervals;
}

bool SimFormatsArea::Owns(uint8_t id) const
{
    return id >= KTCAP_HID_VIDEO_OUTPUT_FOURCC && id <= KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL;
}

HidError SimFormatsArea::Get(uint8_t id, SimPayload& reply)
{
    reply = m_state.Reply(id);
    return HidError::None;
}

HidError SimFormatsArea::Set(uint8_t id, const uint8_t* p, size_t n)
{
    // The device refuses a list whose count is beyond its room.
    const uint8_t limit = id == KTCAP_HID_VIDEO_OUTPUT_FOURCC       ? 3
                          : id == KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE ? 24
                                                                    : 8;
    return m_state.StoreList(id, p, n, limit);
}
