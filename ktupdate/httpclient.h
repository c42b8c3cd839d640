// Runs the library's HTTP GET sessions on the network thread: sets each session up, races its
// servers, settles what came back and reports to the session's owner. The multi loop drives
// libcurl, each session's race owns its transfers, a download's sink its file, and the registry
// holds what owners read from any thread.
#pragma once

#include "ktupdate/basehttprequest.h"
#include "ktupdate/curlmultiloop.h"
#include "ktupdate/httpcallback.h"
#include "ktupdate/runloop.h"
#include "ktupdate/sessionregistry.h"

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

class HttpClient : private CurlMultiLoop::Listener
{
public:
    HttpClient();
    ~HttpClient() override;
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    int Start(const std::string& name);
    void Stop();
    // As Stop, waiting at most limit for the network thread: false when it did not end in time
    // (it is then still running, and the engine must never be destroyed).
    bool StopWithin(std::chrono::milliseconds limit);
    Runloop& Loop() { return m_loop; }

    // Values below 1 second are taken as 1.
    void SetTimeouts(int connectSeconds, int responseSeconds);
    int ConnectTimeout() const { return m_nConnectTimeout.load(); }
    int ResponseTimeout() const { return m_nResponseTimeout.load(); }
    // Certificate authorities for https, as the PEM bytes of a bundle the caller read (no
    // transfer opens a file for them); empty selects the system's store.
    static void SetCABundle(std::string pem);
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
    bool GetFailureReason(int session, std::string* pReason) { return m_registry.Reason(session, pReason); }
    // The session kinds' result queries, each answered by the session's callback through the
    // registry's one query; -1 for an unknown session.
    int GetCount(int session, int* pCount)
    {
        return m_registry.AskOwner(session, [&](HttpCallback& owner, void* pState)
                                   { owner.GetCount(session, pState, pCount); });
    }
    int GetResult(int session, void* a, void* b)
    {
        return m_registry.AskOwner(session, [&](HttpCallback& owner, void* pState)
                                   { owner.GetResult(session, pState, a, b); });
    }
    int GetCheckResult(int session, int* pIndex, KTU_RESULT_PAIR* pBuffer, int* pCount)
    {
        return m_registry.AskOwner(session, [&](HttpCallback& owner, void* pState)
                                   { owner.GetCheckResult(session, pState, pIndex, pBuffer, pCount); });
    }

    // The URL with the query map appended, each key and value escaped.
    static std::string BuildUrl(const std::string& url, const std::map<std::string, std::string>& query);

private:
    // What the network thread needs to set a session up: the request the caller prepared and
    // the servers to start a transfer for.
    struct SetUp
    {
        std::unique_ptr<BaseHttpRequest> request;
        std::vector<std::string> servers;
        bool bRaced = false; // every one of servers at once, else the one server alone
        std::map<std::string, std::string> query;
    };

    void DoRequest(SetUp& setUp);
    void OnSocketWorked(CURL* pEasy) override;
    void OnTimeoutWorked() override;
    void CheckTick();
    void AfterSocketAction();
    void Complete(BaseHttpRequest* pRequest, CURL* pEasy, int result);
    // Takes what libcurl says of a transfer that ended: why it failed, and the winner's status.
    void NoteEnd(BaseHttpRequest* pRequest, CURL* pEasy, int result, long* pOsErrno);
    void ReportProgress(BaseHttpRequest* pRequest);
    void DestroySession(int session);
    // Ends a session that delivers too little or takes too long, as a receive time-out.
    void TimeOut(int session, BaseHttpRequest* pRequest);
    void CloseDeferred();
    void StopInLoop();

    Runloop m_loop;
    bool m_bStarted = false;
    std::atomic<int> m_nConnectTimeout{10};
    std::atomic<int> m_nResponseTimeout{20};
    CurlMultiLoop m_multi;
    std::map<int, std::unique_ptr<BaseHttpRequest>> m_sessions;
    long m_nCheckTimerId = 0;
    // Sessions closed from within a callback; destroyed once the outermost callback has
    // returned, since a callback may start or close sessions and so run others' callbacks.
    int m_nCallbackDepth = 0;
    std::vector<int> m_closeAfterCallback;
    class CallbackScope
    {
    public:
        // A callback changes the state that result queries read: they wait for it to return.
        explicit CallbackScope(HttpClient* pClient)
            : m_pClient(pClient), m_results(pClient->m_registry.ResultLock())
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
    SessionRegistry m_registry;
};

} // namespace BASE
