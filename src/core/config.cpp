#include "core/config.h"

#include "core/cinifile.h"

CConfig::CConfig() = default;

CConfig::~CConfig()
{
    Close();
}

bool CConfig::Open(const QString& strPath)
{
    auto pIni = std::make_unique<CIniFile>();
    if (!pIni->Load(strPath))
        return false;
    m_pIni = std::move(pIni);
    return true;
}

void CConfig::Close()
{
    m_pIni.reset();
}

int CConfig::GetInt(const QString& strKey) const
{
    // A value beyond 32 bits reads as no number instead of being cut down to its low bits.
    return m_pIni ? m_pIni->Number(strKey, 0) : 0;
}

QString CConfig::GetString(const QString& strKey) const
{
    return m_pIni ? m_pIni->Text(strKey) : QString();
}
