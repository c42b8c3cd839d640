/*
 * Runs HTTP sessions on a network thread of its own, each racing several servers or using a single
 * one. Request prepares a session on the caller's thread and posts it; DoRequest starts the
 * transfers, and libcurl's activity comes back through OnSocketWorked and OnTimeoutWorked, which
 * report progress and pass finished transfers to Complete. A one-second tick ends silent or slow
 * sessions and removes finished ones. m_sessions belongs to the network thread, while other
 * threads ask the registry. A session closed during a callback is destroyed by CloseDeferred after
 * the callback has returned.
 */
#include "ktupdate/httpclient.h"
#include "ktupdate/ktulog.h"
#include "ktupdate/transferfailure.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace BASE
{

namespace
{

// libcurl's process-wide set-up, once for the process.
struct CURLInit
{
    CURLInit()
    {
        if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK)
            KTU_LOGD("[%s:%d] Could not init cURL.\n");
    }
    ~CURLInit() { curl_global_cleanup(); }
};
// Being a global, it sets libcurl up during static initialisation rather than on first use, as
// curl_global_init is not thread-safe in every libcurl build.
CURLInit g_curlInit;

// Shared by all clients in the process. Request increments before it reads, so the first id is 1;
// the 0 passed to Release by a client that is not started is not the id of a new session.
std::atomic<int> g_nSessionCounter{0};

std::mutex g_caLock;
std::shared_ptr<const std::string> g_pCaBundle;

std::atomic<int> g_nLowSpeedBytes{HttpClient::kLowSpeedBytes};
std::atomic<int> g_nLowSpeedSeconds{HttpClient::kLowSpeedSeconds};
std::atomic<int> g_nDocumentSeconds{HttpClient::kDocumentSeconds};

// Returns a share of the bundle, so the text stays alive for a caller still using it when
// SetCABundle puts another in its place.
std::shared_ptr<const std::string> CABundle()
{
    std::lock_guard<std::mutex> guard(g_caLock);
    return g_pCaBundle;
}

} // namespace

void HttpClient::SetCABundle(std::string pem)
{
    // An empty text becomes a null pointer, and NewTransfer is then given no bundle at all.
    auto pBundle = pem.empty() ? nullptr : std::make_shared<const std::string>(std::move(pem));
    std::lock_guard<std::mutex> guard(g_caLock);
    g_pCaBundle = std::move(pBundle);
}

// Values below 1 are raised to 1. CheckTick reads the limits afresh on each tick, so a change also
// reaches sessions already running.
void HttpClient::SetTransferLimits(int lowSpeedBytes, int lowSpeedSeconds, int documentSeconds)
{
    g_nLowSpeedBytes.store(lowSpeedBytes < 1 ? 1 : lowSpeedBytes);
    g_nLowSpeedSeconds.store(lowSpeedSeconds < 1 ? 1 : lowSpeedSeconds);
    g_nDocumentSeconds.store(documentSeconds < 1 ? 1 : documentSeconds);
}

HttpClient::HttpClient() : m_multi(m_loop, *this) {}

HttpClient::~HttpClient()
{
    Stop();
    // Never started: nothing ran on a loop thread, so the caller's thread may clean up.
    m_sessions.clear();
}

int HttpClient::Start(const std::string& name)
{
    if (!m_multi.IsValid())
        return -1;
    int rc = m_loop.Start(name);
    // Set only once the loop runs; until then Request refuses and Stop has nothing to do.
    if (rc == 0)
        m_bStarted = true;
    return rc;
}

void HttpClient::Stop()
{
    if (!m_bStarted)
        return;
    // The sessions and the multi handle are torn down on the network thread, so this task is
    // posted before the loop is told to stop.
    m_loop.PostTask(new FunctionTask([this]() { StopInLoop(); }), true);
    m_loop.Stop();
    m_bStarted = false;
}

