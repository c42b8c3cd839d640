/* Update service library: the exported KTU_ interface and the KT_UPDATE_ session statuses.
 * Plain C so that any caller can use it; every call returns a value, none throws. */
#ifndef KT_UPDATE_H
#define KT_UPDATE_H

#ifdef __cplusplus
extern "C"
{
#endif

#if defined(__GNUC__)
#define KTU_API __attribute__((visibility("default")))
#else
#define KTU_API
#endif

/* Session statuses. A status at or above KT_UPDATE_END_STATUS is final. */
#define KT_UPDATE_NONE 0
#define KT_UPDATE_START_STATUS 0x10000
#define KT_UPDATE_START 0x10001
#define KT_UPDATE_PROCESS_STATUS 0x20000
#define KT_UPDATE_PROGRESS 0x20001
#define KT_UPDATE_END_STATUS 0x30000
#define KT_UPDATE_SUCCESS 0x30001
#define KT_UPDATE_FAILED 0x30002
#define KT_UPDATE_NETWORK_UNREACHABLE 0x30003
#define KT_UPDATE_CONNECT_REFUSED 0x30004
#define KT_UPDATE_CONNECT_TIMEOUT 0x30005
#define KT_UPDATE_SEND_INTERRUPT 0x30006
#define KT_UPDATE_RECV_INTERRUPT 0x30007
#define KT_UPDATE_RECV_TIMEOUT 0x30008
#define KT_UPDATE_NOT_FOUND 0x30009
#define KT_UPDATE_WRITE_ERROR 0x3000A
#define KT_UPDATE_CONTENT_ERROR 0x3000B
#define KT_UPDATE_CHECK_FILE_MD5_ERROR 0x3000C
#define KT_UPDATE_NONEED_UPDATE 0x3000D

/* KTU_SetUpdateServer keeps at most this many servers: every check starts one transfer per server. */
#define KTU_MAX_UPDATE_SERVERS 16

    typedef struct KTU_FIRMWARE_CHECK_PARAM
    {
        const char* ProductID;
        const char* FirmwareID;
        const char* HardwareVersion;
        const char* FirmwareVersion;
    } KTU_FIRMWARE_CHECK_PARAM;

    typedef struct KTU_SOFTWARE_CHECK_PARAM
    {
        const char* ProductID;
        const char* SoftwareVersion;
    } KTU_SOFTWARE_CHECK_PARAM;

    typedef struct KTU_DRIVER_CHECK_PARAM
    {
        const char* ProductID;
        const char* DriverVersion;
    } KTU_DRIVER_CHECK_PARAM;

    typedef struct KTU_RESULT_PAIR
    {
        char name[1025];
        char value[1025];
    } KTU_RESULT_PAIR;

    typedef struct KTU_RESULT_ENTRY
    {
        int count;
        KTU_RESULT_PAIR* pairs;
    } KTU_RESULT_ENTRY;

    typedef void (*KTU_CHECK_CALLBACK)(int session, int status, const KTU_RESULT_ENTRY* entries, int count,
                                       void* user);
    typedef void (*KTU_REFRESH_CALLBACK)(int session, int status, const char* text, void* user);
    typedef void (*KTU_DOWNLOAD_CALLBACK)(int session, int status, int a, int b, void* user);

    KTU_API int KTU_Init(void);
    KTU_API void KTU_UnInit(void);
    KTU_API void KTU_SetLogLevel(int level);
    KTU_API int KTU_SetTimeout(int connectSeconds, int responseSeconds);
    KTU_API int KTU_SetUpdateServer(const char* json);
    /* Certificate authorities for https servers: a PEM file; null or empty selects the system's store. */
    KTU_API void KTU_SetCAFile(const char* path);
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
    KTU_API int KTU_Close(int session);
    KTU_API const char* KTU_StrUpdateStatus(int status);

#ifdef __cplusplus
}
#endif

#endif
