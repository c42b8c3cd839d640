#pragma once
// One area of the simulated device: the reports it answers and the scenarios that
// change them. The device checks each frame against the catalogue (id, direction,
// length) and holds its lock before it hands the payload to the area that owns the id.

#include "platform/ihidhandle.h"
#include "sim/simdevicestate.h"

#include <cstddef>
#include <cstdint>

class ISimArea
{
public:
    virtual ~ISimArea() = default;
    virtual bool Owns(uint8_t id) const = 0;
    // The reply payload of a read of id; the device pads or cuts it to the frame's length.
    virtual HidError Get(uint8_t id, SimPayload& reply) = 0;
    // A write of id; n is the catalogue length of the report.
    virtual HidError Set(uint8_t id, const uint8_t* payload, size_t n) = 0;
    // The input signal or the settings behind it changed: rebuild the reports made from them.
    virtual void OnSignalChanged() {}
    // The device powers up or restarts (from its stored settings).
    virtual void OnBoot() {}
};