bool HttpClient::StopWithin(std::chrono::milliseconds limit)
{
    if (!m_bStarted)
        return true;
    // Both waits share one deadline: with a limit of 500 ms, a teardown that takes 200 ms leaves
    // 300 ms for the thread to end.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    const bool bClosed = m_loop.PostTaskWaitAtMost(new FunctionTask([this]() { StopInLoop(); }), limit);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // After a failure m_bStarted stays true, so a later StopWithin, Stop or the destructor tries
    // again.
    if (!bClosed || !m_loop.StopWithin(std::max(left, std::chrono::milliseconds(0))))
        return false;
    m_bStarted = false;
    return true;
}

void HttpClient::StopInLoop()
{
    m_multi.BeginClose();
    // The registry is emptied before the sessions go, so that no query from another thread reaches
    // state that is being released.
    m_registry.Clear();
    m_sessions.clear();
    if (m_nCheckTimerId != 0)
        m_loop.RemoveTimerInLoop(m_nCheckTimerId);
    m_nCheckTimerId = 0;
    m_multi.Close();
}

void HttpClient::SetTimeouts(int connectSeconds, int responseSeconds)
{
    // The connect time-out is read once, when DoRequest creates the transfers; the response
    // time-out is read on every tick and so applies to running sessions too.
    m_nConnectTimeout.store(connectSeconds < 1 ? 1 : connectSeconds);
    m_nResponseTimeout.store(responseSeconds < 1 ? 1 : responseSeconds);
}

std::string HttpClient::BuildUrl(const std::string& url, const std::map<std::string, std::string>& query)
{
    if (query.empty())
        return url;
    std::string encoded;
    encoded.reserve(2048);
    // The map yields its keys in sorted order, so equal queries give equal URLs.
    for (const auto& entry : query)
    {
        char* key = curl_escape(entry.first.c_str(), static_cast<int>(entry.first.size()));
        char* value = curl_escape(entry.second.c_str(), static_cast<int>(entry.second.size()));
        if (!encoded.empty())
            encoded += '&';
        // curl_escape returns null on failure; the part is then left empty, as a null pointer must
        // not be appended to a string.
        encoded += key != nullptr ? key : "";
        encoded += '=';
        encoded += value != nullptr ? value : "";
        curl_free(key);
        curl_free(value);
    }
    std::string result = url;
    char last = url.empty() ? '\0' : url.back();
    // With x = "a b", "/check" becomes "/check?x=a%20b" and "/check?v=1" becomes
    // "/check?v=1&x=a%20b"; a URL that already ends in "?" or "&" gets no further separator.
    if (last != '&' && last != '?')
        result += url.find('?') != std::string::npos ? '&' : '?';
    return result + encoded;
}

int HttpClient::Request(const std::vector<std::string>* pUrls,
                        const std::map<std::string, std::string>* pHeaders,
                        const std::map<std::string, std::string>* pQuery, const char* savePath, bool bResume,
                        const char* md5, HttpCallback* pCallback, void* pUser, int* pSessionId,
                        const std::string& url)
{
    if (!m_bStarted)
    {
        // No request holds the caller's state yet, so it is released by hand here; on the later
        // failures the request's destructor does it.
        if (pCallback != nullptr)
            pCallback->Release(0, pUser);
        return -1;
    }
    // The multi loop is reached on the network thread only, which alone owns it.
    auto request = std::make_unique<BaseHttpRequest>();
    request->m_pCallback = pCallback;
    request->m_pUser = pUser;
    request->SetHeaders(pHeaders);
    if (savePath != nullptr && savePath[0] != '\0')
    {
        request->m_pSink = std::make_unique<DownloadSink>(savePath);
        // Runs on the caller's thread, so a file that cannot be opened is reported by the return
        // value. A malformed digest still succeeds here: it sets the preset status, which
        // DoRequest reports through OnError without starting a transfer.
        if (!request->m_pSink->Prepare(md5, bResume, &request->m_nPresetStatus))
        {
            KTU_LOGD("[%s:%d] file %s not exist or can't write.\n", request->m_pSink->TempPath().c_str());
            return -1; // the request's destruction releases the caller's state
        }
    }
    auto setUp = std::make_shared<SetUp>();
    // A given url is used alone; an empty one makes all the servers of pUrls race each other.
    setUp->bRaced = url.empty();
    if (!setUp->bRaced)
        setUp->servers.push_back(url);
    else if (pUrls != nullptr)
        setUp->servers = *pUrls;
    if (pQuery != nullptr)
        setUp->query = *pQuery;
    int session = ++g_nSessionCounter;
    request->m_nSessionId = session;
    request->m_nStatus = KT_UPDATE_START;
    setUp->request = std::move(request);
    // The caller does not wait while the network thread sets the session up (a transfer per
    // server): it is often the GUI thread. The session is known to queries from now on. A task
    // the loop refuses is freed unrun; the request, which releases the caller's state, goes
    // only with this function's hold on it, once no query can reach the session.
    m_registry.Open(session, pCallback, pUser);
    if (!m_loop.PostTask(new FunctionTask([this, setUp]() { DoRequest(*setUp); }), false))
    {
        m_registry.Forget(session);
        return -1;
    }
    // The network thread may have called OnStart before the id is written here, but OnStart
    // receives the id as its own argument.
    if (pSessionId != nullptr)
        *pSessionId = session;
    return 0;
}

