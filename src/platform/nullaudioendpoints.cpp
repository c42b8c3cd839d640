#include "platform/nullaudioendpoints.h"

AudioStatus NullAudioEndpoints::ListEndpoints(std::vector<AudioEndpoint>& out)
{
    out.clear();
    return AudioStatus::Unavailable;
}

AudioStatus NullAudioEndpoints::SetChannelLevel(const AudioEndpoint&, int, float)
{
    return AudioStatus::Unavailable;
}

AudioStatus NullAudioEndpoints::SetMute(const AudioEndpoint&, bool)
{
    return AudioStatus::Unavailable;
}

AudioStatus NullAudioEndpoints::GetVolume(const AudioEndpoint&, std::vector<float>& levelsDB, bool&)
{
    levelsDB.clear();
    return AudioStatus::Unavailable;
}
