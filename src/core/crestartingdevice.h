#pragma once
// The current device that left because it restarts after its firmware was written:
// its serial number, until the same serial comes back (or the wait is over). The
// device-list thread uses it to make the restarted device current again, so the
// user stays with the device they updated.

#include <chrono>
#include <string>

class CRestartingDevice
{
public:
    using Clock = std::chrono::steady_clock;
    // Long enough for any device to restart; a device plugged in much later is new.
    static constexpr std::chrono::seconds kWait{60};

    // The current device with this serial went away after a firmware write.
    void Remember(const std::string& strSerial, Clock::time_point now = Clock::now());
    // True, once, when strSerial is the remembered device coming back within the wait.
    bool Claim(const std::string& strSerial, Clock::time_point now = Clock::now());

private:
    std::string m_strSerial; // empty: none remembered
    Clock::time_point m_until;
};
