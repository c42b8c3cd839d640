#pragma once
// The audio endpoints of a computer without a sound server: every request
// answers "unavailable", so the caller uses the device's own volume report.

#include "platform/iaudioendpoints.h"

class NullAudioEndpoints : public IAudioEndpoints
{
public:
    AudioStatus ListEndpoints(std::vector<AudioEndpoint>& out) override;
    AudioStatus SetChannelLevel(const AudioEndpoint& endpoint, int nChannel, float fLevelDB) override;
    AudioStatus SetMute(const AudioEndpoint& endpoint, bool bMute) override;
    AudioStatus GetVolume(const AudioEndpoint& endpoint, std::vector<float>& levelsDB, bool& bMute) override;
};
