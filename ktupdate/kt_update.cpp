// The exported KTU_ functions: process-wide state, status texts and the three kinds of session.
#include "ktupdate/kt_update.h"

#include "ktupdate/checkupdatecallback.h"
#include "ktupdate/downloadpackagecallback.h"
#include "ktupdate/httpclient.h"
#include "ktupdate/ktulog.h"
#include "ktupdate/refreshurlcallback.h"

#include <cJSON.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{

// How long KTU_UnInit waits for the network thread.
constexpr int kUnInitWaitMs = 1000;

// Held for the whole of KTU_Init and KTU_UnInit, so starting and stopping can't overlap. It also
// guards LeftRunning, which only KTU_UnInit fills. The other exported calls don't take it; they
// test g_bInitialised.
std::mutex g_initLock;
// Set only after g_pEngine has been assigned, so a thread that reads true also sees the pointer.
std::atomic<bool> g_bInitialised{false};
BASE::HttpClient* g_pEngine = nullptr;
// Engines whose network thread did not end within the wait of KTU_UnInit: kept, never freed
// under a thread that may still come back to them, until the process ends.
std::vector<BASE::HttpClient*>& LeftRunning()
{
    // Never destroyed itself, so the engines stay reachable until the very end.
    static auto* engines = new std::vector<BASE::HttpClient*>();
    // Call with g_initLock held; the vector has no lock of its own.
    return *engines;
}

// Guards ServerList and is separate from g_initLock. The list doesn't belong to an engine: it can
// be set before KTU_Init and survives KTU_UnInit.
std::mutex g_serverLock;
std::vector<std::string>& ServerList()
{
    static std::vector<std::string> servers;
    return servers;
}

// Never destroyed: a network thread that KTU_UnInit left to end alone (it waits at most
// 1 s for it) may still call them while the program's statics are torn down.
BASE::CheckUpdateCallback& g_checkCallback = *new BASE::CheckUpdateCallback;
// One object serves all refresh sessions. What differs between sessions travels in the state
// pointer given to Request.
BASE::RefreshURLCallback& g_refreshCallback = *new BASE::RefreshURLCallback;
BASE::DownloadPackageCallback& g_downloadCallback = *new BASE::DownloadPackageCallback;

// One row per status code: name is the constant's spelling, returned by StatusName, and text is
// the wording returned by KTU_StrUpdateStatus.
struct StatusInfo
{
    int code;
    const char* name;
    const char* text;
};

// Both lookups scan from the top and stop at the first matching code, so the order of rows matters
// only if a code appears twice. Some listed codes carry the text "Unknown status", the same as an
// unlisted code; only their name tells them apart.
const StatusInfo kStatuses[] = {
    {KT_UPDATE_NONE, "KT_UPDATE_NONE", "Handle not found"},
    {KT_UPDATE_START_STATUS, "KT_UPDATE_START_STATUS", "Unknown status"},
    {KT_UPDATE_START, "KT_UPDATE_START", "Starting"},
    {KT_UPDATE_PROCESS_STATUS, "KT_UPDATE_PROCESS_STATUS", "Unknown status"},
    {KT_UPDATE_PROGRESS, "KT_UPDATE_PROGRESS", "In progress"},
    {KT_UPDATE_END_STATUS, "KT_UPDATE_END_STATUS", "Unknown status"},
    {KT_UPDATE_SUCCESS, "KT_UPDATE_SUCCESS", "Success"},
    {KT_UPDATE_FAILED, "KT_UPDATE_FAILED", "Failed"},
    {KT_UPDATE_NETWORK_UNREACHABLE, "KT_UPDATE_NETWORK_UNREACHABLE", "Network unreachable"},
    {KT_UPDATE_CONNECT_REFUSED, "KT_UPDATE_CONNECT_REFUSED", "Connection refused"},
    {KT_UPDATE_CONNECT_TIMEOUT, "KT_UPDATE_CONNECT_TIMEOUT", "Connection timeout"},
    {KT_UPDATE_SEND_INTERRUPT, "KT_UPDATE_SEND_INTERRUPT", "Send interrupt"},
    {KT_UPDATE_RECV_INTERRUPT, "KT_UPDATE_RECV_INTERRUPT", "Receive interrupt"},
    {KT_UPDATE_RECV_TIMEOUT, "KT_UPDATE_RECV_TIMEOUT", "Waiting for http response timeout"},
    {KT_UPDATE_NOT_FOUND, "KT_UPDATE_NOT_FOUND", "Not found"},
    {KT_UPDATE_WRITE_ERROR, "KT_UPDATE_WRITE_ERROR", "Write faied"},
    {KT_UPDATE_CONTENT_ERROR, "KT_UPDATE_CONTENT_ERROR", "Parse response failed"},
    {KT_UPDATE_CHECK_FILE_MD5_ERROR, "KT_UPDATE_CHECK_FILE_MD5_ERROR", "Check file MD5 error"},
    {KT_UPDATE_NONEED_UPDATE, "KT_UPDATE_NONEED_UPDATE", "Unknown status"},
};

