#pragma once
// Faults a test asks the simulated device for: failed exchanges, a flash that stays
// busy, corrupted, replaced or cut replies, texts without their terminator and counts
// beyond their bounds. The device holds its lock while it consults them.

#include "platform/ihidhandle.h"
#include "sim/simdevicestate.h"

#include <cstddef>
#include <cstdint>
#include <map>

class SimFaults
{
public:
    // The next count exchanges of id fail with error; a count of 0 drops the fault.
    void FailNext(uint8_t id, uint32_t count, HidError error);
    // The next count exchanges of any report fail with error (after those of their own id).
    void FailNextExchanges(uint32_t count, HidError error) { m_anyFault = PendingFault{count, error}; }
    // The next count writes of id fail with error, while its reads still answer: a
    // device that refuses a setting the host read a moment before.
    void FailNextSet(uint8_t id, uint32_t count, HidError error);
    // True, with the error, when this exchange of id is one that must fail.
    bool TakeFailure(uint8_t id, HidError& error);
    // The same for a write, which the write-only faults also fail.
    bool TakeSetFailure(uint8_t id, HidError& error);

    void SetStayBusy(bool busy) { m_bStayBusy = busy; }
    bool StayBusy() const { return m_bStayBusy; }

    void CorruptNextReply(uint8_t id, size_t payloadOffset, uint8_t xorMask);
    void SetReplyOverride(uint8_t id, const SimPayload& payload); // cut or zero-padded
    void ClearReplyOverride(uint8_t id);
    void SetUnterminatedStrings(bool on)
    {
        m_bUnterminated = on;
    } // identity texts and device name fill their fields
    void SetOutOfRangeCounts(bool on) { m_bOutOfRange = on; } // list counts and lengths beyond their bounds

    // Applies the faults asked for to a reply the device built (of its frame's length).
    void ShapeReply(uint8_t id, SimPayload& reply);

private:
    void FillTexts(uint8_t id, SimPayload& reply) const;
    void BreakCounts(uint8_t id, SimPayload& reply) const;

    struct PendingFault
    {
        uint32_t count = 0;
        HidError error = HidError::GeneralFailure;
    };
    struct Corruption
    {
        size_t offset = 0;
        uint8_t xorMask = 0;
    };
    std::map<uint8_t, PendingFault> m_faults;
    std::map<uint8_t, PendingFault> m_setFaults;
    PendingFault m_anyFault;
    std::map<uint8_t, Corruption> m_corruptions;
    std::map<uint8_t, SimPayload> m_overrides;
    bool m_bStayBusy = false;
    bool m_bUnterminated = false;
    bool m_bOutOfRange = false;
};
