#pragma once
// Output formats of the simulated device: the colour formats (FourCCs), the frame sizes
// and the frame intervals it offers, each a list in the device's own order.

#include "sim/isimarea.h"

class SimFormatsArea : public ISimArea
{
public:
    explicit SimFormatsArea(SimDeviceState& state);

    bool Owns(uint8_t id) const override;
    HidError Get(uint8_t id, SimPayload& reply) override;
    HidError Set(uint8_t id, const uint8_t* payload, size_t n) override;

private:
    SimDeviceState& m_state;
};
