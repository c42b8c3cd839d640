#pragma once
// The desktop sound server (PulseAudio, or PipeWire's PulseAudio service) as
// audio endpoints: sinks are playback endpoints, sources capture endpoints.
// It keeps one connection and makes a new one when the server went away; no
// request waits longer than its deadline.

#include "platform/iaudioendpoints.h"

#include <mutex>

struct pa_threaded_mainloop;
struct pa_context;
struct pa_operation;
struct pa_cvolume;

class PulseAudioEndpoints : public IAudioEndpoints
{
public:
    // nTimeoutMs bounds the connection and each request.
    explicit PulseAudioEndpoints(int nTimeoutMs = 2000);
    ~PulseAudioEndpoints() override;
    PulseAudioEndpoints(const PulseAudioEndpoints&) = delete;
    PulseAudioEndpoints& operator=(const PulseAudioEndpoints&) = delete;

    AudioStatus ListEndpoints(std::vector<AudioEndpoint>& out) override;
    AudioStatus SetChannelLevel(const AudioEndpoint& endpoint, int nChannel, float fLevelDB) override;
    AudioStatus SetMute(const AudioEndpoint& endpoint, bool bMute) override;
    AudioStatus GetVolume(const AudioEndpoint& endpoint, std::vector<float>& levelsDB, bool& bMute) override;

private:
    struct Deadline;
    bool ConnectLocked();
    void DropContextLocked();
    bool WaitLocked(pa_operation* pOperation, Deadline& deadline);
    // One request at a time: takes the request and main loop locks, connects when needed and hands the
    // operation the request's deadline; without a main loop or a server the request is unavailable.
    template <typename Operation> AudioStatus Request(Operation&& operation);
    AudioStatus ReadVolumeLocked(const AudioEndpoint& endpoint, Deadline& deadline, pa_cvolume& volume,
                                 bool& bMute);
    // A request that first reads the endpoint's volume and mute; the operation changes or reports them.
    template <typename Operation>
    AudioStatus RequestVolume(const AudioEndpoint& endpoint, Operation&& operation);

    std::mutex m_requestLock; // one request at a time; the main loop's own lock guards the context
    pa_threaded_mainloop* m_pMainloop = nullptr;
    pa_context* m_pContext = nullptr;
    const int m_nTimeoutMs;
};
