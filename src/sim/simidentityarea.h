#pragma once
// Identity and status of the simulated device: channel information, USB information,
// video and audio capabilities, temperature and fan, current frame rate, features.

#include "sim/isimarea.h"

class SimIdentityArea : public ISimArea
{
public:
    explicit SimIdentityArea(SimDeviceState& state);

    bool Owns(uint8_t id) const override;
    HidError Get(uint8_t id, SimPayload& reply) override;
    HidError Set(uint8_t id, const uint8_t* payload, size_t n) override;
    void OnSignalChanged() override;

    void SetFirmwareVersion(uint32_t version);
    void SetTemperatureFan(int16_t tenthsCelsius, uint16_t rpm);
    void SetCurrentFps(int32_t fpsTimes100);

private:
    SimDeviceState& m_state;
};
