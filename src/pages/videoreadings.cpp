/*
 * Gathers the reports the panels need in one pass and picks the value or bound to show from them.
 * Reports that are not read keep the defaults of their structs.
 */
#include "pages/videoreadings.h"

#include "core/framegatedevice.h"

namespace
{
// Spin box bound when the capabilities cannot be read.
constexpr int kFallbackMax = 4096;
} // namespace

int32_t VideoReadings::CaptureSource(int32_t nConnection, int32_t nSignal, bool bLockedOnly) const
{
    if (connection.IsConnected())
        return nConnection;
    if (bLockedOnly && !signal.IsLocked())
        return 0;
    return nSignal;
}

VideoReadings ReadVideoReadings(FramegateDevice& device, bool bProcess)
{
    VideoReadings r;
    r.bCaps = device.ReadForDisplay(KTCAP_HID_VIDEO_CAPS, r.caps);
    device.ReadForDisplay(KTCAP_HID_CONNECTION_FORMAT, r.connection);
    if (bProcess)
        device.ReadForDisplay(KTCAP_HID_VIDEO_PROCESS_SETTINGS, r.process);
    device.ReadForDisplay(KTCAP_HID_VIDEO_SIGNAL_STATUS, r.signal);
    return r;
}

// A capability of 1920 gives 1920; 0 or unread capabilities give 4096.
int VideoCapOr(bool bCaps, uint16_t u16Value)
{
    return bCaps && u16Value > 0 ? u16Value : kFallbackMax;
}
