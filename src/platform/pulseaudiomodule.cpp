#include "platform/pulseaudiomodule.h"

PulseAudioModule::PulseAudioModule(int nTimeoutMs, std::function<void(const std::string&)> onFailure)
    : m_nTimeoutMs(nTimeoutMs), m_onFailure(std::move(onFailure)), m_module(QString::fromLatin1(kFileName))
{
}

// The endpoints the module made go before the module would: it stays loaded anyway.
PulseAudioModule::~PulseAudioModule() = default;

IAudioEndpoints* PulseAudioModule::Endpoints()
{
    std::call_once(m_opened,
                   [this]
                   {
                       QString strError;
                       CreateFunction create = nullptr;
                       if (m_module.Open(&strError) && m_module.Resolve(kCreateSymbol, create, &strError))
                           m_pEndpoints.reset(create(m_nTimeoutMs));
                       if (!m_pEndpoints && m_onFailure)
                           m_onFailure((strError.isEmpty()
                                            ? QStringLiteral("%1 made no endpoints").arg(m_module.Path())
                                            : strError)
                                           .toStdString());
                   });
    return m_pEndpoints.get();
}

AudioStatus PulseAudioModule::ListEndpoints(std::vector<AudioEndpoint>& out)
{
    IAudioEndpoints* pEndpoints = Endpoints();
    if (!pEndpoints)
    {
        out.clear();
        return AudioStatus::Unavailable;
    }
    return pEndpoints->ListEndpoints(out);
}

AudioStatus PulseAudioModule::SetChannelLevel(const AudioEndpoint& endpoint, int nChannel, float fLevelDB)
{
    IAudioEndpoints* pEndpoints = Endpoints();
    return pEndpoints ? pEndpoints->SetChannelLevel(endpoint, nChannel, fLevelDB) : AudioStatus::Unavailable;
}

AudioStatus PulseAudioModule::SetMute(const AudioEndpoint& endpoint, bool bMute)
{
    IAudioEndpoints* pEndpoints = Endpoints();
    return pEndpoints ? pEndpoints->SetMute(endpoint, bMute) : AudioStatus::Unavailable;
}

AudioStatus PulseAudioModule::GetVolume(const AudioEndpoint& endpoint, std::vector<float>& levelsDB,
                                        bool& bMute)
{
    IAudioEndpoints* pEndpoints = Endpoints();
    if (!pEndpoints)
    {
        levelsDB.clear();
        return AudioStatus::Unavailable;
    }
    return pEndpoints->GetVolume(endpoint, levelsDB, bMute);
}
