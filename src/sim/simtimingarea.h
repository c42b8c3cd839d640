#pragma once
// Timings of the simulated device: the input-specific status, horizontal alignment and
// sampling phase, timing selection and adjustment, the preferred and custom timings and
// the custom resolutions.

#include "sim/isimarea.h"

class SimTimingArea : public ISimArea
{
public:
    explicit SimTimingArea(SimDeviceState& state);

    bool Owns(uint8_t id) const override;
    HidError Get(uint8_t id, SimPayload& reply) override;
    HidError Set(uint8_t id, const uint8_t* payload, size_t n) override;
    void OnSignalChanged() override;
    void OnBoot() override;

private:
    bool IsAdjusted() const;

    SimDeviceState& m_state;
    SimPayload m_timingAdjust; // last analog timing adjustment, all zero for none
};
