#pragma once
// Input sources and signal status of the simulated device: the source lists, scan and
// link settings, the chosen video and audio sources, video and audio signal status,
// aspect ratio, colour format, quantization, connection format and video processing.

#include "sim/isimarea.h"

#include <vector>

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
    // A source plugged or unplugged: the new lists, in the device's order (16 at most).
    void SetInputSources(const std::vector<uint32_t>& video, const std::vector<uint32_t>& audio);
    void SetScanning(bool scanning);
    void SetAudioSignal(uint16_t channelPairs, bool lpcm, uint8_t bitsPerSample, uint32_t sampleRate);
    void SetConnectionFormat(bool connected, int32_t width, int32_t height, uint32_t frameDuration,
                             uint32_t fourcc);

private:
    HidError SetSource(uint8_t id, const uint8_t* p, size_t n);
    bool ListHolds(uint8_t listId, uint32_t value) const;
    uint32_t Selected(uint8_t id) const; // the selected source value of report 14 or 15
    void SelectVideoSource(uint32_t value);
    void SelectAudioSource(uint32_t value);
    // announceAlways: raise the scan bit even when the state stays (a scenario says so).
    void SetScanning(bool scanning, bool announceAlways);

    SimDeviceState& m_state;
};
