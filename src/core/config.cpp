#include "core/config.h"

#include <QFileInfo>
#include <QSettings>

CConfig::CConfig() = default;

CConfig::~CConfig()
{
    Close();
}

bool CConfig::Open(const QString& strPath)
{
    if (!QFileInfo(strPath).isFile())
        return false;
    m_pSettings = std::make_unique<QSettings>(strPath, QSettings::IniFormat);
    return true;
}

void CConfig::Close()
{
    m_pSettings.reset();
}

int CConfig::GetInt(const QString& strKey) const
{
    if (!m_pSettings)
        return 0;
    // Through the text, so that a value beyond 32 bits reads as no number
    // instead of being cut down to its low bits.
    bool bOk = false;
    const int nValue = m_pSettings->value(strKey).toString().toInt(&bOk, 10);
    return bOk ? nValue : 0;
}

QString CConfig::GetString(const QString& strKey) const
{
    if (!m_pSettings)
        return QString();
    return m_pSettings->value(strKey).toString();
}
