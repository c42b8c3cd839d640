/*
 * Wraps one loaded CIniFile for read-only lookups: Init must succeed before the getters find
 * anything, and without a file they give an empty text or the caller's default.
 */
#include "update/cconfigfile.h"

#include "core/log/applogger.h"
#include "core/cinifile.h"

#include <QDebug>

// Both are defined here, where CIniFile is a complete type, because unique_ptr needs that to
// delete it.
CConfigFile::CConfigFile() = default;
CConfigFile::~CConfigFile() = default;

bool CConfigFile::Init(const QString& strPath)
{
    // The old file is dropped first, so a failed Init leaves none open.
    m_pIni.reset();
    auto pIni = std::make_unique<CIniFile>();
    if (!pIni->Load(strPath))
    {
        APP_LOG(LogLevel_Error, "CConfigFile::Init", "error!!! can not open file:" << strPath);
        qDebug().noquote() << "error!!! can not open file:" + strPath;
        return false;
    }
    m_pIni = std::move(pIni);
    return true;
}

void CConfigFile::UnInit()
{
    m_pIni.reset();
}

QVariant CConfigFile::GetValue(const QString& strKey) const
{
    if (!m_pIni)
        return QString();
    if (!m_pIni->Contains(strKey))
        return QVariant();
    return m_pIni->Text(strKey);
}

QString CConfigFile::GetText(const QString& strKey) const
{
    return m_pIni ? m_pIni->Text(strKey) : QString();
}

int CConfigFile::GetNumber(const QString& strKey, int nDefault) const
{
    return m_pIni ? m_pIni->Number(strKey, nDefault) : nDefault;
}
