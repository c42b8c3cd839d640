#pragma once
// Layouts of the capture output choices the device offers to the computer: its colour
// formats (FOURCC codes in priority order), its image sizes and its frame intervals, each
// list with its count and, for sizes and intervals, the index of the default entry.

#include "protocol/kt_hid_reports.h"
#include "protocol/kt_report_layout.h"

#include <cstddef>
#include <cstdint>
#include <tuple>

// Sorts the first u8Count entries by less (a stable insertion sort, so equal entries keep
// their order) and moves u8Index along with the entry it names.
template <typename Entry, typename Less>
void KtSortKeepingIndex(Entry* entries, uint8_t u8Count, uint8_t& u8Index, Less less)
{
    for (size_t i = 1; i < u8Count; ++i)
    {
        for (size_t j = i; j > 0 && less(entries[j], entries[j - 1]); --j)
        {
            const Entry tmp = entries[j];
            entries[j] = entries[j - 1];
            entries[j - 1] = tmp;
            if (u8Index == j)
                u8Index = static_cast<uint8_t>(j - 1);
            else if (u8Index == j - 1)
                u8Index = static_cast<uint8_t>(j);
        }
    }
}

// ---- colour formats (KTCAP_HID_VIDEO_OUTPUT_FOURCC) ----

// A FOURCC code: the four letters in memory order, first letter in the lowest byte.
constexpr uint32_t KtcapFourcc(char c0, char c1, char c2, char c3)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(c0)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c1)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c2)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c3)) << 24);
}

constexpr uint32_t KTCAP_FOURCC_YUY2 = KtcapFourcc('Y', 'U', 'Y', '2');
constexpr uint32_t KTCAP_FOURCC_YUYV = KtcapFourcc('Y', 'U', 'Y', 'V');
constexpr uint32_t KTCAP_FOURCC_UYVY = KtcapFourcc('U', 'Y', 'V', 'Y');
constexpr uint32_t KTCAP_FOURCC_BGR24 = KtcapFourcc('B', 'G', 'R', ' '); // shown as "RGB 24"
constexpr uint32_t KTCAP_FOURCC_BGRA = KtcapFourcc('B', 'G', 'R', 'A');  // shown as "RGB 32"
constexpr uint32_t KTCAP_FOURCC_NV12 = KtcapFourcc('N', 'V', '1', '2');
constexpr uint32_t KTCAP_FOURCC_I420 = KtcapFourcc('I', '4', '2', '0');
constexpr uint32_t KTCAP_FOURCC_P010 = KtcapFourcc('P', '0', '1', '0');
constexpr uint32_t KTCAP_FOURCC_P210 = KtcapFourcc('P', '2', '1', '0');
constexpr uint32_t KTCAP_FOURCC_Y210 = KtcapFourcc('Y', '2', '1', '0');
// The code the colour-format editor gives a name it does not know.
constexpr uint32_t KTCAP_FOURCC_UNKN = KtcapFourcc('U', 'N', 'K', 'N');

// Formats the device offers at once, in priority order.
constexpr uint32_t KTCAP_VIDEO_OUTPUT_FOURCC_MAX = 3;

// The colour formats of the capture output: payload of KTCAP_HID_VIDEO_OUTPUT_FOURCC.
struct VideoOutputFourcc : KtReportLayout<VideoOutputFourcc, KTCAP_LEN_VIDEO_OUTPUT_FOURCC>
{
    uint8_t u8Count = 0; // meaningful codes, at most KTCAP_VIDEO_OUTPUT_FOURCC_MAX
    uint32_t au32Fourcc[KTCAP_VIDEO_OUTPUT_FOURCC_MAX] = {};

    // All three code slots travel, as held.
    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&VideoOutputFourcc::u8Count, 0),
            KtFieldAt(&VideoOutputFourcc::au32Fourcc, 1),
        };
    }

    // Irregular on reading: a count above the room is read as the room. That clamp is
    // the program's protection against a device answering an out-of-range count, so no
    // reader walks past the codes.
    void DecodeFields(const uint8_t* p, size_t n)
    {
        KtDecodeTable(*this, p, n);
        if (u8Count > KTCAP_VIDEO_OUTPUT_FOURCC_MAX)
            u8Count = KTCAP_VIDEO_OUTPUT_FOURCC_MAX;
    }
};

// ---- image sizes (KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE) ----

// Sizes the device keeps in its list.
constexpr uint32_t KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX = 24;

// One image size of the list.
struct VideoOutputSize
{
    static constexpr size_t SIZE = 4;

    uint16_t u16Width = 0;
    uint16_t u16Height = 0;

    bool operator==(const VideoOutputSize& o) const
    {
        return u16Width == o.u16Width && u16Height == o.u16Height;
    }
    bool operator!=(const VideoOutputSize& o) const { return !(*this == o); }

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&VideoOutputSize::u16Width, 0),
            KtFieldAt(&VideoOutputSize::u16Height, 2),
        };
    }
};

