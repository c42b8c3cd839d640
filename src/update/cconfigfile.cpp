#include "update/cconfigfile.h"

#include "core/applogger.h"

#include <QDebug>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

CConfigFile::CConfigFile() = default;
CConfigFile::~CConfigFile() = default;

bool CConfigFile::Init(const QString& strPath)
{
    m_pSettings.reset();
    if (!QFileInfo(strPath).isFile())
    {
        APP_LOG(LogLevel_Error, "CConfigFile::Init", "error!!! can not open file:" << strPath);
        qDebug().noquote() << "error!!! can not open file:" + strPath;
        return false;
    }
    m_pSettings = std::make_unique<QSettings>(strPath, QSettings::IniFormat);
    return true;
}

void CConfigFile::UnInit()
{
    m_pSettings.reset();
}

QVariant CConfigFile::GetValue(const QString& strKey) const
{
    if (!m_pSettings)
        return QString();
    return m_pSettings->value(strKey);
}

QString CConfigFile::GetText(const QString& strKey) const
{
    const QVariant value = GetValue(strKey);
    // An unquoted value with commas reads as a list; put it back as it was written.
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

int CConfigFile::GetNumber(const QString& strKey) const
{
    bool bOk = false;
    const int n = GetText(strKey).trimmed().toInt(&bOk);
    return bOk ? n : 0;
}
