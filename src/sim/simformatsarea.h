#pragma once
// Output formats of the simulated device: the colour formats (FourCCs) in priority
// order, the frame sizes and the frame intervals it offers, each list with its count and
// (sizes, intervals) the index of its default entry. The device keeps sizes and
// intervals in its own order, smallest first, and holds 59.94 Hz as its own 166834.
// The lists are settings: reset, reload and save act on them.

#include "sim/isimarea.h"

class SimFormatsArea : public ISimArea
{
public:
    explicit SimFormatsArea(SimDeviceState& state);

    bool Owns(uint8_t id) const override;
    HidError Get(uint8_t id, SimPayload& reply) override;
    HidError Set(uint8_t id, const uint8_t* payload, size_t n) override;

private:
    HidError SetFourcc(const uint8_t* p, size_t n);
    HidError SetFrameSizes(const uint8_t* p, size_t n);
    HidError SetFrameIntervals(const uint8_t* p, size_t n);

    SimDeviceState& m_state;
};
