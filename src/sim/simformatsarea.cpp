#include "sim/simformatsarea.h"

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_formats.h"
#include "sim/simlayout.h"

#include <algorithm>
#include <iterator>

namespace
{
// The device refuses a list whose count is beyond its room, or whose default index
// names no entry of a list that has entries.
bool IsListInRange(uint8_t u8Count, uint8_t u8DefaultIndex, uint32_t u32Room)
{
    return u8Count <= u32Room && (u8Count == 0 || u8DefaultIndex < u8Count);
}

} // namespace

SimFormatsArea::SimFormatsArea(SimDeviceState& state) : m_state(state)
{
    auto& f = m_state.factory;
    const bool bPlanar = (m_state.model.u32VideoCapsFlags & KTCAP_VIDEO_CAPS_NV12_I420) != 0;
    VideoOutputFourcc fourcc;
    fourcc.u8Count = 2;
    fourcc.au32Fourcc[0] = KTCAP_FOURCC_YUY2;
    fourcc.au32Fourcc[1] = bPlanar ? KTCAP_FOURCC_NV12 : KTCAP_FOURCC_UYVY;
    f[KTCAP_HID_VIDEO_OUTPUT_FOURCC] = SimEncoded(fourcc, KTCAP_LEN_VIDEO_OUTPUT_FOURCC);

    // 640 x 480, 1280 x 720 and 1920 x 1080, the largest the default.
    VideoOutputFrameSizes sizes;
    sizes.u8Count = 3;
    sizes.arSizes[0] = VideoOutputSize{640, 480};
    sizes.arSizes[1] = VideoOutputSize{1280, 720};
    sizes.arSizes[2] = VideoOutputSize{1920, 1080};
    sizes.u8DefaultIndex = 2;
    f[KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE] = SimEncoded(sizes, KTCAP_LEN_VIDEO_OUTPUT_FRAME_SIZE);

    // 60, 59.94, 30 and 25 frames per second, 60 the default.
    VideoOutputFrameIntervals intervals;
    const uint32_t au32Factory[] = {166667, KTCAP_FRAME_INTERVAL_59_94_DEVICE, 333333, 400000};
    intervals.u8Count = uint8_t(std::size(au32Factory));
    std::copy(std::begin(au32Factory), std::end(au32Factory), intervals.au32Intervals);
    intervals.u8DefaultIndex = 0;
    f[KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL] = SimEncoded(intervals, KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL);
}

bool SimFormatsArea::Owns(uint8_t id) const
{
    return id == KTCAP_HID_VIDEO_OUTPUT_FOURCC || id == KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE ||
           id == KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL;
}

HidError SimFormatsArea::Get(uint8_t id, SimPayload& reply)
{
    reply = m_state.Reply(id);
    return HidError::None;
}

HidError SimFormatsArea::Set(uint8_t id, const uint8_t* p, size_t n)
{
    switch (id)
    {
    case KTCAP_HID_VIDEO_OUTPUT_FOURCC:
        return SetFourcc(p, n);
    case KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE:
        return SetFrameSizes(p, n);
    case KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL:
        return SetFrameIntervals(p, n);
    default:
        return HidError::GeneralFailure;
    }
}

HidError SimFormatsArea::SetFourcc(const uint8_t* p, size_t n)
{
    // The count is judged as sent: the layout would read an excess one as the room.
    VideoOutputFourcc fourcc;
    if (!fourcc.Decode(p, n) ||
        p[KtFieldOffset<&VideoOutputFourcc::u8Count>()] > KTCAP_VIDEO_OUTPUT_FOURCC_MAX)
        return HidError::GeneralFailure;
    // The priority order is the host's.
    return m_state.StoreSetting(KTCAP_HID_VIDEO_OUTPUT_FOURCC, p, n);
}

HidError SimFormatsArea::SetFrameSizes(const uint8_t* p, size_t n)
{
    VideoOutputFrameSizes sizes;
    if (!sizes.Decode(p, n) || !IsListInRange(p[KtFieldOffset<&VideoOutputFrameSizes::u8Count>()],
                                              p[KtFieldOffset<&VideoOutputFrameSizes::u8DefaultIndex>()],
                                              KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX))
        return HidError::GeneralFailure;
    // Smallest first: by width, then by height.
    sizes.SortKeepingDefault();
    const SimPayload stored = SimEncoded(sizes, KTCAP_LEN_VIDEO_OUTPUT_FRAME_SIZE);
    return m_state.StoreSetting(KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE, stored.data(), stored.size());
}

HidError SimFormatsArea::SetFrameIntervals(const uint8_t* p, size_t n)
{
    VideoOutputFrameIntervals intervals;
    if (!intervals.Decode(p, n) ||
        !IsListInRange(p[KtFieldOffset<&VideoOutputFrameIntervals::u8Count>()],
                       p[KtFieldOffset<&VideoOutputFrameIntervals::u8DefaultIndex>()],
                       KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX))
        return HidError::GeneralFailure;
    // The device knows 59.94 Hz by its own interval, whichever of the two the host sends.
    for (size_t i = 0; i < intervals.u8Count; ++i)
        if (intervals.au32Intervals[i] == KTCAP_FRAME_INTERVAL_59_94)
            intervals.au32Intervals[i] = KTCAP_FRAME_INTERVAL_59_94_DEVICE;
    intervals.SortKeepingDefault();
    const SimPayload stored = SimEncoded(intervals, KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL);
    return m_state.StoreSetting(KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL, stored.data(), stored.size());
}
