#pragma once
// Timings of the simulated device: the input-specific status, horizontal alignment and
// sampling phase, timing selection and adjustment, the preferred and custom timings and
// the custom resolutions.
//
// An analog (VGA or component) signal shows the timing the device measured; choosing one
// of the preferred timings it offers puts that timing in its place, and an adjustment record then
// replaces the adjustable fields. Both last until the signal or the input changes, and
// every change of the input-specific status raises its notification bit.

#include "protocol/kt_report_timing.h"
#include "sim/isimarea.h"

#include <tuple>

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
    // What decides whether the device sees a new signal: input type and signal timing.
    using SignalKey = std::tuple<uint32_t, int32_t, uint32_t, uint32_t, uint32_t, uint32_t, bool, uint32_t>;
    SignalKey CurrentSignalKey() const;

    HidError SelectTiming(const uint8_t* payload, size_t n);
    InputSpecificStatus BuildStatus() const;
    InputSpecificAnalog MeasuredAnalog(uint32_t inputType) const;

    SimDeviceState& m_state;
    SignalKey m_lastSignal{};
    bool m_bHaveSignal = false;
    bool m_bSelected = false;
    PreferredTimingRecord m_selected; // the preferred timing chosen for this signal
    TimingAdjust m_adjust;            // the adjustment of this signal; all zero for none
};
