#pragma once
// PulseAudioEndpoints behind the module "libfgpulseaudio.so" in the program's folder, opened
// on the first request, so that a start without a device, or with simulated ones, never
// loads the sound server's client. Without the module every request is unavailable, as
// without a sound server; the reason goes once to the failure report.

#include "platform/iaudioendpoints.h"
#include "platform/sharedmodule.h"

#include <functional>
#include <memory>
#include <mutex>

class PulseAudioModule : public IAudioEndpoints
{
public:
    static constexpr const char* kFileName = "libfgpulseaudio.so";
    // The module's one export: a new PulseAudioEndpoints(nTimeoutMs), owned by the caller.
    static constexpr const char* kCreateSymbol = "FgCreatePulseAudioEndpoints";
    using CreateFunction = IAudioEndpoints* (*)(int nTimeoutMs);

    // nTimeoutMs: as PulseAudioEndpoints'. onFailure hears why the module could not be
    // opened, once, on the thread of the first request.
    explicit PulseAudioModule(int nTimeoutMs = 2000,
                              std::function<void(const std::string&)> onFailure = nullptr);
    ~PulseAudioModule() override;
    PulseAudioModule(const PulseAudioModule&) = delete;
    PulseAudioModule& operator=(const PulseAudioModule&) = delete;

    AudioStatus ListEndpoints(std::vector<AudioEndpoint>& out) override;
    AudioStatus SetChannelLevel(const AudioEndpoint& endpoint, int nChannel, float fLevelDB) override;
    AudioStatus SetMute(const AudioEndpoint& endpoint, bool bMute) override;
    AudioStatus GetVolume(const AudioEndpoint& endpoint, std::vector<float>& levelsDB, bool& bMute) override;

private:
    // The endpoints the module made, or null when it could not be opened.
    IAudioEndpoints* Endpoints();

    const int m_nTimeoutMs;
    std::function<void(const std::string&)> m_onFailure;
    std::once_flag m_opened;
    SharedModule m_module;
    std::unique_ptr<IAudioEndpoints> m_pEndpoints;
};
