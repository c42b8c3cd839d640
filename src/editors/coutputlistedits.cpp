/*
 * Edits the interval and size lists in place through one set of templates, with the overloaded
 * Entries giving the array of either type. A change is made at a found or free position, then
 * SortKeepingDefault restores the order and carries the default index along with its entry. Find
 * decides about duplicates and missing values before anything is written.
 */
#include "editors/coutputlistedits.h"

namespace
{
uint32_t* Entries(VideoOutputFrameIntervals& list)
{
    return list.au32Intervals;
}
VideoOutputSize* Entries(VideoOutputFrameSizes& list)
{
    return list.arSizes;
}

template <typename List, typename Entry> bool Add(List& list, const Entry& entry, uint32_t u32Room)
{
    // The room is tested before the write at index u8Count, which would otherwise fall past the
    // array.
    if (list.u8Count >= u32Room || list.Find(entry) >= 0)
        return false;
    // An empty list may hold an old index; the first entry becomes the default.
    if (list.u8Count == 0)
        list.u8DefaultIndex = 0;
    Entries(list)[list.u8Count] = entry;
    ++list.u8Count;
    list.SortKeepingDefault();
    return true;
}

template <typename List, typename Entry> bool Remove(List& list, const Entry& entry)
{
    const int j = list.Find(entry);
    if (j < 0 || list.u8Count <= 1)
        return false;
    const int n = list.u8Count;
    int d = list.u8DefaultIndex;
    // With 4 entries and default 3, removing entry 1 gives 2, the same entry after the shift.
    // Removing entry 3 also gives 2, the one before. With default 1, removing entry 1 keeps 1,
    // where the next entry lands.
    if (j < d || d == n - 1)
        d = d > 0 ? d - 1 : 0;
    Entry* pEntries = Entries(list);
    for (int i = j; i + 1 < n; ++i)
        pEntries[i] = pEntries[i + 1];
    list.u8Count = static_cast<uint8_t>(n - 1);
    list.u8DefaultIndex = static_cast<uint8_t>(d);
    list.SortKeepingDefault();
    return true;
}

template <typename List, typename Entry> bool SetDefault(List& list, const Entry& entry)
{
    const int nIndex = list.Find(entry);
    if (nIndex < 0 || nIndex == list.u8DefaultIndex)
        return false;
    list.u8DefaultIndex = static_cast<uint8_t>(nIndex);
    return true;
}
} // namespace

bool COutputListEdits::AddInterval(VideoOutputFrameIntervals& list, uint32_t u32Interval)
{
    return Add(list, u32Interval, KTCAP_VIDEO_OUTPUT_FRAME_INTERVAL_MAX);
}

bool COutputListEdits::AddSize(VideoOutputFrameSizes& list, VideoOutputSize size)
{
    return Add(list, size, KTCAP_VIDEO_OUTPUT_FRAME_SIZE_MAX);
}

bool COutputListEdits::RemoveInterval(VideoOutputFrameIntervals& list, uint32_t u32Interval)
{
    return Remove(list, u32Interval);
}

bool COutputListEdits::RemoveSize(VideoOutputFrameSizes& list, VideoOutputSize size)
{
    return Remove(list, size);
}

bool COutputListEdits::SetDefaultInterval(VideoOutputFrameIntervals& list, uint32_t u32Interval)
{
    return SetDefault(list, u32Interval);
}

bool COutputListEdits::SetDefaultSize(VideoOutputFrameSizes& list, VideoOutputSize size)
{
    return SetDefault(list, size);
}

uint32_t COutputListEdits::PackSize(VideoOutputSize size)
{
    // 1920 x 1080 gives 0x04380780. The cast precedes the shift so that a large height cannot
    // reach the sign bit of an int.
    return static_cast<uint32_t>(size.u16Width) | (static_cast<uint32_t>(size.u16Height) << 16);
}

VideoOutputSize COutputListEdits::UnpackSize(uint32_t u32Value)
{
    return VideoOutputSize{static_cast<uint16_t>(u32Value & 0xFFFF), static_cast<uint16_t>(u32Value >> 16)};
}
