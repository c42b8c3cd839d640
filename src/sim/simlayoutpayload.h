#pragma once
// A payload the simulated device answers or keeps, made from a report layout: the
// report's length, every byte the layout's Encode writes.

#include "sim/simdevicestate.h"

#include <cstddef>

template <typename Layout> SimPayload SimEncoded(const Layout& layout, size_t length)
{
    SimPayload p = SimZeros(length);
    layout.Encode(p.data(), p.size());
    return p;
}
