#pragma once
// What every area of a simulated device shares: identity, the three copies of the
// settings, the read-only status reports, the input signal and the notification bits.
// The device holds its lock while an area works on it, so nothing here locks.

#include "platform/ihidhandle.h"
#include "sim/simclock.h"
#include "sim/simmodel.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

using SimPayload = std::vector<uint8_t>;
using SimReportMap = std::map<uint8_t, SimPayload>;

inline SimPayload SimZeros(size_t n)
{
    return SimPayload(n, 0);
}

enum class SimSettingsCopy
{
    Current, // what the device applies now
    Stored,  // what its flash holds (restored at power-up and by the reload command)
    Factory, // the defaults (restored by the reset command)
};

// The common description of the input signal (reports 16, 17 and the frame rate).
struct SimVideoSignal
{
    int32_t nState = 3; // 0 no signal, 1 unsupported, 2 locking, 3 locked
    uint32_t u32Width = 1920;
    uint32_t u32Height = 1080;
    uint32_t u32TotalWidth = 2200;
    uint32_t u32TotalHeight = 1125;
    bool bInterlaced = false;
    uint32_t u32FrameDuration = 166667; // 100 ns units
    int32_t nAspectX = 16;
    int32_t nAspectY = 9;
    int32_t nColorFormat = 3;  // YUV BT.709
    int32_t nQuantization = 2; // limited
    int32_t nSaturation = 2;   // limited

    bool IsLocked() const { return nState == 3; }
};

class SimDeviceState
{
public:
    SimDeviceState(const SimModel& model, const std::string& serial, std::shared_ptr<SimClock> clock);

    const SimModel model;
    const std::string strSerial;
    const std::shared_ptr<SimClock> pClock;
    uint32_t u32FirmwareVersion;

    SimReportMap current;
    SimReportMap stored;
    SimReportMap factory;
    SimReportMap status; // read-only reports
    SimVideoSignal signal;

    uint64_t u64Pending = 0;
    uint64_t u64EnableMask = 0;

    // Post-reconfiguration reboot asked for by the host.
    bool bRebootRequested = false;
    int64_t nRebootAtMs = 0;

    SimReportMap& Copy(SimSettingsCopy copy);
    const SimReportMap& Copy(SimSettingsCopy copy) const;
    bool IsSettingId(uint8_t id) const { return factory.count(id) != 0; }

    // The current setting of id, else its status report, else zeros of its length.
    SimPayload Reply(uint8_t id) const;
    // Keeps a write of a setting as the device's current value; a general failure for
    // an id that is no setting.
    HidError StoreSetting(uint8_t id, const uint8_t* payload, size_t n);

    // Only enabled bits become pending.
    void Raise(uint64_t bits) { u64Pending |= bits & u64EnableMask; }

    // The input type of the current video input source (the value's high bits).
    uint32_t VideoInputType() const;

    // The signal or the settings behind the signal reports changed: the device rebuilds
    // them before the next exchange.
    void MarkSignalChanged() { m_bSignalChanged = true; }
    bool TakeSignalChanged();

private:
    bool m_bSignalChanged = false;
};
