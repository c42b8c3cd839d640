#pragma once
// The sound server's view of the capture and playback endpoints: which of them
// belong to one USB audio interface of a device, and their level and mute.
// PulseAudioEndpoints talks to the desktop's sound server; NullAudioEndpoints
// stands in where there is none, so callers fall back to the device's own report.

#include <cstdint>
#include <string>
#include <vector>

// Numbered as the program's audio nodes number their data flows.
enum class AudioFlow : int
{
    Playback = 0,
    Capture = 1,
};

enum class AudioStatus
{
    Ok,          // done
    Unavailable, // no sound server could be reached
    NotFound,    // the server has no such endpoint, or the endpoint no such channel
    Failed,      // the server refused the request or did not answer in time
};

struct AudioEndpoint
{
    std::string name;        // the server's name of the endpoint; later calls find it by this name
    std::string description; // the name a user sees (at most 127 characters)
    std::string sysfsPath;   // "/devices/..." path of the sound device behind it; empty when unknown
    AudioFlow flow = AudioFlow::Capture;
    uint32_t channelCount = 0;
};

class IAudioEndpoints
{
public:
    virtual ~IAudioEndpoints() = default;

    // Every active endpoint: playback endpoints first, then capture endpoints,
    // each in the server's order. Monitors of playback endpoints are left out.
    virtual AudioStatus ListEndpoints(std::vector<AudioEndpoint>& out) = 0;
    // Sets one channel's level in decibels; the other channels keep theirs.
    virtual AudioStatus SetChannelLevel(const AudioEndpoint& endpoint, int nChannel, float fLevelDB) = 0;
    // Mutes or unmutes the endpoint as a whole.
    virtual AudioStatus SetMute(const AudioEndpoint& endpoint, bool bMute) = 0;
    // The endpoint's present level of every channel in decibels, and its mute.
    virtual AudioStatus GetVolume(const AudioEndpoint& endpoint, std::vector<float>& levelsDB,
                                  bool& bMute) = 0;

    // The endpoints that the USB interface nInterface of the USB device at
    // strUsbDevicePath carries (its sysfs path, with or without "/sys"), in
    // the order of ListEndpoints.
    AudioStatus ListDeviceEndpoints(const std::string& strUsbDevicePath, int nInterface,
                                    std::vector<AudioEndpoint>& out);
};
