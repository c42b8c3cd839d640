#pragma once
// A clock that moves only when a test advances it.

#include "sim/simclock.h"

#include <atomic>
#include <cstdint>

class SimManualClock : public SimClock
{
public:
    int64_t NowMs() const override { return m_nNowMs.load(); }
    void AdvanceMs(int64_t ms) { m_nNowMs.fetch_add(ms); }

private:
    std::atomic<int64_t> m_nNowMs{1000};
};
