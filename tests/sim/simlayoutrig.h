#pragma once
// Report exchanges of the simulator tests through the src/protocol layouts, so a test
// reads and writes fields by name.

#include "tests/sim/simtestrig.h"

// The whole payload of report id; empty when the read fails.
inline Bytes ReadReport(IHidHandle& h, uint8_t id)
{
    Bytes p;
    if (GetReport(h, id, FindReportSpec(id).length, p) != HidError::None)
        return Bytes();
    return p;
}

// Report id decoded into its layout; the layout's defaults when the read fails.
template <typename Layout> Layout ReadLayout(IHidHandle& h, uint8_t id)
{
    const Bytes p = ReadReport(h, id);
    Layout l;
    l.Decode(p.data(), p.size());
    return l;
}

// The payload of n bytes a layout encodes.
template <typename Layout> Bytes LayoutPayload(const Layout& l, size_t n)
{
    Bytes p(n, 0);
    l.Encode(p.data(), p.size());
    return p;
}

inline HidError SendOptions(IHidHandle& h, uint8_t command)
{
    return SetReport(h, KTCAP_HID_OPTIONS, Bytes{command});
}
