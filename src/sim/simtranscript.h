#pragma once
// The frames a simulated device saw, in order, for tests that check what was sent;
// the oldest frames go once the size limit is reached.

#include "platform/ihidhandle.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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

// Without a limit every frame is kept. With one, the frames live in a ring of
// that many records whose bytes share one store of kBytesPerFrame bytes a frame
// (fewer frames are kept when they are longer than that on average): both are
// made when the limit is set, so recording a frame allocates nothing once the
// ring is full, and their memory is touched only as frames come.
class SimTranscript
{
public:
    static constexpr size_t kEveryFrame = SIZE_MAX;
    static constexpr size_t kBytesPerFrame = 128;
    static constexpr size_t kMinBytes = 4096; // room for the longest frame
    static constexpr size_t kMaxLimit = size_t(1) << 20;

    void Record(SimFrameDirection dir, uint8_t id, size_t length, HidError result, const uint8_t* bytes,
                size_t n);
    std::vector<SimFrameRecord> Frames() const;
    void Clear();
    void SetLimit(size_t frames); // at least one frame, at most kMaxLimit (or every frame)
    // The payload of the last successful write of id; empty when none. Each id keeps
    // its own copy, made when that id is first written.
    std::vector<uint8_t> LastSetPayload(uint8_t id) const;

private:
    // Trivial, so a ring of them is not written to before frames come.
    struct Entry
    {
        SimFrameDirection direction;
        uint8_t id;
        HidError result;
        size_t length;
        size_t nOffset; // of its bytes in the store
        size_t nBytes;
    };
    bool Limited() const { return m_nLimit != kEveryFrame; }
    const Entry& At(size_t i) const;
    const uint8_t* Bytes() const { return Limited() ? m_pStore.get() : m_bytes.data(); }
    void Append(SimFrameDirection dir, uint8_t id, size_t length, HidError result, const uint8_t* bytes,
                size_t n);
    void DropOldest();
    // Where n bytes go in the ring's store, after dropping the frames in the way.
    size_t Place(size_t n);

    size_t m_nLimit = kEveryFrame;
    size_t m_nCount = 0;
    // Without a limit: every frame and its bytes, appended.
    std::vector<Entry> m_entries;
    std::vector<uint8_t> m_bytes;
    // With one: the ring (oldest at m_nFirst) and its byte store, where the
    // kept bytes run in order from the oldest frame's up to m_nHead.
    std::unique_ptr<Entry[]> m_pRing;
    std::unique_ptr<uint8_t[]> m_pStore;
    size_t m_nStoreSize = 0;
    size_t m_nFirst = 0;
    size_t m_nHead = 0;
    std::array<std::vector<uint8_t>, 256> m_lastSet;
};
