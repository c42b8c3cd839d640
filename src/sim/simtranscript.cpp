/*
 * Logs frames either in vectors that grow without limit or in a fixed ring of records whose bytes
 * share one store. Record notes the payload of a successful write and passes every frame to
 * Append, which in limited mode lets Place find room by dropping the oldest frames. The last
 * written payloads are held apart from the log, so dropping frames, Clear and SetLimit leave them
 * alone.
 */
#include "sim/simtranscript.h"

#include <algorithm>
#include <cstring>

void SimTranscript::Record(SimFrameDirection dir, uint8_t id, size_t length, HidError result,
                           const uint8_t* bytes, size_t n)
{
    if (!bytes)
        n = 0;
    // The id byte is skipped, so a frame of one byte leaves an empty payload.
    if (dir == SimFrameDirection::Set && result == HidError::None && n)
        m_lastSet[id].assign(bytes + 1, bytes + n);
    Append(dir, id, length, result, bytes, n);
}

const SimTranscript::Entry& SimTranscript::At(size_t i) const
{
    return Limited() ? m_pRing[(m_nFirst + i) % m_nLimit] : m_entries[i];
}

void SimTranscript::Append(SimFrameDirection dir, uint8_t id, size_t length, HidError result,
                           const uint8_t* bytes, size_t n)
{
    Entry entry{dir, id, result, length, 0, n};
    if (!Limited())
    {
        entry.nOffset = m_bytes.size();
        if (n)
            m_bytes.insert(m_bytes.end(), bytes, bytes + n);
        m_entries.push_back(entry);
        ++m_nCount;
        return;
    }
    // A frame longer than the whole store keeps only what fits; none is that long.
    entry.nBytes = std::min(n, m_nStoreSize);
    // A full ring must lose its oldest record first, or the new one would land in that record's
    // slot.
    if (m_nCount == m_nLimit)
        DropOldest();
    entry.nOffset = Place(entry.nBytes);
    if (entry.nBytes)
        std::memcpy(m_pStore.get() + entry.nOffset, bytes, entry.nBytes);
    m_nHead = entry.nOffset + entry.nBytes;
    m_pRing[(m_nFirst + m_nCount) % m_nLimit] = entry;
    ++m_nCount;
}

void SimTranscript::DropOldest()
{
    m_nFirst = (m_nFirst + 1) % m_nLimit;
    --m_nCount;
}

// A frame's bytes are never split across the end of the store. With 4096 bytes, the head at 4000
// and the oldest frame at 1000, a frame of 200 goes to offset 0. The loop ends because each pass
// drops a frame and Append limits n to the store size.
size_t SimTranscript::Place(size_t n)
{
    for (;;)
    {
        if (m_nCount == 0)
            return m_nHead + n <= m_nStoreSize ? m_nHead : 0;
        const size_t nOldest = At(0).nOffset;
        // Equal offsets mean a gap of zero, so only an empty frame fits until the oldest goes.
        if (nOldest >= m_nHead)
        {
            // Wrapped: the room is the gap up to the oldest frame's bytes.
            if (m_nHead + n <= nOldest)
                return m_nHead;
        }
        else
        {
            // Not wrapped: room after the newest frame's bytes, or before the oldest's.
            if (m_nHead + n <= m_nStoreSize)
                return m_nHead;
            if (n <= nOldest)
                return 0;
        }
        DropOldest();
    }
}

std::vector<SimFrameRecord> SimTranscript::Frames() const
{
    std::vector<SimFrameRecord> frames(m_nCount);
    const uint8_t* pBytes = Bytes();
    for (size_t i = 0; i < m_nCount; ++i)
    {
        const Entry& entry = At(i);
        SimFrameRecord& r = frames[i];
        r.direction = entry.direction;
        r.id = entry.id;
        r.length = entry.length;
        r.result = entry.result;
        if (entry.nBytes)
            r.bytes.assign(pBytes + entry.nOffset, pBytes + entry.nOffset + entry.nBytes);
    }
    return frames;
}

void SimTranscript::Clear()
{
    m_nCount = 0;
    m_nFirst = 0;
    m_nHead = 0;
    m_entries.clear();
    m_bytes.clear();
}

void SimTranscript::SetLimit(size_t frames)
{
    // The newest frames kept so far move into the new storage.
    const std::vector<SimFrameRecord> kept = Frames();
    // The frames must be copied out before this, as it empties the log.
    Clear();
    m_entries.shrink_to_fit();
    m_bytes.shrink_to_fit();
    // Unlimited is tested first, or it would be cut to kMaxLimit; a limit of 0 becomes 1.
    m_nLimit = frames == kEveryFrame ? kEveryFrame : std::min(std::max<size_t>(frames, 1), kMaxLimit);
    m_pRing.reset();
    m_pStore.reset();
    m_nStoreSize = 0;
    if (Limited())
    {
        // Left unwritten (default-initialised) until frames come.
        m_pRing.reset(new Entry[m_nLimit]);
        // A limit of 10 would need 1280 bytes and gets 4096; 100 gets 12800.
        m_nStoreSize = std::max(kMinBytes, m_nLimit * kBytesPerFrame);
        m_pStore.reset(new uint8_t[m_nStoreSize]);
    }
    // With 700 frames kept and a limit of 500, the first 200 are skipped. Long frames may still
    // push out more in Append.
    const size_t nSkip = kept.size() > m_nLimit ? kept.size() - m_nLimit : 0;
    for (size_t i = nSkip; i < kept.size(); ++i)
    {
        const SimFrameRecord& r = kept[i];
        Append(r.direction, r.id, r.length, r.result, r.bytes.data(), r.bytes.size());
    }
}

std::vector<uint8_t> SimTranscript::LastSetPayload(uint8_t id) const
{
    return m_lastSet[id];
}
