#pragma once
// The frames a simulated device saw, in order, for tests that check what was sent;
// the oldest frames go once the size limit is reached.

#include "platform/ihidhandle.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

enum class SimFrameDirection
{
    Get, // input report read by the host
    Set, // output report written by the host
};

// One frame as the device saw it. For a get, bytes is the reply (id byte first) when
// the exchange succeeded, else the id byte alone; for a set, the frame as sent.
struct SimFrameRecord
{
    SimFrameDirection direction = SimFrameDirection::Get;
    uint8_t id = 0;
    size_t length = 0; // transfer length the host asked for, id byte included
    HidError result = HidError::None;
    std::vector<uint8_t> bytes;
};

class SimTranscript
{
public:
    void Record(SimFrameDirection dir, uint8_t id, size_t length, HidError result, const uint8_t* bytes,
                size_t n);
    std::vector<SimFrameRecord> Frames() const;
    void Clear() { m_frames.clear(); }
    static constexpr size_t kEveryFrame = SIZE_MAX;
    void SetLimit(size_t frames); // at least one frame is kept
    // The payload of the last successful write of id; empty when none.
    std::vector<uint8_t> LastSetPayload(uint8_t id) const;

private:
    std::deque<SimFrameRecord> m_frames;
    size_t m_nLimit = kEveryFrame;
    std::map<uint8_t, std::vector<uint8_t>> m_lastSet;
};