// Turns a null C string into an empty one, because building a std::string from null is undefined
// behaviour.
const char* Text(const char* s)
{
    return s != nullptr ? s : "";
}

// Starts a session that fetches path from every configured server at once.
int StartDocumentSession(const std::string& path, BASE::HttpCallback* pCallback, void* pState)
{
    std::vector<std::string> urls;
    {
        // The addresses are copied under the lock, which is released before Request runs, so the
        // engine is never entered with g_serverLock held. The two parts are joined as they stand,
        // with no slash added between them.
        std::lock_guard<std::mutex> guard(g_serverLock);
        for (const std::string& server : ServerList())
            urls.push_back(server + path);
    }
    // 0 stands for "no session" throughout the exported functions, so a failed Request is reported
    // as 0 instead of its own error code.
    int session = 0;
    if (g_pEngine->Request(&urls, nullptr, nullptr, nullptr, false, nullptr, pCallback, pState, &session,
                           std::string()) != 0)
        return 0;
    return session;
}

// Tested before a session state is allocated, so a call made without servers returns 0 and creates
// nothing.
bool HaveServers()
{
    std::lock_guard<std::mutex> guard(g_serverLock);
    return !ServerList().empty();
}

// Common part of the three KTU_Check functions. The params are kept only in the session state:
// Request gets neither headers nor a query map, so the servers see just the path, whatever product
// is being checked.
int StartCheck(const char* path, const char* defaultPath, std::map<std::string, std::string> params,
               KTU_CHECK_CALLBACK callback, void* user)
{
    if (!g_bInitialised.load() || !HaveServers())
        return 0;
    auto* state = new BASE::CheckSessionState();
    state->path = path != nullptr ? path : defaultPath;
    state->params = std::move(params);
    state->callback = callback;
    state->user = user;
    // Copied out so that nothing here reads the state again once the engine has been given it.
    std::string documentPath = state->path;
    return StartDocumentSession(documentPath, &g_checkCallback, state);
}

} // namespace

namespace BASE
{
// Gives null for a code not in the table, unlike KTU_StrUpdateStatus, so callers must check the
// result.
const char* StatusName(int status)
{
    for (const StatusInfo& info : kStatuses)
    {
        if (info.code == status)
            return info.name;
    }
    return nullptr;
}
} // namespace BASE

