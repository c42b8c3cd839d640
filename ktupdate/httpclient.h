// Runs the library's HTTP GET sessions: one libcurl multi handle driven through the
// multi-socket interface on the network thread, several servers raced per session.
#pragma once

#include "ktupdate/basehttprequest.h"
#include "ktupdate/httpcallback.h"
#include "ktupdate/runloop.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace BASE
{

class HttpClient
{
public:
    // The engine's own result for a session whose server stopped answering; chosen outside
    // libcurl's result codes so that no libcurl failure is taken for it.
    static constexpr int kResponseTimeoutResult = 0x7FFF0092;
    // Largest in-memory body (update documents and mirror lists; a larger one is refused while it
    // arrives) and largest downloaded file (the byte counts are 32-bit).
    static constexpr long long kMaxBodySize = 1024 * 1024;
    // A body announced at or beyond this is refused as a write error, as the library always did
    // for bodies it could not hold; a smaller document over kMaxBodySize as a content error.
    static constexpr long long kMaxAnnouncedBody = 134217728;
    static constexpr long long kMaxFileSize = 0x7FFFFFFFLL;
    static constexpr size_t kMaxHeaderLines = 512;
    static constexpr size_t kMaxHeaderBytes = 256 * 1024;

    HttpClient();
    virtual ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    int Start(const std::string& name);
    void Stop();
    Runloop& Loop() { return m_loop; }

    // Values below 1 second are taken as 1.
    void SetTimeouts(int connectSeconds, int responseSeconds);
    int ConnectTimeout() const { return m_nConnectTimeout.load(); }
    int ResponseTimeout() const { return m_nResponseTimeout.load(); }
    // Certificate authorities for https; empty selects the system's store.
    static void SetCAFile(const std::string& path);
    // Limits on top of the connect and response time-outs: a transfer that delivers fewer than
    // lowSpeedBytes in lowSpeedSeconds, and a document (an in-memory body) not complete after
    // documentSeconds, end as a receive time-out. The shipped values are the defaults below;
    // tests shorten them. Values below 1 are taken as 1.
    static constexpr int kLowSpeedBytes = 1024;
    static constexpr int kLowSpeedSeconds = 30;
    static constexpr int kDocumentSeconds = 60;
    static void SetTransferLimits(int lowSpeedBytes, int lowSpeedSeconds, int documentSeconds);
    // How long closing a session waits for the network thread to let it go; a busy thread lets
    // it go later, the owner has it closed at once either way.
    static constexpr std::chrono::milliseconds kCloseWait{30};

    // Starts a session and returns at once with its id; the network thread sets it up
    // afterwards (calls about the session made later find it set up).
    // Status and results are answered from what the network thread has published, without
    // waiting for that thread: a query waits at most for a callback of the library's own
    // session kinds to return, never for a transfer or a digest.
    int Request(const std::vector<std::string>* pUrls, const std::map<std::string, std::string>* pHeaders,
                const std::map<std::string, std::string>* pQuery, const char* savePath, bool bResume,
                const char* md5, HttpCallback* pCallback, void* pUser, int* pSessionId,
                const std::string& url);
    int RemoveSession(int session);
    int GetStatus(int session);
    // Why the session's last failed transfer failed (cause, detail, address); false for an
    // unknown session.
    bool GetFailureReason(int session, std::string* pReason);
    // The cause of a failed transfer in words: certificate not trusted, expired or for
    // another host, protocol refused, time-out, connection refused, or libcurl's text.
    static std::string FailureReason(int result, long osErrno, const char* detail, const std::string& url);
    int GetCount(int session, int* pCount);
    int GetResult(int session, void* a, void* b);
    int GetCheckResult(int session, int* pIndex, KTU_RESULT_PAIR* pBuffer, int* pCount);
    std::string GetSessionUrl(int session);

    // The URL with the query map appended, each key and value escaped.
    static std::string BuildUrl(const std::string& url, const std::map<std::string, std::string>& query);

private:
    struct SocketContext
    {
        uv_poll_t poll;
        curl_socket_t socket;
        int pollFd; // a duplicate of the socket, owned by the poll
        CURL* pEasy;
        HttpClient* pClient;
        unsigned long long identity; // the open file behind the socket when the poll began
    };

    // What the network thread needs to set a session up: the request the caller prepared and
    // the servers to start a transfer for.
    struct SetUp
    {
        std::unique_ptr<BaseHttpRequest> request;
        std::string url; // a single server; when empty, every one of urls
        std::vector<std::string> urls;
        std::map<std::string, std::string> query;
    };

    CURL* CreateEasy(BaseHttpRequest* pRequest, const std::string& url,
                     const std::map<std::string, std::string>* pQuery);
    void DoRequest(SetUp& setUp);
    void StartTick();
    void CheckTick();
    void AfterSocketAction();
    void FlushLosers();
    void ProcessDone();
    void ChooseWinner(BaseHttpRequest* pRequest, CURL* pEasy);
    void Complete(BaseHttpRequest* pRequest, CURL* pEasy, int result);
    void FinishFile(BaseHttpRequest* pRequest, int result);
    void SettleFile(BaseHttpRequest* pRequest, int result);
    void ReportProgress(BaseHttpRequest* pRequest);
    void DestroySession(int session);
    // Ends a session that delivers too little or takes too long, as a receive time-out.
    void TimeOut(int session, BaseHttpRequest* pRequest);
    bool OverLimit(BaseHttpRequest* pRequest) const;
    // The status the session's owner sees from now on.
    void Publish(int session, int status);
    // The owner can no longer reach the session (closed, or about to be destroyed).
    void Forget(int session);
    bool FindOwner(int session, std::pair<HttpCallback*, void*>* pOwner) const;
    void CloseDeferred();
    void StopInLoop();
    template <class F> bool RunInLoop(F fn);

    static int OnCurlSocket(CURL* pEasy, curl_socket_t s, int what, void* userp, void* socketp);
    static curl_socket_t OnOpenSocket(void* clientp, curlsocktype purpose, struct curl_sockaddr* address);
    static int OnCloseSocket(void* clientp, curl_socket_t s);
    void ClosePoll(curl_socket_t s);
    static int OnCurlTimer(CURLM* pMulti, long timeoutMs, void* userp);
    static void OnPoll(uv_poll_t* handle, int status, int events);
    static size_t OnHeader(char* buffer, size_t size, size_t n, void* userdata);
    static size_t OnWriteMemory(char* buffer, size_t size, size_t n, void* userdata);
    static size_t OnWriteFile(char* buffer, size_t size, size_t n, void* userdata);

    Runloop m_loop;
    bool m_bStarted = false;
    std::atomic<int> m_nConnectTimeout{10};
    std::atomic<int> m_nResponseTimeout{20};
    CURLM* m_pMulti = nullptr;
    long m_nStartTimerId = 0;
    std::map<int, std::unique_ptr<BaseHttpRequest>> m_sessions;
    long m_nCheckTimerId = 0;
    // Losing transfers, cleaned up once libcurl's callback that chose the winner has returned.
    std::vector<CURL*> m_losers;
    // Sessions closed from within a callback; destroyed once the outermost callback has
    // returned, since a callback may start or close sessions and so run others' callbacks.
    int m_nCallbackDepth = 0;
    std::vector<int> m_closeAfterCallback;
    class CallbackScope
    {
    public:
        // A callback changes the state that result queries read: they wait for it to return.
        explicit CallbackScope(HttpClient* pClient) : m_pClient(pClient), m_results(pClient->m_resultLock)
        {
            ++m_pClient->m_nCallbackDepth;
        }
        ~CallbackScope() { --m_pClient->m_nCallbackDepth; }
        CallbackScope(const CallbackScope&) = delete;
        CallbackScope& operator=(const CallbackScope&) = delete;

    private:
        HttpClient* m_pClient;
        std::lock_guard<std::recursive_mutex> m_results;
    };
    // The live session whose transfer pEasy is, or null (pEasy itself is never read).
    BaseHttpRequest* SessionOf(CURL* pEasy) const;
    // The live session with this id, or null: one closed from its callback is gone for its owner.
    BaseHttpRequest* FindOpen(int session);
    bool IsClosed(int session) const;
    bool m_bStopping = false;
    // What the sessions' owners read from any thread: the status of each open session as the
    // network thread last published it, and its callback and state. The lock is never held
    // while anything else is done.
    mutable std::mutex m_statusLock;
    std::map<int, int> m_statuses;
    std::map<int, std::string> m_reasons;
    std::map<int, std::pair<HttpCallback*, void*>> m_owners;
    // Held while a callback runs (recursive: a callback may query its own session), while a
    // query reads a session's state, and while a session is let go, so that a state is never
    // freed under a query. Taken before m_statusLock, never after it.
    std::recursive_mutex m_resultLock;
    // Socket polls by socket, so that a socket's poll is found whoever reports its end.
    std::map<curl_socket_t, SocketContext*> m_sockets;
};

} // namespace BASE
