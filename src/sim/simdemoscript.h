#pragma once
// The demo a resident simulated device plays, so the program's pages and notifications
// have something to follow: every few seconds the device's signal changes (embedded audio
// goes and comes back, the source is unplugged and plugged in again, the mode changes and
// changes back), each step raising its notification bits. Driven by the device's clock:
// the steps that are due play, in order, at the device's next exchange.

#include "sim/siminputarea.h"

#include <cstddef>
#include <cstdint>

class SimDemoScript
{
public:
    static constexpr int64_t kStepMs = 4000;
    static constexpr size_t kStepCount = 6;

    // The first step is due one step after startMs.
    SimDemoScript(SimInputArea& input, int64_t startMs);

    // Plays every step due by nowMs. After a long pause only the last cycle is played, so
    // a device that was not asked for a while does not replay hours of changes.
    void Advance(int64_t nowMs);

private:
    void Play(size_t step);

    SimInputArea& m_input;
    int64_t m_nNextMs;
    size_t m_nPlayed = 0;
};
