/*
 * Copies intervals between a vector and the protocol's counted list, where u8Count says how many
 * entries are meaningful.
 */
#pragma once
// Frame-interval lists of the tests, from and to plain vectors.

#include "protocol/kt_report_formats.h"

#include <QVector>

using Intervals = QVector<uint32_t>;

inline VideoOutputFrameIntervals IntervalList(const Intervals& values, int nDefault)
{
    VideoOutputFrameIntervals list;
    // Values past the maximum are dropped; the copy loop runs to this capped count.
    list.u8Count = uint8_t(std::min<int>(values.size(), KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX));
    list.u8DefaultIndex = uint8_t(nDefault);
    for (int i = 0; i < list.u8Count; ++i)
        list.au32Intervals[i] = values[i];
    return list;
}

inline Intervals IntervalValues(const VideoOutputFrameIntervals& list)
{
    Intervals v;
    for (int i = 0; i < list.u8Count; ++i)
        v << list.au32Intervals[i];
    return v;
}
