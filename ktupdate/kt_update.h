/* Update service library: the exported KTU_ interface (its types and the KT_UPDATE_ session
 * statuses are in kt_update_types.h). Plain C so that any caller can use it; every call returns a value, none
 * throws. */
#ifndef KT_UPDATE_H
#define KT_UPDATE_H

#include "ktupdate/kt_update_types.h"

#ifdef __cplusplus
extern "C"
{
#endif

#if defined(__GNUC__)
#define KTU_API __attribute__((visibility("default")))
#else
#define KTU_API
#endif

    KTU_API int KTU_Init(void);
    KTU_API void KTU_UnInit(void);
    KTU_API void KTU_SetLogLevel(int level);
    KTU_API int KTU_SetTimeout(int connectSeconds, int responseSeconds);
    KTU_API int KTU_SetUpdateServer(const char* json);
    /* Certificate authorities for https servers, trusted instead of the system's: the length bytes
     * of a PEM bundle at pem, copied (the library opens no file for them); null or a length of 0
     * selects the system's store. */
    KTU_API void KTU_SetCABundle(const char* pem, int length);
    KTU_API int KTU_RefreshUpdateServer(const char* path, KTU_REFRESH_CALLBACK callback, void* user);
    KTU_API int KTU_GetRefreshUpdateServer(int session, char* buffer, int* length);
    KTU_API int KTU_CheckFirmware(const char* path, const KTU_FIRMWARE_CHECK_PARAM* param,
                                  KTU_CHECK_CALLBACK callback, void* user);
    KTU_API int KTU_CheckDriver(const char* path, const KTU_DRIVER_CHECK_PARAM* param,
                                KTU_CHECK_CALLBACK callback, void* user);
    KTU_API int KTU_CheckSoftware(const char* path, const KTU_SOFTWARE_CHECK_PARAM* param,
                                  KTU_CHECK_CALLBACK callback, void* user);
    KTU_API int KTU_GetCheckResultCount(int session);
    KTU_API int KTU_GetCheckResult(int session, int index, KTU_RESULT_PAIR* buffer, int* count);
    KTU_API int KTU_Download(const char* url, const char* savePath, int resume, const char* md5,
                             KTU_DOWNLOAD_CALLBACK callback, void* user);
    KTU_API int KTU_GetDownloadResult(int session, int* total, int* received);
    KTU_API int KTU_GetStatus(int session);
    /* Why a failed session failed, in words for a log, with the server's address: at most
     * length - 1 characters and a terminating zero (empty while nothing failed). 0; -1 when not
     * initialised or the session is unknown. */
    KTU_API int KTU_GetFailureReason(int session, char* buffer, int length);
    KTU_API int KTU_Close(int session);
    KTU_API const char* KTU_StrUpdateStatus(int status);

#ifdef __cplusplus
}
#endif

#endif
