#include "update/ktupdatemodule.h"

#include "ktupdate/kt_update.h"
#include "platform/sharedmodule.h"

namespace
{
// The exports, resolved from the module; all null until every one of them resolved.
// Plain pointers with static storage: the update manager's own static destruction may still
// call UnInit after everything else is gone.
struct Exports
{
    decltype(&KTU_Init) init;
    decltype(&KTU_UnInit) unInit;
    decltype(&KTU_SetLogLevel) setLogLevel;
    decltype(&KTU_SetTimeout) setTimeout;
    decltype(&KTU_SetUpdateServer) setUpdateServer;
    decltype(&KTU_SetCABundle) setCABundle;
    decltype(&KTU_CheckFirmware) checkFirmware;
    decltype(&KTU_CheckSoftware) checkSoftware;
    decltype(&KTU_GetCheckResultCount) getCheckResultCount;
    decltype(&KTU_GetCheckResult) getCheckResult;
    decltype(&KTU_Download) download;
    decltype(&KTU_GetDownloadResult) getDownloadResult;
    decltype(&KTU_GetStatus) getStatus;
    decltype(&KTU_GetFailureReason) getFailureReason;
    decltype(&KTU_Close) close;
};
Exports g_exports;
bool g_bOpen = false;
bool g_bTried = false;
QString g_strError;

bool ResolveAll(SharedModule& module, Exports& exports, QString& strError)
{
    return module.Resolve("KTU_Init", exports.init, &strError) &&
           module.Resolve("KTU_UnInit", exports.unInit, &strError) &&
           module.Resolve("KTU_SetLogLevel", exports.setLogLevel, &strError) &&
           module.Resolve("KTU_SetTimeout", exports.setTimeout, &strError) &&
           module.Resolve("KTU_SetUpdateServer", exports.setUpdateServer, &strError) &&
           module.Resolve("KTU_SetCABundle", exports.setCABundle, &strError) &&
           module.Resolve("KTU_CheckFirmware", exports.checkFirmware, &strError) &&
           module.Resolve("KTU_CheckSoftware", exports.checkSoftware, &strError) &&
           module.Resolve("KTU_GetCheckResultCount", exports.getCheckResultCount, &strError) &&
           module.Resolve("KTU_GetCheckResult", exports.getCheckResult, &strError) &&
           module.Resolve("KTU_Download", exports.download, &strError) &&
           module.Resolve("KTU_GetDownloadResult", exports.getDownloadResult, &strError) &&
           module.Resolve("KTU_GetStatus", exports.getStatus, &strError) &&
           module.Resolve("KTU_GetFailureReason", exports.getFailureReason, &strError) &&
           module.Resolve("KTU_Close", exports.close, &strError);
}
} // namespace

bool KtUpdateModule::Open(QString* pStrError)
{
    if (!g_bTried)
    {
        g_bTried = true;
        // Never destroyed: the module stays loaded until the program ends.
        static SharedModule* pModule = new SharedModule(QString::fromLatin1(kFileName));
        Exports exports{};
        if (pModule->Open(&g_strError) && ResolveAll(*pModule, exports, g_strError))
        {
            g_exports = exports;
            g_bOpen = true;
        }
    }
    if (!g_bOpen && pStrError)
        *pStrError = g_strError;
    return g_bOpen;
}

bool KtUpdateModule::IsOpen()
{
    return g_bOpen;
}

int KtUpdateModule::Init()
{
    return g_bOpen ? g_exports.init() : -1;
}

void KtUpdateModule::UnInit()
{
    if (g_bOpen)
        g_exports.unInit();
}

void KtUpdateModule::SetLogLevel(int nLevel)
{
    if (g_bOpen)
        g_exports.setLogLevel(nLevel);
}

int KtUpdateModule::SetTimeout(int nConnectSeconds, int nResponseSeconds)
{
    return g_bOpen ? g_exports.setTimeout(nConnectSeconds, nResponseSeconds) : -1;
}

int KtUpdateModule::SetUpdateServer(const char* pszJson)
{
    return g_bOpen ? g_exports.setUpdateServer(pszJson) : -1;
}

void KtUpdateModule::SetCABundle(const QByteArray& pem)
{
    if (g_bOpen)
        g_exports.setCABundle(pem.isEmpty() ? nullptr : pem.constData(), pem.size());
}

int KtUpdateModule::CheckFirmware(const char* pszPath, const KTU_FIRMWARE_CHECK_PARAM* pParam,
                                  KTU_CHECK_CALLBACK callback, void* pUser)
{
    return g_bOpen ? g_exports.checkFirmware(pszPath, pParam, callback, pUser) : 0;
}

int KtUpdateModule::CheckSoftware(const char* pszPath, const KTU_SOFTWARE_CHECK_PARAM* pParam,
                                  KTU_CHECK_CALLBACK callback, void* pUser)
{
    return g_bOpen ? g_exports.checkSoftware(pszPath, pParam, callback, pUser) : 0;
}

int KtUpdateModule::GetCheckResultCount(int nSession)
{
    return g_bOpen ? g_exports.getCheckResultCount(nSession) : -1;
}

int KtUpdateModule::GetCheckResult(int nSession, int nIndex, KTU_RESULT_PAIR* pBuffer, int* pnCount)
{
    return g_bOpen ? g_exports.getCheckResult(nSession, nIndex, pBuffer, pnCount) : -1;
}

int KtUpdateModule::Download(const char* pszUrl, const char* pszSavePath, int nResume, const char* pszMd5,
                             KTU_DOWNLOAD_CALLBACK callback, void* pUser)
{
    return g_bOpen ? g_exports.download(pszUrl, pszSavePath, nResume, pszMd5, callback, pUser) : 0;
}

int KtUpdateModule::GetDownloadResult(int nSession, int* pnTotal, int* pnReceived)
{
    return g_bOpen ? g_exports.getDownloadResult(nSession, pnTotal, pnReceived) : -1;
}

int KtUpdateModule::GetStatus(int nSession)
{
    return g_bOpen ? g_exports.getStatus(nSession) : KT_UPDATE_NONE;
}

int KtUpdateModule::GetFailureReason(int nSession, char* pBuffer, int nLength)
{
    return g_bOpen ? g_exports.getFailureReason(nSession, pBuffer, nLength) : -1;
}

int KtUpdateModule::Close(int nSession)
{
    return g_bOpen ? g_exports.close(nSession) : -1;
}
