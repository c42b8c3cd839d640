#pragma once
// Changes to the device's frame-interval and image-size lists, made on the report
// just read. Each returns true only when the list changed, so callers write (and
// announce) nothing otherwise. The lists stay in the device's order (shortest
// interval, smallest size first) and the default stays on its entry.

#include "protocol/kt_report_formats.h"

#include <cstdint>

class COutputListEdits
{
public:
    // Adds a value that is not listed yet. A full list takes nothing: the program
    // never drops one of the user's entries to make room.
    static bool AddInterval(VideoOutputFrameIntervals& list, uint32_t u32Interval);
    static bool AddSize(VideoOutputFrameSizes& list, VideoOutputSize size);
    // Removes a listed value; a value that is not listed, or the last entry, is
    // kept. Removing the default makes the next entry the default, or the one
    // before when the default was the last.
    static bool RemoveInterval(VideoOutputFrameIntervals& list, uint32_t u32Interval);
    static bool RemoveSize(VideoOutputFrameSizes& list, VideoOutputSize size);
    // Makes the listed value the default, by its index in this list.
    static bool SetDefaultInterval(VideoOutputFrameIntervals& list, uint32_t u32Interval);
    static bool SetDefaultSize(VideoOutputFrameSizes& list, VideoOutputSize size);

    // The packed value of a size in a ListOption, and back.
    static uint32_t PackSize(VideoOutputSize size);
    static VideoOutputSize UnpackSize(uint32_t u32Value);
};