void HttpClient::DoRequest(SetUp& setUp)
{
    std::unique_ptr<BaseHttpRequest> request = std::move(setUp.request);
    if (!request)
        return;
    const int session = request->m_nSessionId;
    request->m_nStatus = KT_UPDATE_START;
    // A task that runs after StopInLoop starts nothing; leaving the function destroys the request,
    // which releases the caller's state.
    if (m_multi.IsClosing())
    {
        m_registry.Forget(session);
        return;
    }
    request->m_started = std::chrono::steady_clock::now();
    request->m_windowStart = request->m_started;
    if (request->m_pCallback != nullptr)
    {
        CallbackScope scope(this);
        request->m_pCallback->OnStart(session, request->m_pUser);
    }
    std::vector<CURL*> transfers;
    if (request->m_nPresetStatus == 0)
    {
        const long connectSeconds = m_nConnectTimeout.load();
        const std::shared_ptr<const std::string> pCaBundle = CABundle();
        for (const std::string& server : setUp.servers)
        {
            CURL* pEasy =
                request->NewTransfer(BuildUrl(server, setUp.query), connectSeconds, pCaBundle.get(), m_multi);
            if (pEasy != nullptr)
                transfers.push_back(pEasy);
        }
    }
    request->m_race.Enter(m_multi, std::move(transfers), setUp.bRaced);
    // request is empty after the move into the map, so the rest of the function goes through this
    // pointer.
    BaseHttpRequest* pAdded = request.get();
    m_sessions[session] = std::move(request);
    // One timer serves all sessions; it starts with the first and then runs until StopInLoop
    // removes it.
    if (m_nCheckTimerId == 0)
    {
        Runnable* pTick = new Functor<HttpClient>(this, &HttpClient::CheckTick);
        m_loop.AddTimerInLoop(pTick, "http_check_timer", 1000, 1000, &m_nCheckTimerId);
    }
    if (pAdded->m_nPresetStatus != 0)
    {
        pAdded->m_nStatus = pAdded->m_nPresetStatus;
        if (pAdded->m_pCallback != nullptr)
        {
            CallbackScope scope(this);
            pAdded->m_pCallback->OnError(session, pAdded->m_nStatus, pAdded->m_pUser);
        }
        m_registry.Publish(session, pAdded->m_nStatus);
    }
    // OnStart or OnError may have closed the session. By now it is in the map, where
    // DestroySession can find it.
    CloseDeferred();
}

void HttpClient::OnTimeoutWorked()
{
    // A callback may close a session in the middle of this walk: RemoveSession only queues it
    // while a callback runs, so the map loses no entry under the iterator.
    for (auto& entry : m_sessions)
        ReportProgress(entry.second.get());
    AfterSocketAction();
    CloseDeferred();
}

