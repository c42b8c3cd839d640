#include "shell/platformchoice.h"

#include "core/log/applogger.h"
#include "platform/hidrawbackend.h"
#include "platform/nullaudioendpoints.h"
#include "platform/pulseaudiomodule.h"
#include "sim/simhidbackend.h"

std::shared_ptr<IHidBackend> CreateHidBackend(const QByteArray& simulate, QString* pStrError,
                                              bool bSimulateDemo)
{
    if (simulate.trimmed().isEmpty())
        return std::make_shared<HidrawBackend>();
    std::string strError;
    std::shared_ptr<SimHidBackend> pBackend =
        SimHidBackend::FromSimulateValue(simulate.trimmed().toStdString(), &strError);
    if (!pBackend && pStrError)
        *pStrError = QString::fromStdString(strError);
    if (pBackend)
        pBackend->SetDemoScript(bSimulateDemo);
    return pBackend;
}

bool CreatePlatformServices(const QByteArray& simulate, PlatformServices& services, QString* pStrError,
                            bool bSimulateDemo)
{
    services.pHidBackend = CreateHidBackend(simulate, pStrError, bSimulateDemo);
    if (!services.pHidBackend)
        return false;
    // Simulated devices have no sound endpoints on this computer: their volumes
    // go through the device's own report.
    if (simulate.trimmed().isEmpty())
        services.pAudioEndpoints = std::make_shared<PulseAudioModule>(
            2000,
            [](const std::string& strReason)
            {
                APP_LOG(LogLevel_Error, "CreatePlatformServices",
                        "the sound server's endpoints cannot be used: " << QString::fromStdString(strReason));
            });
    else
        services.pAudioEndpoints = std::make_shared<NullAudioEndpoints>();
    return true;
}
