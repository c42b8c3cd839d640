#pragma once
// Listener of device-list events, settings-changed notices and the current
// device's status notifications. Operations are called on background threads:
// an implementation only posts a queued signal, it never touches a widget.

#include <QString>
#include <cstdint>

class IFramegateNotify
{
public:
    virtual void OnDeviceComeOrLost(bool bUIChanged) { (void)bUIChanged; }
    virtual void OnOtherDeviceChanged(bool bLost, const QString& strProductName)
    {
        (void)bLost;
        (void)strProductName;
    }
    virtual void OnSettingsModified(bool bModified) { (void)bModified; }
    // A Framegate interface is present that this user may not open (see the
    // presenter's GetRefusedDevices).
    virtual void OnDeviceAccessDenied() {}
    // The current device stopped answering (false: its exchanges fail at once until
    // it answers again) or answers again (true: what the pages show may be stale).
    virtual void OnDeviceAnswering(bool bAnswering) { (void)bAnswering; }
    virtual void OnInputStatusChanged(uint64_t ullStatusBits) { (void)ullStatusBits; }
    virtual void OnConnectionFormatChanged() {}
    virtual void OnTimingStatusChanged(uint64_t ullStatusBits) { (void)ullStatusBits; }
    virtual void OnHDMIInfoStatusChanged(uint64_t ullStatusBits) { (void)ullStatusBits; }
    virtual void OnInputSourceChanged(uint64_t ullStatusBits) { (void)ullStatusBits; }
    virtual void OnAudioVolumeChanged(uint64_t ullStatusBits) { (void)ullStatusBits; }
    virtual void OnLoopThroughChanged(uint64_t ullStatusBits) { (void)ullStatusBits; }

protected:
    ~IFramegateNotify() = default;
};
