#pragma once
// The USB link of a simulated device that answers late or not at all: every exchange
// waits a given time first and then goes on, or fails as a control transfer does at
// the kernel's time-out (ETIMEDOUT, a general failure). Its own lock, never the
// device's: a test may end the fault while an exchange waits, which ends that wait.
// An exchange meets the fault of the moment it comes to the device, and waits its time
// once it is at the device: the device's control pipe lets one exchange at a time
// wait there, the others queued behind it.

#include "platform/ihidhandle.h"

#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class SimLinkFault
{
public:
    // The fault an exchange came in.
    struct Arrival
    {
        uint32_t nMs = 0; // 0: none
        bool bFail = false;
        uint64_t nGeneration = 0;
    };

    // Every exchange takes ms and then fails; 0 ends it, and the waits of the moment
    // (at the device or queued for it), which fail at once.
    void SetSilent(uint32_t ms) { Set(ms, true); }
    // The same for the exchanges still to come only: those waiting now wait out the time
    // they came with and fail, as transfers the kernel already holds do.
    void SetSilentLeavingWaits(uint32_t ms);
    // Every exchange is answered ms late; 0 ends it, and the waits of the moment, which
    // are answered at once.
    void SetLate(uint32_t ms) { Set(ms, false); }
    // The exchanges from the nth to come on (1: the next one) are answered ms late, those
    // before it on time: a device that turns slow in the middle of what the program does.
    // SetLate or SetSilent ends it.
    void SetLateFrom(uint32_t nth, uint32_t ms);
    bool IsSilent() const;

    // An exchange comes to the device: the fault it meets, and it counts as waiting.
    Arrival Arrive();
    // Waits as the link makes the exchange wait once it is at the device:
    // GeneralFailure when it must fail, None when it goes on to the device.
    HidError Wait(const Arrival& arrival);
    // How many exchanges that came in a fault wait now, at the device or queued for it.
    size_t Waiting() const;

private:
    void Set(uint32_t ms, bool bFail);

    std::atomic<uint32_t> m_nDelayMs{0};  // read without the lock on every exchange
    std::atomic<bool> m_bCounting{false}; // SetLateFrom counts the exchanges that come
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_bFail = false;       // under m_lock
    uint64_t m_nGeneration = 0; // under m_lock: counts the changes that end the waits
    size_t m_nWaiting = 0;      // under m_lock
    uint32_t m_nLateIn = 0;     // under m_lock: exchanges to come before the late ones
    uint32_t m_nLateFromMs = 0; // under m_lock
};
