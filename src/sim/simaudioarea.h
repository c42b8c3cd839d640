#pragma once
// Audio of the simulated device: the enabled and disabled audio node masks and the volume
// record of each node the model has (a node it lacks answers a record of no channels and
// refuses a write). A host write keeps the device's channel count and level range; a
// change made at the device raises the node's volume notification bit.

#include "sim/isimarea.h"

class SimAudioArea : public ISimArea
{
public:
    explicit SimAudioArea(SimDeviceState& state);

    bool Owns(uint8_t id) const override;
    HidError Get(uint8_t id, SimPayload& reply) override;
    HidError Set(uint8_t id, const uint8_t* payload, size_t n) override;

    // A volume change made at the device; raises the node's notification bit.
    void SetDeviceVolume(uint32_t node, const SimPayload& record);

private:
    HidError SetVolume(uint32_t node, const uint8_t* p, size_t n);

    SimDeviceState& m_state;
};
