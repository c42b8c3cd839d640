#pragma once
// Input sources and signal status of the simulated device: the source lists, scan and
// link settings, the chosen video and audio sources, video and audio signal status,
// aspect ratio, colour format, quantization, connection format and video processing.

#include "sim/isimarea.h"

class SimInputArea : public ISimArea
{
public:
    explicit SimInputArea(SimDeviceState& state);

    bool Owns(uint8_t id) const override;
    HidError Get(uint8_t id, SimPayload& reply) override;
    HidError Set(uint8_t id, const uint8_t* payload, size_t n) override;
    void OnSignalChanged() override;

    // Scenarios; each raises its notification bits.
    void SetVideoSignal(const SimVideoSignal& signal);
    void SetNoSignal();
    void SetVideoInputSource(uint32_t value); // the device switched (scan)
    void SetAudioInputSource(uint32_t value);
    void SetScanning(bool scanning);
    void SetAudioSignal(uint16_t channelPairs, bool lpcm, uint8_t bitsPerSample, uint32_t sampleRate);
    void SetConnectionFormat(bool connected, int32_t width, int32_t height, uint32_t frameDuration,
                             uint32_t fourcc);

private:
    HidError SetSource(uint8_t id, const uint8_t* p, size_t n);

    SimDeviceState& m_state;
};
