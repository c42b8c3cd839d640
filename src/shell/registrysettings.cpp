#include "shell/registrysettings.h"

#include <QCoreApplication>

namespace
{
const char* const kAcceptMessage = "AcceptMessage";
} // namespace

RegistrySettings::RegistrySettings()
    : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Kestrine"),
                QStringLiteral("Framegate Utility V3.0")),
      m_strRunName(QCoreApplication::applicationName()),
      m_strProgramPath(QCoreApplication::applicationFilePath()), m_autoStart(m_strRunName, m_strProgramPath)
{
}

bool RegistrySettings::LoadSettings()
{
    m_nAutoRun = m_autoStart.IsEnabled() ? 1 : 0;
    m_nAcceptMessage = value(QLatin1String(kAcceptMessage), true).toBool() ? 1 : 0;
    return true;
}

bool RegistrySettings::SaveSettings()
{
    setValue(QLatin1String(kAcceptMessage), m_nAcceptMessage ? 1 : 0);
    sync();
    return status() == QSettings::NoError;
}

bool RegistrySettings::SetAutoRun(bool bOn, QString* pStrError)
{
    if (!m_autoStart.SetEnabled(bOn, pStrError))
        return false;
    m_nAutoRun = bOn ? 1 : 0;
    return true;
}
