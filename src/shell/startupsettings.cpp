#include "shell/startupsettings.h"

#include "core/config.h"

#include <QCoreApplication>

StartupSettings StartupSettings::Read(const QString& strIniPath)
{
    StartupSettings settings;
    CConfig config;
    if (!config.Open(strIniPath))
        return settings;
    const int nSize = config.GetInt(QStringLiteral("SETTINGS/FontSize"));
    if (nSize >= 1 && nSize <= 20)
        settings.nFontPixelSize = nSize;
    settings.bBold = config.GetString(QStringLiteral("SETTINGS/IsBold")) == QLatin1String("true");
    settings.bChinese = config.GetString(QStringLiteral("SETTINGS/Language")) == QLatin1String("Chinese");
    config.Close();
    return settings;
}

QString StartupSettings::IniPath()
{
    return QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(),
                                       QStringLiteral("FramegateUtility.ini"));
}
