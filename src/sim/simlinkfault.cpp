#include "sim/simlinkfault.h"

#include <chrono>

void SimLinkFault::Set(uint32_t ms, bool bFail)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_nDelayMs.store(ms);
        m_bFail = bFail && ms > 0;
        ++m_nGeneration;
    }
    m_changed.notify_all();
}

void SimLinkFault::SetSilentLeavingWaits(uint32_t ms)
{
    // No new generation: each wait of the moment keeps its time and its failure.
    std::lock_guard<std::mutex> guard(m_lock);
    m_nDelayMs.store(ms);
    m_bFail = ms > 0;
}

size_t SimLinkFault::Waiting() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_nWaiting;
}

bool SimLinkFault::IsSilent() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bFail;
}

HidError SimLinkFault::Wait()
{
    if (m_nDelayMs.load() == 0)
        return HidError::None;
    std::unique_lock<std::mutex> guard(m_lock);
    const uint32_t nMs = m_nDelayMs.load();
    const bool bFail = m_bFail;
    const uint64_t nGeneration = m_nGeneration;
    if (nMs == 0)
        return HidError::None;
    ++m_nWaiting;
    m_changed.wait_for(guard, std::chrono::milliseconds(nMs), [&] { return m_nGeneration != nGeneration; });
    --m_nWaiting;
    return bFail ? HidError::GeneralFailure : HidError::None;
}
