#pragma once
// A small stand-in device for the channel tests: an output report is kept and
// read back by an input report of the same id and length; other reads get a
// fixed pattern. Strict about lengths, as the real firmware is.

#include "ihidhandle.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

class EchoFrameDevice
{
public:
    HidError GetInputReport(uint8_t* frame, size_t length)
    {
        if (frame == nullptr || length < 2)
            return HidError::GeneralFailure;
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_kept.find(frame[0]);
        if (it != m_kept.end())
        {
            if (it->second.size() != length)
                return HidError::GeneralFailure;
            std::copy(it->second.begin(), it->second.end(), frame);
            return HidError::None;
        }
        for (size_t i = 1; i < length; ++i)
            frame[i] = Pattern(frame[0], i);
        return HidError::None;
    }

    HidError SetOutputReport(const uint8_t* frame, size_t length)
    {
        if (frame == nullptr || length < 2)
            return HidError::GeneralFailure;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_kept[frame[0]].assign(frame, frame + length);
        return HidError::None;
    }

    // What a never-written report of that id holds at byte i of its frame.
    static uint8_t Pattern(uint8_t u8Id, size_t i) { return static_cast<uint8_t>(u8Id * 31u + i * 7u + 1u); }

private:
    std::mutex m_mutex;
    std::map<uint8_t, std::vector<uint8_t>> m_kept;
};
