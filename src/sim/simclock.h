#pragma once
// The time source of the simulated devices: the steady clock by default; tests hand in
// a SimManualClock so that delays (the post-reconfiguration reboot) pass on demand.

#include <cstdint>

class SimClock
{
public:
    virtual ~SimClock() = default;
    // Milliseconds on a monotonic scale.
    virtual int64_t NowMs() const;
};
