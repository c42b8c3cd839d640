#pragma once
// The update library, a module in the program's folder ("libktupdate.so"), opened the first
// time the update manager needs it: a program without update servers never loads curl or
// OpenSSL. Each function is the library's export of the same name; while the module is not
// open it returns that export's failure value, so callers need not ask first.

#include "ktupdate/kt_update_types.h"

#include <QByteArray>
#include <QString>

class KtUpdateModule
{
public:
    static constexpr const char* kFileName = "libktupdate.so";

    // Opens the module and resolves every export, once; later calls give the first outcome.
    // False, with the reason in *pStrError, when it cannot be opened. GUI thread.
    static bool Open(QString* pStrError);
    static bool IsOpen();

    static int Init();
    static void UnInit();
    static void SetLogLevel(int nLevel);
    static int SetTimeout(int nConnectSeconds, int nResponseSeconds);
    static int SetUpdateServer(const char* pszJson);
    // The PEM bytes of the authorities trusted instead of the system's; empty for the system's.
    static void SetCABundle(const QByteArray& pem);
    static int CheckFirmware(const char* pszPath, const KTU_FIRMWARE_CHECK_PARAM* pParam,
                             KTU_CHECK_CALLBACK callback, void* pUser);
    static int CheckSoftware(const char* pszPath, const KTU_SOFTWARE_CHECK_PARAM* pParam,
                             KTU_CHECK_CALLBACK callback, void* pUser);
    static int GetCheckResultCount(int nSession);
    static int GetCheckResult(int nSession, int nIndex, KTU_RESULT_PAIR* pBuffer, int* pnCount);
    static int Download(const char* pszUrl, const char* pszSavePath, int nResume, const char* pszMd5,
                        KTU_DOWNLOAD_CALLBACK callback, void* pUser);
    static int GetDownloadResult(int nSession, int* pnTotal, int* pnReceived);
    static int GetStatus(int nSession);
    static int GetFailureReason(int nSession, char* pBuffer, int nLength);
    static int Close(int nSession);
};
