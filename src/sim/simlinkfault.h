#pragma once
// The USB link of a simulated device that answers late or not at all: every exchange
// waits a given time first and then goes on, or fails as a control transfer does at
// the kernel's time-out (ETIMEDOUT, a general failure). Its own lock, never the
// device's: a test may end the fault while an exchange waits, which ends that wait.
// The device's control pipe lets one exchange at a time wait here, so the waits of
// the moment are that of the exchange at the device; those queued behind it come to
// the link as it is when their turn comes.

#include "platform/ihidhandle.h"

#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class SimLinkFault
{
public:
    // Every exchange takes ms and then fails; 0 ends it (and the waits of the moment).
    void SetSilent(uint32_t ms) { Set(ms, true); }
    // The same for the exchanges still to come only: the one waiting now waits out the
    // time it began with and fails, as a transfer the kernel already holds does.
    void SetSilentLeavingWaits(uint32_t ms);
    // Every exchange is answered ms late; 0 ends it.
    void SetLate(uint32_t ms) { Set(ms, false); }
    bool IsSilent() const;

    // Waits as the link makes an exchange wait: GeneralFailure when the exchange must
    // fail, None when it goes on to the device.
    HidError Wait();
    // How many exchanges wait at the link now (at most one behind the device's pipe).
    size_t Waiting() const;

private:
    void Set(uint32_t ms, bool bFail);

    std::atomic<uint32_t> m_nDelayMs{0}; // read without the lock on every exchange
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bFail = false;       // under m_lock
    uint64_t m_nGeneration = 0; // under m_lock: counts the changes that end the waits
    size_t m_nWaiting = 0;      // under m_lock
};
