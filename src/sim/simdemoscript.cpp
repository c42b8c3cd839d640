#include "sim/simdemoscript.h"

namespace
{
SimVideoSignal Mode720p50()
{
    SimVideoSignal s;
    s.u32Width = 1280;
    s.u32Height = 720;
    s.u32TotalWidth = 1980;
    s.u32TotalHeight = 750;
    s.u32FrameDuration = 200000; // 50 Hz in 100 ns units
    return s;
}
} // namespace

SimDemoScript::SimDemoScript(SimInputArea& input, int64_t startMs)
    : m_input(input), m_nNextMs(startMs + kStepMs)
{
}

void SimDemoScript::Advance(int64_t nowMs)
{
    if (nowMs < m_nNextMs)
        return;
    constexpr int64_t cycleMs = kStepMs * int64_t(kStepCount);
    const int64_t wholeCyclesBehind = (nowMs - m_nNextMs) / cycleMs;
    if (wholeCyclesBehind > 1)
    {
        // Skipping whole cycles keeps the order of the steps.
        m_nNextMs += (wholeCyclesBehind - 1) * cycleMs;
        m_nPlayed += size_t(wholeCyclesBehind - 1) * kStepCount;
    }
    while (nowMs >= m_nNextMs)
    {
        Play(m_nPlayed % kStepCount);
        ++m_nPlayed;
        m_nNextMs += kStepMs;
    }
}

void SimDemoScript::Play(size_t step)
{
    switch (step)
    {
    case 0: // the embedded audio goes
        m_input.SetAudioSignal(0, false, 0, 0);
        break;
    case 1: // and comes back: two channels of LPCM, 16 bits, 48 kHz
        m_input.SetAudioSignal(1, true, 16, 48000);
        break;
    case 2: // the source is unplugged
        m_input.SetNoSignal();
        break;
    case 3: // and plugged in again, 1080p60
        m_input.SetVideoSignal(SimVideoSignal());
        break;
    case 4: // the source changes its mode
        m_input.SetVideoSignal(Mode720p50());
        break;
    default: // and changes back
        m_input.SetVideoSignal(SimVideoSignal());
        break;
    }
}
