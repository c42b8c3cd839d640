#pragma once
// EDID and InfoFrames of the simulated device: the input EDID and its mode, the
// loop-through EDID and its validity, the InfoFrame validity mask and the nine InfoFrames.

#include "sim/isimarea.h"

class SimEdidArea : public ISimArea
{
public:
    explicit SimEdidArea(SimDeviceState& state);

    bool Owns(uint8_t id) const override;
    HidError Get(uint8_t id, SimPayload& reply) override;
    HidError Set(uint8_t id, const uint8_t* payload, size_t n) override;

    // Scenarios; each raises its notification bits.
    void SetInfoFrame(uint32_t index, const SimPayload& packet); // 31 bytes at most
    void ClearInfoFrame(uint32_t index);
    void SetLoopThrough(bool valid, const SimPayload& edid);

private:
    void SetInfoFrameValid(uint32_t index, bool valid);

    SimDeviceState& m_state;
};
