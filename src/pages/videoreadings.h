#pragma once
// What the Video page's panels read from the device to show the automatic values: the
// capabilities, the capture connection, the processing settings and the video signal.

#include "protocol/kt_report_identity.h"
#include "protocol/kt_report_input.h"

#include <cstdint>

class FramegateDevice;

struct VideoReadings
{
    bool bCaps = false;
    VideoCaps caps;
    VideoSignalStatus signal;
    ConnectionFormat connection;
    VideoProcessSettings process;

    // What a capture colour row shows while automatic: the connection's value while
    // connected, else the signal's when it is locked (bLockedOnly) or always.
    int32_t CaptureSource(int32_t nConnection, int32_t nSignal, bool bLockedOnly) const;
};

// The processing settings are read only for the display: a change to them reads them
// again through UpdateReport, so a change reads the rest with bProcess false.
VideoReadings ReadVideoReadings(FramegateDevice& device, bool bProcess = true);

// A spin box's upper bound from a capability, or 4096 when the capabilities cannot be
// read or give no value.
int VideoCapOr(bool bCaps, uint16_t u16Value);
