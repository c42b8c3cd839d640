#pragma once
// The simulated device builds and reads its reports through the layouts of
// src/protocol, so a payload never holds a field at a bare offset.

#include "sim/simdevicestate.h"

#include <cstddef>
#include <cstdint>

// The payload of length bytes that layout encodes.
template <typename Layout> SimPayload SimEncoded(const Layout& layout, size_t length)
{
    SimPayload p = SimZeros(length);
    layout.Encode(p.data(), p.size());
    return p;
}

// Decodes a payload the device keeps; false when it is too short for the layout.
template <typename Layout> bool SimDecoded(const SimPayload& payload, Layout& layout)
{
    return layout.Decode(payload.data(), payload.size());
}
