#pragma once
// The current device that restarts because the program asked it to (a save that takes
// effect only after a restart, Reset to Defaults, a firmware write): known by its serial
// number and product, it is awaited while it is away, so the window stays with it and
// shows no other device meanwhile, and it is the current device again when it is back.
// The device-list thread asks and the GUI thread announces; it keeps its own lock, the
// innermost of all (taken under the device lock, never around another).

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

class CRestartingDevice
{
public:
    using Clock = std::chrono::steady_clock;
    // How long the device has to leave once asked, and to come back once it left: a
    // device restarts in a few seconds; one not back by then is lost to the window.
    static constexpr std::chrono::seconds kWait{30};

    // The device with this serial and product was asked to restart. A device without a
    // serial cannot be told from another, and is not awaited.
    void Expect(const std::string& strSerial, uint16_t u16ProductId, Clock::duration wait = kWait,
                Clock::time_point now = Clock::now());
    // The device lost now is the one asked to restart (and still in time): it is away
    // from now on, and true. False for any other device.
    bool Leave(const std::string& strSerial, uint16_t u16ProductId, Clock::time_point now = Clock::now());
    // True, once, when the device coming now is the one away, back in time.
    bool Claim(const std::string& strSerial, uint16_t u16ProductId, Clock::time_point now = Clock::now());
    // True, once, when the device away has not come back in time: it is no longer awaited.
    bool Expire(Clock::time_point now = Clock::now());
    // A device is away and awaited: no other device is to be shown meanwhile.
    bool IsAway() const;
    // Nothing is awaited any more (the user chose another device).
    void Forget();

private:
    bool Matches(const std::string& strSerial, uint16_t u16ProductId) const;

    mutable std::mutex m_lock;
    std::string m_strSerial; // empty: none awaited
    uint16_t m_u16ProductId = 0;
    bool m_bAway = false;
    Clock::duration m_wait = kWait;
    Clock::time_point m_until;
};