void HttpClient::OnSocketWorked(CURL* pEasy)
{
    // The session is found by comparing the handle with those of the live sessions.
    BaseHttpRequest* pRequest = SessionOf(pEasy);
    if (pRequest != nullptr)
    {
        // Any activity on one of the session's sockets restarts the count of silent seconds that
        // CheckTick keeps.
        pRequest->m_nIdleSeconds = 0;
        // Only the first activity publishes the change to progress, and a status that is already
        // final is not taken back.
        if (pRequest->m_nStatus < KT_UPDATE_END_STATUS && pRequest->m_nStatus != KT_UPDATE_PROGRESS)
        {
            pRequest->m_nStatus = KT_UPDATE_PROGRESS;
            m_registry.Publish(pRequest->m_nSessionId, KT_UPDATE_PROGRESS);
        }
        ReportProgress(pRequest);
    }
    AfterSocketAction();
    CloseDeferred();
}

BaseHttpRequest* HttpClient::SessionOf(CURL* pEasy) const
{
    if (pEasy == nullptr)
        return nullptr;
    for (const auto& entry : m_sessions)
    {
        if (entry.second->m_race.Holds(pEasy))
            return entry.second.get();
    }
    return nullptr;
}

void HttpClient::ReportProgress(BaseHttpRequest* pRequest)
{
    int now = 0;
    int all = 0;
    // Without a winner there is no single transfer whose counts could stand for the session.
    // TakeProgress comes last, so it is asked only when somebody will hear the answer.
    if (pRequest->m_race.Winner() == nullptr || pRequest->m_pCallback == nullptr ||
        IsClosed(pRequest->m_nSessionId) || !pRequest->TakeProgress(&now, &all))
        return;
    // A callback that closes its own session has it closed once the callback has returned.
    CallbackScope scope(this);
    pRequest->m_pCallback->OnProgress(pRequest->m_nSessionId, now, all, pRequest->m_pUser);
}

void HttpClient::CloseDeferred()
{
    if (m_nCallbackDepth > 0)
        return; // a callback further out still runs and may use its session
    std::vector<int> closed;
    // The list is emptied before the first session is destroyed, so the loop walks a copy that
    // nothing else can change. An id queued twice does no harm, as DestroySession ignores one it
    // cannot find.
    closed.swap(m_closeAfterCallback);
    for (int id : closed)
        DestroySession(id);
}

void HttpClient::AfterSocketAction()
{
    // Dropped transfers are removed first, now that no libcurl callback is running, so they do not
    // turn up among the finished ones.
    m_multi.FlushDropped();
    m_multi.ForEachDone(
        [this](CURL* pEasy, int result)
        {
            // A transfer reported as done is still in the multi handle and therefore alive, so
            // here the handle itself may be asked for its session.
            if (BaseHttpRequest* pRequest = BaseHttpRequest::Of(pEasy))
                Complete(pRequest, pEasy, result);
        });
}

