#pragma once
// Options, notifications and the settings copies of the simulated device: the options
// command (reset, reload, save), post-reconfiguration, notification enable and status,
// USB speed, no-signal picture mode and device name.

#include "sim/isimarea.h"

class SimOptionsArea : public ISimArea
{
public:
    explicit SimOptionsArea(SimDeviceState& state);

    bool Owns(uint8_t id) const override;
    HidError Get(uint8_t id, SimPayload& reply) override;
    HidError Set(uint8_t id, const uint8_t* payload, size_t n) override;

    SimPayload Setting(SimSettingsCopy copy, uint8_t id) const;
    // Sets one setting in one copy, cut or zero-padded to its length; ignores ids that
    // are no setting.
    void SetSetting(SimSettingsCopy copy, uint8_t id, const SimPayload& payload);
    void RaiseNotify(uint64_t bits) { m_state.Raise(bits); }
    uint64_t PendingNotify() const { return m_state.u64Pending; }
    uint64_t NotifyEnableMask() const { return m_state.u64EnableMask; }

private:
    HidError SetPostReconfig(const uint8_t* p, size_t n);
    HidError SetUsbMaxSpeed(const uint8_t* p, size_t n);
    HidError RunOptionsCommand(uint8_t command);
    HidError SetDeviceName(const uint8_t* p, size_t n);

    SimDeviceState& m_state;
};
