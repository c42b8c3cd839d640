#include "sim/simtranscript.h"

void SimTranscript::Record(SimFrameDirection dir, uint8_t id, size_t length, HidError result,
                           const uint8_t* bytes, size_t n)
{
    // A full transcript hands its oldest frame's storage to the newest, so a
    // device that talks all day stops growing once the limit is reached.
    SimFrameRecord r;
    if (m_frames.size() >= m_nLimit)
    {
        r = std::move(m_frames.front());
        m_frames.pop_front();
    }
    r.direction = dir;
    r.id = id;
    r.length = length;
    r.result = result;
    if (bytes && n)
        r.bytes.assign(bytes, bytes + n);
    else
        r.bytes.clear();
    if (dir == SimFrameDirection::Set && result == HidError::None && bytes && n)
        m_lastSet[id].assign(bytes + 1, bytes + n);
    m_frames.push_back(std::move(r));
    while (m_frames.size() > m_nLimit)
        m_frames.pop_front();
}

std::vector<SimFrameRecord> SimTranscript::Frames() const
{
    return std::vector<SimFrameRecord>(m_frames.begin(), m_frames.end());
}

void SimTranscript::SetLimit(size_t frames)
{
    m_nLimit = frames == 0 ? 1 : frames;
    while (m_frames.size() > m_nLimit)
        m_frames.pop_front();
}

std::vector<uint8_t> SimTranscript::LastSetPayload(uint8_t id) const
{
    auto it = m_lastSet.find(id);
    return it == m_lastSet.end() ? std::vector<uint8_t>() : it->second;
}