void HttpClient::NoteEnd(BaseHttpRequest* pRequest, CURL* pEasy, int result, long* pOsErrno)
{
    curl_easy_getinfo(pEasy, CURLINFO_OS_ERRNO, pOsErrno);
    if (*pOsErrno != 0)
        KTU_LOGD("[%s:%d] curl error info[%ld:%s]\n", *pOsErrno, std::strerror(static_cast<int>(*pOsErrno)));
    std::string reason = TransferFailure::Explain(pEasy, result, *pOsErrno, pRequest->m_race.Detail(pEasy),
                                                  pRequest->m_bBodyTooLarge);
    // An empty explanation leaves the reason noted for an earlier server in place.
    if (!reason.empty())
        pRequest->m_failureReason = reason;
    if (result != 0 || pRequest->m_bBodyTooLarge)
        KTU_LOGW("[%s:%d] session:%d %s\n", pRequest->m_nSessionId, pRequest->m_failureReason.c_str());
    // Only the winner's response code counts; that of a server that lost the race must not decide
    // the session's status.
    if (pEasy == pRequest->m_race.Winner())
    {
        // The last bytes may have arrived while libcurl ran a time-out: report them before
        // the transfer goes.
        if (result == 0)
            ReportProgress(pRequest);
        long code = 0;
        if (curl_easy_getinfo(pEasy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK)
            pRequest->m_nHttpCode = code;
    }
}

void HttpClient::Complete(BaseHttpRequest* pRequest, CURL* pEasy, int result)
{
    if (result != 0 && result != TransferFailure::kResponseTimeout)
        KTU_LOGD("[%s:%d] curl error result: [%d:%s]\n", result,
                 curl_easy_strerror(static_cast<CURLcode>(result)));
    long osErrno = 0;
    if (pEasy != nullptr)
    {
        // NoteEnd reads the handle and compares it with the winner, so it has to run before Finish
        // ends the transfer's part in the race.
        NoteEnd(pRequest, pEasy, result, &osErrno);
        pRequest->m_race.Finish(pEasy);
    }
    // Only the last transfer to end gets past this line: when three mirrors fail one after
    // another, the third one's result gives the session's status.
    if (pRequest->IsTransferring())
        return; // other servers are still trying
    // What no branch below matches stays a failure, such as a complete answer with code 500. The
    // oversized body is tested first, so it outweighs whatever result libcurl gave.
    int status = KT_UPDATE_FAILED;
    if (pRequest->m_bBodyTooLarge)
        status = KT_UPDATE_CONTENT_ERROR; // a document too large to read
    else if (result != 0)
        status = TransferFailure::Status(result, osErrno);
    else if (pRequest->m_nHttpCode == 200 || pRequest->m_nHttpCode == 206)
        status = KT_UPDATE_SUCCESS;
    else if (pRequest->m_nHttpCode == 404)
        status = KT_UPDATE_NOT_FOUND;
    pRequest->m_nStatus = status;
    if (pRequest->IsFileRequest())
        pRequest->m_nStatus =
            pRequest->m_pSink->Settle(result, status, pRequest->m_nHttpCode, pRequest->m_llContentRangeStart);
    // Settle can turn success into an error: a 200 whose file has the wrong digest comes back as
    // KT_UPDATE_CHECK_FILE_MD5_ERROR and goes to OnError below.
    status = pRequest->m_nStatus;

    int session = pRequest->m_nSessionId;
    HttpCallback* pCallback = pRequest->m_pCallback;
    // An owner that closed its session hears nothing more of it.
    if (pCallback != nullptr && !IsClosed(session))
    {
        CallbackScope scope(this);
        if (status == KT_UPDATE_SUCCESS)
        {
            size_t size = pRequest->m_body.Size();
            // An empty body is passed as null with size 0.
            const uint8_t* body = size > 0 ? pRequest->m_body.Data() : nullptr;
            int replaced = pCallback->OnResponse(session, KT_UPDATE_SUCCESS, pRequest->m_responseHeaders,
                                                 body, size, pRequest->m_url, pRequest->m_pUser);
            if (replaced != 0)
                pRequest->m_nStatus = replaced;
        }
        else
        {
            pCallback->OnError(session, status, pRequest->m_pUser);
        }
    }
    // Only now, with the file settled and the results in place, does the owner see the end.
    m_registry.PublishReason(session, pRequest->m_failureReason);
    // The status follows the reason, so whoever sees the final status can already read why.
    m_registry.Publish(session, pRequest->m_nStatus);
}

void HttpClient::CheckTick()
{
    int responseTimeout = m_nResponseTimeout.load();
    // The ids are copied because sessions are destroyed inside the loop below, which would
    // invalidate an iterator over the map.
    std::vector<int> ids;
    for (const auto& entry : m_sessions)
        ids.push_back(entry.first);
    for (int id : ids)
    {
        auto it = m_sessions.find(id);
        if (it == m_sessions.end())
            continue;
        BaseHttpRequest* pRequest = it->second.get();
        if (pRequest->IsTransferring())
        {
            if (pRequest->m_nIdleSeconds > 0)
                KTU_LOGD("[%s:%d] waiting for session:%d timeout:%d\n", id, pRequest->m_nIdleSeconds);
            const bool bOverLimit = pRequest->OverLimit(g_nLowSpeedBytes.load(), g_nLowSpeedSeconds.load(),
                                                        g_nDocumentSeconds.load());
            // With a time-out of 3, three silent ticks raise the count to 3 and the fourth ends
            // the session.
            if (!bOverLimit && pRequest->m_nIdleSeconds < responseTimeout)
                ++pRequest->m_nIdleSeconds;
            else
                TimeOut(id, pRequest);
        }
        else if (pRequest->m_nLingerSeconds < 30)
        {
            ++pRequest->m_nLingerSeconds;
        }
        else
        {
            KTU_LOGW("[%s:%d] wait removing session:%d timeout:%d\n", id, 30);
            DestroySession(id);
        }
    }
    CloseDeferred();
}

void HttpClient::TimeOut(int session, BaseHttpRequest* pRequest)
{
    if (pRequest->m_race.Winner() != nullptr)
    {
        Complete(pRequest, pRequest->m_race.Winner(), TransferFailure::kResponseTimeout);
        return;
    }
    // No server has begun to answer: end the whole session instead of waiting for ever on
    // mirrors that accept and stay silent.
    std::vector<CURL*> candidates = pRequest->m_race.Candidates();
    // Complete returns early while other candidates remain, so only the last one settles the
    // session and tells the owner. The list is a copy because each call takes a transfer out of
    // the race.
    for (CURL* pEasy : candidates)
    {
        if (m_sessions.count(session) == 0)
            break;
        Complete(pRequest, pEasy, TransferFailure::kResponseTimeout);
    }
}

bool HttpClient::IsClosed(int session) const
{
    // Either sign is enough: the registry no longer has the session open, or its destruction is
    // queued until a callback returns.
    if (!m_registry.IsOpen(session))
        return true;
    return std::find(m_closeAfterCallback.begin(), m_closeAfterCallback.end(), session) !=
           m_closeAfterCallback.end();
}

BaseHttpRequest* HttpClient::FindOpen(int session)
{
    auto it = m_sessions.find(session);
    if (it == m_sessions.end() || IsClosed(session))
        return nullptr;
    return it->second.get();
}

void HttpClient::DestroySession(int session)
{
    // Forgotten first, so that no query can reach the owner's state once the request's destruction
    // releases it.
    m_registry.Forget(session);
    auto it = m_sessions.find(session);
    if (it == m_sessions.end())
        return;
    // The session leaves the map before it is destroyed, so code run by its destructor no longer
    // finds it there.
    std::unique_ptr<BaseHttpRequest> request = std::move(it->second);
    m_sessions.erase(it);
    request.reset();
}

int HttpClient::RemoveSession(int session)
{
    // A session that is unknown or already closed gives -1, so only one of several closing calls
    // goes on to destroy it.
    if (!m_registry.Close(session))
        return -1;
    // Closed for its owner from here on; the network thread destroys it as soon as it is free
    // (from a callback, once the callback has returned), after any query still reading it.
    m_loop.PostTaskWaitAtMost(new FunctionTask(
                                  [this, session]()
                                  {
                                      if (m_nCallbackDepth > 0)
                                          m_closeAfterCallback.push_back(session);
                                      else
                                          DestroySession(session);
                                  }),
                              kCloseWait);
    // Also returned when the wait ran out: the session is closed for its owner even if the network
    // thread has yet to destroy it.
    return 0;
}

int HttpClient::GetStatus(int session)
{
    // A callback asking about its own session sees the status the network thread holds now,
    // the final one included before it is published.
    if (m_loop.IsLoopThread())
    {
        // FindOpen passes over closed sessions, so a callback that has just closed its own session
        // gets KT_UPDATE_NONE.
        BaseHttpRequest* pRequest = FindOpen(session);
        return pRequest != nullptr ? pRequest->m_nStatus : KT_UPDATE_NONE;
    }
    return m_registry.Status(session);
}

} // namespace BASE
