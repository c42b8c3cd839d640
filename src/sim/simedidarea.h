#pragma once
// EDID and InfoFrames of the simulated device: the input EDID and its mode, the
// loop-through EDID and its validity, the InfoFrame validity mask and the nine InfoFrames.
//
// The input EDID starts as the device's default (a valid 1080p60 EDID), to which 256 zero
// bytes written to it return. A product with a loop-through output reports the EDID of a
// display there. While an HDMI signal is locked all nine InfoFrames are present with
// right checksums; without one none is.

#include "protocol/kt_report_edid.h"
#include "sim/isimarea.h"

class SimEdidArea : public ISimArea
{
public:
    explicit SimEdidArea(SimDeviceState& state);

    bool Owns(uint8_t id) const override;
    HidError Get(uint8_t id, SimPayload& reply) override;
    HidError Set(uint8_t id, const uint8_t* payload, size_t n) override;
    void OnSignalChanged() override;

    // Scenarios; each raises its notification bits.
    void SetInfoFrame(uint32_t index, const SimPayload& packet); // 31 bytes at most
    void ClearInfoFrame(uint32_t index);
    // The present InfoFrame index keeps its bytes but no longer sums to 0.
    void BreakInfoFrameChecksum(uint32_t index);
    void SetLoopThrough(bool valid, const SimPayload& edid);

    // The EDID the device presents by default and the one of the loop-through display.
    static SimPayload DefaultEdid(uint16_t u16ProductId);
    static SimPayload LoopThroughDisplayEdid();

private:
    void SetInfoFrameValid(uint32_t index, bool valid);
    void ShowHdmiInfoFrames(bool present);

    SimDeviceState& m_state;
    bool m_bHdmiLocked = false;
    bool m_bSeenSignal = false;
};
