/* The update library's shared types: the KT_UPDATE_ session statuses, the check parameters,
 * the result pairs and the caller's callbacks. The exported calls are in kt_update.h; the
 * library's sessions and documents need only these. Plain C. */
#ifndef KT_UPDATE_TYPES_H
#define KT_UPDATE_TYPES_H

#ifdef __cplusplus
extern "C"
{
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

#ifdef __cplusplus
}
#endif

#endif