extern "C"
{

    int KTU_Init(void)
    {
        std::lock_guard<std::mutex> guard(g_initLock);
        // A second call without KTU_UnInit in between gets -1 and leaves the running engine alone.
        // If Start fails, the unique_ptr destroys the new engine and g_pEngine stays null, so the
        // call can be repeated.
        if (g_pEngine != nullptr)
            return -1;
        auto engine = std::make_unique<BASE::HttpClient>();
        int rc = engine->Start("http_client");
        if (rc != 0)
            return rc;
        g_pEngine = engine.release();
        g_bInitialised.store(true);
        return 0;
    }

    void KTU_UnInit(void)
    {
        std::lock_guard<std::mutex> guard(g_initLock);
        if (!g_bInitialised.load())
            return;
        // Cleared before the engine is taken down, so calls that begin after this are turned away
        // by their own test of the flag.
        g_bInitialised.store(false);
        // Destroys the engine on return when its thread ended in time. With g_pEngine null again,
        // KTU_Init can start a new engine, even beside one left running.
        std::unique_ptr<BASE::HttpClient> engine(g_pEngine);
        g_pEngine = nullptr;
        // The caller (the program at its quit) never waits long for a thread that does not
        // come back; such an engine is left to the process's end, never destroyed under it.
        if (!engine->StopWithin(std::chrono::milliseconds(kUnInitWaitMs)))
        {
            KTU_LOGW("[%s:%d] the network thread did not end within %d ms; it is left running\n",
                     kUnInitWaitMs);
            // release() keeps the unique_ptr from deleting the engine at the end of this function.
            LeftRunning().push_back(engine.release());
        }
    }

    void KTU_SetLogLevel(int level)
    {
        BASE::KtuLog::SetLevel(level);
    }

    // The values live in the engine, not in this file: after KTU_UnInit and KTU_Init a new engine
    // starts from its defaults of 10 and 20 seconds, and they must be set again.
    int KTU_SetTimeout(int connectSeconds, int responseSeconds)
    {
        if (!g_bInitialised.load())
            return -1;
        g_pEngine->SetTimeouts(connectSeconds, responseSeconds);
        return 0;
    }

    int KTU_SetUpdateServer(const char* json)
    {
        std::lock_guard<std::mutex> guard(g_serverLock);
        std::vector<std::string>& servers = ServerList();
        // Cleared before the input is looked at: null or unparsable JSON returns -1 and leaves no
        // servers, not the previous ones.
        servers.clear();
        if (json == nullptr)
            return -1;
        cJSON* root = cJSON_Parse(json);
        if (root == nullptr)
            return -1;
        const int given = cJSON_GetArraySize(root);
        cJSON* child = nullptr;
        cJSON_ArrayForEach(child, root)
        {
            if (servers.size() >= KTU_MAX_UPDATE_SERVERS)
                break;
            // An entry that is not a string is stored as an empty one. It keeps its place, so
            // later servers don't shift, and it counts towards the limit.
            servers.push_back(cJSON_IsString(child) && child->valuestring != nullptr ? child->valuestring
                                                                                     : "");
        }
        // Safe to free here, since the list holds its own copies of the strings.
        cJSON_Delete(root);
        if (given > KTU_MAX_UPDATE_SERVERS)
            KTU_LOGW("[%s:%d] %d update servers given; only the first %d are used\n", given,
                     KTU_MAX_UPDATE_SERVERS);
        return servers.empty() ? -1 : 0;
    }

    // Needs no engine, as the bundle is static in HttpClient. The length is checked before the
    // cast because a negative value would become a huge size_t; the data needs no terminating
    // zero.
    void KTU_SetCABundle(const char* pem, int length)
    {
        BASE::HttpClient::SetCABundle(
            pem != nullptr && length > 0 ? std::string(pem, static_cast<size_t>(length)) : std::string());
    }

    int KTU_RefreshUpdateServer(const char* path, KTU_REFRESH_CALLBACK callback, void* user)
    {
        if (!g_bInitialised.load() || !HaveServers())
            return 0;
        auto* state = new BASE::RefreshSessionState();
        state->callback = callback;
        state->user = user;
        return StartDocumentSession(path != nullptr ? path : "/Update/MirrorList.json", &g_refreshCallback,
                                    state);
    }

    int KTU_GetRefreshUpdateServer(int session, char* buffer, int* length)
    {
        if (!g_bInitialised.load())
            return -1;
        // GetResult takes untyped pointers whose meaning depends on the kind of session: buffer
        // and length here, total and received in KTU_GetDownloadResult.
        return g_pEngine->GetResult(session, buffer, length);
    }

    int KTU_CheckFirmware(const char* path, const KTU_FIRMWARE_CHECK_PARAM* param,
                          KTU_CHECK_CALLBACK callback, void* user)
    {
        if (param == nullptr)
            return 0;
        // The field strings are copied into the map, so the caller may free param as soon as this
        // returns. Null fields are sent on as empty strings.
        return StartCheck(path, "/Update/Class/Firmware/Update.json",
                          {{"Class", "Firmware"},
                           {"ProductID", Text(param->ProductID)},
                           {"FirmwareID", Text(param->FirmwareID)},
                           {"HardwareVersion", Text(param->HardwareVersion)},
                           {"FirmwareVersion", Text(param->FirmwareVersion)}},
                          callback, user);
    }

    int KTU_CheckDriver(const char* path, const KTU_DRIVER_CHECK_PARAM* param, KTU_CHECK_CALLBACK callback,
                        void* user)
    {
        if (param == nullptr)
            return 0;
        return StartCheck(path, "/Update/Class/Driver/Update.json",
                          {{"Class", "Driver"},
                           {"ProductID", Text(param->ProductID)},
                           {"DriverVersion", Text(param->DriverVersion)}},
                          callback, user);
    }

    int KTU_CheckSoftware(const char* path, const KTU_SOFTWARE_CHECK_PARAM* param,
                          KTU_CHECK_CALLBACK callback, void* user)
    {
        if (param == nullptr)
            return 0;
        return StartCheck(path, "/Update/Class/Software/Update.json",
                          {{"Class", "Software"},
                           {"ProductID", Text(param->ProductID)},
                           {"SoftwareVersion", Text(param->SoftwareVersion)}},
                          callback, user);
    }

    int KTU_GetCheckResultCount(int session)
    {
        if (!g_bInitialised.load())
            return -1;
        // Stays -1 if the session is known but its callback sets no count.
        int count = -1;
        if (g_pEngine->GetCount(session, &count) != 0)
            return -1;
        return count;
    }

    int KTU_GetCheckResult(int session, int index, KTU_RESULT_PAIR* buffer, int* count)
    {
        if (!g_bInitialised.load())
            return -1;
        // index is this function's own copy, so a change made through the pointer doesn't reach
        // the caller.
        return g_pEngine->GetCheckResult(session, &index, buffer, count);
    }

    int KTU_Download(const char* url, const char* savePath, int resume, const char* md5,
                     KTU_DOWNLOAD_CALLBACK callback, void* user)
    {
        if (url == nullptr || savePath == nullptr || savePath[0] == '\0' || !g_bInitialised.load())
            return 0;
        auto* state = new BASE::DownloadSessionState();
        state->callback = callback;
        state->user = user;
        int session = 0;
        // The full address goes in the last argument and the list is null. The configured servers
        // play no part, so a download works without any.
        if (g_pEngine->Request(nullptr, nullptr, nullptr, savePath, resume != 0, md5, &g_downloadCallback,
                               state, &session, std::string(url)) != 0)
            return 0;
        return session;
    }

    int KTU_GetDownloadResult(int session, int* total, int* received)
    {
        if (!g_bInitialised.load())
            return -1;
        return g_pEngine->GetResult(session, total, received);
    }

    int KTU_GetStatus(int session)
    {
        if (!g_bInitialised.load())
            return KT_UPDATE_NONE;
        return g_pEngine->GetStatus(session);
    }

    int KTU_GetFailureReason(int session, char* buffer, int length)
    {
        if (!g_bInitialised.load())
            return -1;
        std::string reason;
        if (!g_pEngine->GetFailureReason(session, &reason))
            return -1;
        if (buffer != nullptr && length > 0)
        {
            // One byte is kept for the terminator: with length 5, a 7-character reason gives n = 4
            // and the zero goes to buffer[4]. With length 1 only the zero is written. A cut reason
            // still returns 0, as does a null buffer, which just asks whether the session is
            // known.
            const size_t n = reason.size() < size_t(length - 1) ? reason.size() : size_t(length - 1);
            reason.copy(buffer, n);
            buffer[n] = '\0';
        }
        return 0;
    }

    int KTU_Close(int session)
    {
        // 0 is what the starting functions return on failure, so closing such a result is refused
        // without asking the engine.
        if (session == 0 || !g_bInitialised.load())
            return -1;
        return g_pEngine->RemoveSession(session);
    }

    // Never returns null. The texts are string literals, so the caller must not free them, and
    // they stay valid after KTU_UnInit.
    const char* KTU_StrUpdateStatus(int status)
    {
        for (const StatusInfo& info : kStatuses)
        {
            if (info.code == status)
                return info.text;
        }
        return "Unknown status";
    }

} // extern "C"
