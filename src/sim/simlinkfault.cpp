#include "sim/simlinkfault.h"

#include <chrono>

void SimLinkFault::Set(uint32_t ms, bool bFail)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_nDelayMs.store(ms);
        m_bFail = bFail && ms > 0;
        m_bCounting.store(false);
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

void SimLinkFault::SetLateFrom(uint32_t nth, uint32_t ms)
{
    if (nth <= 1)
        return SetLate(ms);
    std::lock_guard<std::mutex> guard(m_lock);
    m_nLateIn = nth - 1;
    m_nLateFromMs = ms;
    m_bCounting.store(true);
}

SimLinkFault::Arrival SimLinkFault::Arrive()
{
    if (m_nDelayMs.load() == 0 && !m_bCounting.load())
        return {};
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bCounting.load() && m_nLateIn-- == 0)
    {
        // This one is the nth: it and all after it are late.
        m_bCounting.store(false);
        m_nDelayMs.store(m_nLateFromMs);
        m_bFail = false;
    }
    const Arrival arrival{m_nDelayMs.load(), m_bFail, m_nGeneration};
    if (arrival.nMs != 0)
        ++m_nWaiting;
    return arrival;
}

HidError SimLinkFault::Wait(const Arrival& arrival)
{
    if (arrival.nMs == 0)
        return HidError::None;
    std::unique_lock<std::mutex> guard(m_lock);
    // A change since the exchange came has ended its wait already.
    m_changed.wait_for(guard, std::chrono::milliseconds(arrival.nMs),
                       [&] { return m_nGeneration != arrival.nGeneration; });
    --m_nWaiting;
    return arrival.bFail ? HidError::GeneralFailure : HidError::None;
}