// The image sizes of the capture output, smallest first as the device stores them:
// payload of KTCAP_HID_VIDEO_OUTPUT_FRAME_SIZE.
struct VideoOutputFrameSizes : KtReportLayout<VideoOutputFrameSizes, KTCAP_LEN_VIDEO_OUTPUT_FRAME_SIZE>
{
    uint8_t u8Count = 0;        // valid entries, at most KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX
    uint8_t u8DefaultIndex = 0; // below the count, 0 for an empty list
    VideoOutputSize arSizes[KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX] = {};

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&VideoOutputFrameSizes::u8Count, 0),
            KtFieldAt(&VideoOutputFrameSizes::u8DefaultIndex, 1),
            KtFieldAt(&VideoOutputFrameSizes::arSizes, 2),
        };
    }

    // The order the device keeps: by width, then by height.
    static bool IsSmaller(const VideoOutputSize& a, const VideoOutputSize& b)
    {
        return a.u16Width != b.u16Width ? a.u16Width < b.u16Width : a.u16Height < b.u16Height;
    }

    // Index of the first valid entry equal to size, or -1.
    int Find(const VideoOutputSize& size) const
    {
        for (size_t i = 0; i < u8Count && i < KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX; ++i)
            if (arSizes[i] == size)
                return static_cast<int>(i);
        return -1;
    }

    // Puts the valid entries smallest first; the default index follows its entry.
    void SortKeepingDefault() { KtSortKeepingIndex(arSizes, u8Count, u8DefaultIndex, IsSmaller); }

    // Irregular on reading: a count above the list's room is read as the room, and a
    // default index that names no valid entry as 0: the program's protection against a
    // device answering out-of-range values, so no reader indexes past the list. Entries
    // beyond the count are kept as read, so a rewrite carries them back unchanged.
    void DecodeFields(const uint8_t* p, size_t n)
    {
        KtDecodeTable(*this, p, n);
        if (u8Count > KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX)
            u8Count = KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX;
        if (u8DefaultIndex >= u8Count)
            u8DefaultIndex = 0;
    }
};

// ---- frame intervals (KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL) ----

// Intervals the device keeps in its list.
constexpr uint32_t KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX = 8;
// Frame intervals are in 100 ns units: a rate is this divided by the interval.
constexpr uint32_t KTCAP_FRAME_INTERVAL_UNITS_PER_SECOND = 10000000;
// 59.94 frames per second as the program holds it, and as the device itself reports it.
constexpr uint32_t KTCAP_FRAME_INTERVAL_59_94 = 166833;
constexpr uint32_t KTCAP_FRAME_INTERVAL_59_94_DEVICE = 166834;

// The frame intervals of the capture output, shortest first: payload of
// KTCAP_HID_VIDEO_OUTPUT_FRAME_INTERVAL.
struct VideoOutputFrameIntervals
    : KtReportLayout<VideoOutputFrameIntervals, KTCAP_LEN_VIDEO_OUTPUT_FRAME_INTERVAL>
{
    uint8_t u8Count = 0;        // valid entries, at most KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX
    uint8_t u8DefaultIndex = 0; // below the count, 0 for an empty list
    uint32_t au32Intervals[KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX] = {}; // 100 ns units

    static constexpr auto Fields()
    {
        return std::tuple{
            KtFieldAt(&VideoOutputFrameIntervals::u8Count, 0),
            KtFieldAt(&VideoOutputFrameIntervals::u8DefaultIndex, 1),
            KtFieldAt(&VideoOutputFrameIntervals::au32Intervals, 2),
        };
    }

    // Where interval i lies, for the fix-up made on a payload in place.
    static constexpr size_t IntervalOffset(size_t i)
    {
        return KtFieldOffset<&VideoOutputFrameIntervals::au32Intervals>() + sizeof(uint32_t) * i;
    }

    // Index of the first valid entry equal to u32Interval, or -1.
    int Find(uint32_t u32Interval) const
    {
        for (size_t i = 0; i < u8Count && i < KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX; ++i)
            if (au32Intervals[i] == u32Interval)
                return static_cast<int>(i);
        return -1;
    }

    // Puts the valid entries shortest first (highest rate first); the default index
    // follows its entry.
    void SortKeepingDefault()
    {
        KtSortKeepingIndex(au32Intervals, u8Count, u8DefaultIndex,
                           [](uint32_t a, uint32_t b) { return a < b; });
    }

    // The number of intervals a reader may walk in a payload whose count byte is
    // u8CountByte: the count, bounded by the list's room (a device may answer more).
    static constexpr size_t BoundedCount(uint8_t u8CountByte)
    {
        return u8CountByte > KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX ? KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX
                                                                   : u8CountByte;
    }

    // Irregular on reading: a count above the list's room is read as the room, and a
    // default index that names no valid entry as 0: the program's protection against a
    // device answering out-of-range values. Entries beyond the count are kept as read.
    void DecodeFields(const uint8_t* p, size_t n)
    {
        KtDecodeTable(*this, p, n);
        u8Count = static_cast<uint8_t>(BoundedCount(u8Count));
        if (u8DefaultIndex >= u8Count)
            u8DefaultIndex = 0;
    }
};
