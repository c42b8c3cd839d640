#include "update/cupdatemanager.h"

#include "core/applogger.h"

CUpdateManager g_updateManager;

CUpdateManager::~CUpdateManager()
{
    UnInit();
}

bool CUpdateManager::Init(const QString& strIniPath)
{
    UnInit();
    m_bInitOk = false;
    // This build has no update service: nothing is checked, downloaded or written.
    APP_LOG(LogLevel_Info, "CUpdateManager::Init",
            "no update service in this build; updates stay off (" << strIniPath << ")");
    return m_bInitOk;
}

void CUpdateManager::UnInit()
{
    m_bInitOk = false;
    m_strLanguage.clear();
}

QString CUpdateManager::GetHelpURL() const
{
    return QString();
}

bool CUpdateManager::StartRegularCheckSoftware()
{
    return false;
}

bool CUpdateManager::StartRegularCheckFirmware(const KTU_FIRMWARE_CHECK_PARAM* pParam)
{
    (void)pParam;
    return false;
}

bool CUpdateManager::StartUpgradeFirmwareThread(const DeviceEntry* pEntry, const QString& strImagePath)
{
    (void)pEntry;
    (void)strImagePath;
    return false;
}

void CUpdateManager::StopCheck(int nType)
{
    (void)nType;
}

void CUpdateManager::StopDownload() {}

void CUpdateManager::StopRegularCheck(int nType)
{
    (void)nType;
}

void CUpdateManager::StopUpgradeFirmwareThread() {}
