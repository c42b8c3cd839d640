#include "ktupdate/httpclient.h"
#include "ktupdate/ktulog.h"
#include "ktupdate/md5file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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
CURLInit g_curlInit;

std::atomic<int> g_nSessionCounter{0};

std::mutex g_caLock;
std::string g_caFile;

std::atomic<int> g_nLowSpeedBytes{HttpClient::kLowSpeedBytes};
std::atomic<int> g_nLowSpeedSeconds{HttpClient::kLowSpeedSeconds};
std::atomic<int> g_nDocumentSeconds{HttpClient::kDocumentSeconds};

std::string CAFile()
{
    std::lock_guard<std::mutex> guard(g_caLock);
    return g_caFile;
}

// Where the parts of the header lines read here start: the three status digits
// after "HTTP/1.1 ", and the values after their field names.
constexpr char kContentLength[] = "Content-Length:";
constexpr char kContentRange[] = "Content-Range:";
constexpr size_t kStatusCodeStart = sizeof("HTTP/1.1 ") - 1;
constexpr size_t kStatusCodeEnd = kStatusCodeStart + 3;

bool StartsWithNoCase(const char* text, size_t n, const char* prefix)
{
    size_t len = std::strlen(prefix);
    return n >= len && strncasecmp(text, prefix, len) == 0;
}

// The request an easy handle works for, kept in the handle's private pointer; nullptr when none.
BaseHttpRequest* RequestOf(CURL* pEasy)
{
    BaseHttpRequest* pRequest = nullptr;
    if (pEasy != nullptr)
        curl_easy_getinfo(pEasy, CURLINFO_PRIVATE, reinterpret_cast<char**>(&pRequest));
    return pRequest;
}

// A decimal number at the start of [p, end) after blanks; -1 when there is none.
long long ParseNumber(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    if (p >= end || *p < '0' || *p > '9')
        return -1;
    long long value = 0;
    while (p < end && *p >= '0' && *p <= '9')
    {
        // A number too large to hold counts as the largest: it announces more than any limit.
        if (value > (0x7FFFFFFFFFFFFFFFLL - 9) / 10)
            return 0x7FFFFFFFFFFFFFFFLL;
        value = value * 10 + (*p - '0');
        ++p;
    }
    return value;
}

int MapResult(int result, long osErrno)
{
    switch (result)
    {
    case CURLE_COULDNT_CONNECT:
        if (osErrno == ENETUNREACH)
            return KT_UPDATE_NETWORK_UNREACHABLE;
        if (osErrno == ECONNREFUSED)
            return KT_UPDATE_CONNECT_REFUSED;
        return KT_UPDATE_FAILED;
    case CURLE_WRITE_ERROR:
        return KT_UPDATE_WRITE_ERROR;
    case CURLE_OPERATION_TIMEDOUT:
        return KT_UPDATE_CONNECT_TIMEOUT;
    case CURLE_SEND_ERROR:
        return KT_UPDATE_SEND_INTERRUPT;
    case CURLE_RECV_ERROR:
        return KT_UPDATE_RECV_INTERRUPT;
    case HttpClient::kResponseTimeoutResult:
        return KT_UPDATE_RECV_TIMEOUT;
    default:
        return KT_UPDATE_FAILED;
    }
}

bool WriteAll(int fd, const char* data, size_t n)
{
    while (n > 0)
    {
        ssize_t w = write(fd, data, n);
        if (w < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

} // namespace

void HttpClient::SetCAFile(const std::string& path)
{
    std::lock_guard<std::mutex> guard(g_caLock);
    g_caFile = path;
}

void HttpClient::SetTransferLimits(int lowSpeedBytes, int lowSpeedSeconds, int documentSeconds)
{
    g_nLowSpeedBytes.store(lowSpeedBytes < 1 ? 1 : lowSpeedBytes);
    g_nLowSpeedSeconds.store(lowSpeedSeconds < 1 ? 1 : lowSpeedSeconds);
    g_nDocumentSeconds.store(documentSeconds < 1 ? 1 : documentSeconds);
}

HttpClient::HttpClient()
{
    m_pMulti = curl_multi_init();
    if (m_pMulti != nullptr)
    {
        curl_multi_setopt(m_pMulti, CURLMOPT_SOCKETFUNCTION, &HttpClient::OnCurlSocket);
        curl_multi_setopt(m_pMulti, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_pMulti, CURLMOPT_TIMERFUNCTION, &HttpClient::OnCurlTimer);
        curl_multi_setopt(m_pMulti, CURLMOPT_TIMERDATA, this);
    }
}

HttpClient::~HttpClient()
{
    Stop();
    // Never started: nothing ran on a loop thread, so the caller's thread may clean up.
    m_sessions.clear();
    if (m_pMulti != nullptr)
        curl_multi_cleanup(m_pMulti);
    m_pMulti = nullptr;
}

int HttpClient::Start(const std::string& name)
{
    if (m_pMulti == nullptr)
        return -1;
    int rc = m_loop.Start(name);
    if (rc == 0)
        m_bStarted = true;
    return rc;
}

template <class F> bool HttpClient::RunInLoop(F fn)
{
    return m_loop.PostTask(new FunctionTask(std::function<void()>(fn)), true);
}

void HttpClient::Stop()
{
    if (!m_bStarted)
        return;
    RunInLoop([this]() { StopInLoop(); });
    m_loop.Stop();
    m_bStarted = false;
}

void HttpClient::StopInLoop()
{
    m_bStopping = true;
    {
        std::lock_guard<std::recursive_mutex> results(m_resultLock);
        std::lock_guard<std::mutex> statuses(m_statusLock);
        m_statuses.clear();
        m_owners.clear();
        m_reasons.clear();
    }
    m_sessions.clear();
    for (CURL* pEasy : m_losers)
    {
        curl_multi_remove_handle(m_pMulti, pEasy);
        curl_easy_cleanup(pEasy);
    }
    m_losers.clear();
    if (m_nStartTimerId != 0)
        m_loop.RemoveTimerInLoop(m_nStartTimerId);
    if (m_nCheckTimerId != 0)
        m_loop.RemoveTimerInLoop(m_nCheckTimerId);
    m_nStartTimerId = 0;
    m_nCheckTimerId = 0;
    // Cached connections close here, while their socket polls still belong to a live loop.
    curl_multi_cleanup(m_pMulti);
    m_pMulti = nullptr;
    std::vector<curl_socket_t> left;
    for (const auto& entry : m_sockets)
        left.push_back(entry.first);
    for (curl_socket_t s : left)
        ClosePoll(s);
}

void HttpClient::SetTimeouts(int connectSeconds, int responseSeconds)
{
    m_nConnectTimeout.store(connectSeconds < 1 ? 1 : connectSeconds);
    m_nResponseTimeout.store(responseSeconds < 1 ? 1 : responseSeconds);
}

std::string HttpClient::BuildUrl(const std::string& url, const std::map<std::string, std::string>& query)
{
    if (query.empty())
        return url;
    std::string encoded;
    encoded.reserve(2048);
    for (const auto& entry : query)
    {
        char* key = curl_escape(entry.first.c_str(), static_cast<int>(entry.first.size()));
        char* value = curl_escape(entry.second.c_str(), static_cast<int>(entry.second.size()));
        if (!encoded.empty())
            encoded += '&';
        encoded += key != nullptr ? key : "";
        encoded += '=';
        encoded += value != nullptr ? value : "";
        curl_free(key);
        curl_free(value);
    }
    std::string result = url;
    char last = url.empty() ? '\0' : url.back();
    if (last != '&' && last != '?')
        result += url.find('?') != std::string::npos ? '&' : '?';
    return result + encoded;
}

CURL* HttpClient::CreateEasy(BaseHttpRequest* pRequest, const std::string& url,
                             const std::map<std::string, std::string>* pQuery)
{
    CURL* pEasy = curl_easy_init();
    if (pEasy == nullptr)
    {
        KTU_LOGD("[%s:%d] handle init is null.\n");
        return nullptr;
    }
    curl_easy_setopt(pEasy, CURLOPT_CONNECTTIMEOUT, static_cast<long>(m_nConnectTimeout.load()));
    curl_easy_setopt(pEasy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(pEasy, CURLOPT_SSL_VERIFYHOST, 2L);
    std::string caFile = CAFile();
    if (!caFile.empty())
        curl_easy_setopt(pEasy, CURLOPT_CAINFO, caFile.c_str());
    // Update servers speak http or https only; nothing else may be reached through a document.
    curl_easy_setopt(pEasy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(pEasy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(pEasy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(pEasy, CURLOPT_OPENSOCKETFUNCTION, &HttpClient::OnOpenSocket);
    curl_easy_setopt(pEasy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(pEasy, CURLOPT_CLOSESOCKETFUNCTION, &HttpClient::OnCloseSocket);
    curl_easy_setopt(pEasy, CURLOPT_CLOSESOCKETDATA, this);
    curl_easy_setopt(pEasy, CURLOPT_HEADERFUNCTION, &HttpClient::OnHeader);
    curl_easy_setopt(pEasy, CURLOPT_HEADERDATA, pEasy);
    std::string fullUrl = pQuery != nullptr ? BuildUrl(url, *pQuery) : url;
    CURLcode rc = curl_easy_setopt(pEasy, CURLOPT_URL, fullUrl.c_str());
    if (rc != CURLE_OK)
    {
        KTU_LOGD("[%s:%d] libcurl err code=%d, err:%s\n", static_cast<int>(rc), curl_easy_strerror(rc));
        curl_easy_cleanup(pEasy);
        return nullptr;
    }
    curl_easy_setopt(pEasy, CURLOPT_PRIVATE, pRequest);
    // libcurl's own words on a failure (which certificate check, which alert) for the reason.
    std::string& errors = pRequest->m_errorBuffers[pEasy];
    errors.assign(CURL_ERROR_SIZE + 1, '\0');
    curl_easy_setopt(pEasy, CURLOPT_ERRORBUFFER, &errors[0]);
    curl_easy_setopt(pEasy, CURLOPT_WRITEFUNCTION,
                     pRequest->IsFileRequest() ? &HttpClient::OnWriteFile : &HttpClient::OnWriteMemory);
    curl_easy_setopt(pEasy, CURLOPT_WRITEDATA, pEasy);
    curl_easy_setopt(pEasy, CURLOPT_BUFFERSIZE, 256L * 1024L);
    if (pRequest->IsFileRequest() && pRequest->m_llResumeOffset >= 1)
    {
        char range[32];
        std::snprintf(range, sizeof(range), "%lld-", pRequest->m_llResumeOffset);
        curl_easy_setopt(pEasy, CURLOPT_RANGE, range);
    }
    if (pRequest->m_pHeaders != nullptr)
        curl_easy_setopt(pEasy, CURLOPT_HTTPHEADER, pRequest->m_pHeaders);
    return pEasy;
}

int HttpClient::Request(const std::vector<std::string>* pUrls,
                        const std::map<std::string, std::string>* pHeaders,
                        const std::map<std::string, std::string>* pQuery, const char* savePath, bool bResume,
                        const char* md5, HttpCallback* pCallback, void* pUser, int* pSessionId,
                        const std::string& url)
{
    if (!m_bStarted)
    {
        if (pCallback != nullptr)
            pCallback->Release(0, pUser);
        return -1;
    }
    // The multi handle is given on the network thread, which alone owns it.
    auto request = std::make_unique<BaseHttpRequest>(nullptr);
    request->m_nMethod = 0;
    request->m_pClient = this;
    request->m_pCallback = pCallback;
    request->m_pUser = pUser;
    request->m_pHeaders = curl_slist_append(nullptr, "Expect: ");
    if (pHeaders != nullptr)
    {
        for (const auto& entry : *pHeaders)
        {
            std::string line = entry.first + ": " + entry.second;
            curl_slist* pNext = curl_slist_append(request->m_pHeaders, line.c_str());
            if (pNext != nullptr)
                request->m_pHeaders = pNext;
        }
    }
    if (savePath != nullptr && savePath[0] != '\0')
    {
        request->m_savePath = savePath;
        bool bDigestGiven = md5 != nullptr && md5[0] != '\0';
        if (bDigestGiven)
            request->m_md5 = Md5File::TrimDigestText(md5);
        // A digest that is not 32 hexadecimal digits can never vouch for a file: the session
        // ends at once with the digest error and nothing is fetched or written.
        if (bDigestGiven && !Md5File::IsDigestText(request->m_md5.c_str()))
        {
            request->m_nPresetStatus = KT_UPDATE_CHECK_FILE_MD5_ERROR;
        }
        else if (!request->OpenTempFile(bResume))
        {
            KTU_LOGD("[%s:%d] file %s not exist or can't write.\n", request->TempPath().c_str());
            return -1; // the request's destruction releases the caller's state
        }
    }
    auto setUp = std::make_shared<SetUp>();
    setUp->url = url;
    if (url.empty() && pUrls != nullptr)
        setUp->urls = *pUrls;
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
    {
        std::lock_guard<std::mutex> statuses(m_statusLock);
        m_statuses[session] = KT_UPDATE_START;
        m_owners[session] = {pCallback, pUser};
    }
    if (!m_loop.PostTask(new FunctionTask([this, setUp]() { DoRequest(*setUp); }), false))
    {
        Forget(session);
        return -1;
    }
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
    if (m_bStopping)
    {
        Forget(session);
        return;
    }
    request->m_pMulti = m_pMulti;
    request->m_started = std::chrono::steady_clock::now();
    request->m_windowStart = request->m_started;
    if (request->m_pCallback != nullptr)
    {
        CallbackScope scope(this);
        request->m_pCallback->OnStart(session, request->m_pUser);
    }
    if (request->m_nPresetStatus == 0)
    {
        if (!setUp.url.empty())
        {
            request->m_pWinner = CreateEasy(request.get(), setUp.url, &setUp.query);
        }
        else
        {
            for (const std::string& candidate : setUp.urls)
            {
                CURL* pEasy = CreateEasy(request.get(), candidate, &setUp.query);
                if (pEasy != nullptr)
                    request->m_candidates.push_back(pEasy);
            }
        }
    }
    request->m_bInMulti = true;
    if (request->m_pWinner != nullptr)
    {
        CURLMcode rc = curl_multi_add_handle(m_pMulti, request->m_pWinner);
        if (rc != CURLM_OK)
        {
            KTU_LOGD("[%s:%d] curl_multi_add_handle error code=%d, msg:%s\n", static_cast<int>(rc),
                     curl_multi_strerror(rc));
            curl_easy_cleanup(request->m_pWinner);
            request->m_pWinner = nullptr;
        }
    }
    for (auto it = request->m_candidates.begin(); it != request->m_candidates.end();)
    {
        CURLMcode rc = curl_multi_add_handle(m_pMulti, *it);
        if (rc != CURLM_OK)
        {
            KTU_LOGD("[%s:%d] curl_multi_add_handle error code=%d, msg:%s\n", static_cast<int>(rc),
                     curl_multi_strerror(rc));
            curl_easy_cleanup(*it);
            it = request->m_candidates.erase(it);
        }
        else
        {
            ++it;
        }
    }
    m_sessions[session] = std::move(request);
    if (m_nCheckTimerId == 0)
    {
        Runnable* pTick = new Functor<HttpClient>(this, &HttpClient::CheckTick);
        m_loop.AddTimerInLoop(pTick, "http_check_timer", 1000, 1000, &m_nCheckTimerId);
    }
    BaseHttpRequest* pAdded = m_sessions[session].get();
    if (pAdded->m_nPresetStatus != 0)
    {
        pAdded->m_nStatus = pAdded->m_nPresetStatus;
        if (pAdded->m_pCallback != nullptr)
        {
            CallbackScope scope(this);
            pAdded->m_pCallback->OnError(session, pAdded->m_nStatus, pAdded->m_pUser);
        }
        Publish(session, pAdded->m_nStatus);
    }
    CloseDeferred();
}

int HttpClient::OnCurlTimer(CURLM*, long timeoutMs, void* userp)
{
    HttpClient* self = static_cast<HttpClient*>(userp);
    if (self->m_nStartTimerId != 0)
    {
        self->m_loop.RemoveTimerInLoop(self->m_nStartTimerId);
        self->m_nStartTimerId = 0;
    }
    if (timeoutMs >= 0 && !self->m_bStopping)
    {
        Runnable* pTick = new Functor<HttpClient>(self, &HttpClient::StartTick);
        self->m_loop.AddTimerInLoop(pTick, "http_start_timer", static_cast<unsigned>(timeoutMs), 0,
                                    &self->m_nStartTimerId);
    }
    return 0;
}

void HttpClient::StartTick()
{
    m_nStartTimerId = 0;
    int running = 0;
    curl_multi_socket_action(m_pMulti, CURL_SOCKET_TIMEOUT, 0, &running);
    for (auto& entry : m_sessions)
        ReportProgress(entry.second.get());
    AfterSocketAction();
    CloseDeferred();
}

namespace
{
// The identity of the open file behind a socket number; 0 when the number is not open.
// Asked with the plain system call: the number may belong to another part of the process
// by now, and only what it names is looked at, never the file itself.
unsigned long long FileIdentity(int fd)
{
    struct stat st;
    if (syscall(SYS_fstat, fd, &st) != 0)
        return 0;
    return (static_cast<unsigned long long>(st.st_dev) << 40) ^ static_cast<unsigned long long>(st.st_ino);
}
} // namespace

void HttpClient::ClosePoll(curl_socket_t s)
{
    auto it = m_sockets.find(s);
    if (it == m_sockets.end())
        return;
    SocketContext* ctx = it->second;
    m_sockets.erase(it);
    uv_poll_stop(&ctx->poll);
    uv_close(reinterpret_cast<uv_handle_t*>(&ctx->poll),
             [](uv_handle_t* h)
             {
                 SocketContext* done = static_cast<SocketContext*>(h->data);
                 close(done->pollFd);
                 delete done;
             });
}

curl_socket_t HttpClient::OnOpenSocket(void* clientp, curlsocktype, struct curl_sockaddr* address)
{
    HttpClient* self = static_cast<HttpClient*>(clientp);
    int fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0)
        return CURL_SOCKET_BAD;
    // A poll still kept under this number belongs to a socket that was closed without notice.
    self->ClosePoll(fd);
    return fd;
}

int HttpClient::OnCloseSocket(void* clientp, curl_socket_t s)
{
    // The poll lets go of the socket before its number is free for anyone else.
    static_cast<HttpClient*>(clientp)->ClosePoll(s);
    return close(s);
}

int HttpClient::OnCurlSocket(CURL* pEasy, curl_socket_t s, int what, void* userp, void*)
{
    HttpClient* self = static_cast<HttpClient*>(userp);
    auto it = self->m_sockets.find(s);
    if (what == CURL_POLL_REMOVE)
    {
        self->ClosePoll(s);
        return 0;
    }
    // libcurl may close a socket without notice (its resolver's wake-up pair) and later hand
    // over a new socket under the same number: a poll kept for the old file is dropped rather
    // than reused, since libuv cannot watch a closed file.
    bool bStale = it != self->m_sockets.end() && it->second->identity != FileIdentity(s);
    SocketContext* ctx = nullptr;
    if (it != self->m_sockets.end() && !bStale)
    {
        ctx = it->second;
    }
    else
    {
        if (bStale)
            self->ClosePoll(s);
        ctx = new SocketContext();
        ctx->socket = s;
        ctx->pClient = self;
        ctx->identity = FileIdentity(s);
        // The poll watches a number of its own: libcurl sometimes closes a socket before it
        // reports the socket's end, and that number may belong to another file by then.
        ctx->pollFd = fcntl(s, F_DUPFD_CLOEXEC, 0);
        if (ctx->pollFd < 0 || uv_poll_init_socket(self->m_loop.Loop(), &ctx->poll, ctx->pollFd) != 0)
        {
            KTU_LOGD("[%s:%d] socket poll init failed for socket %d\n", static_cast<int>(s));
            if (ctx->pollFd >= 0)
                close(ctx->pollFd);
            delete ctx;
            return 0;
        }
        ctx->poll.data = ctx;
        self->m_sockets[s] = ctx;
    }
    ctx->pEasy = pEasy;
    // The winner is not chosen here: a socket waiting for an answer says nothing about
    // whether the server will ever send one.
    int events = 0;
    if (what == CURL_POLL_IN || what == CURL_POLL_INOUT)
        events |= UV_READABLE;
    if (what == CURL_POLL_OUT || what == CURL_POLL_INOUT)
        events |= UV_WRITABLE;
    uv_poll_start(&ctx->poll, events, &HttpClient::OnPoll);
    return 0;
}

void HttpClient::OnPoll(uv_poll_t* handle, int status, int events)
{
    SocketContext* ctx = static_cast<SocketContext*>(handle->data);
    HttpClient* self = ctx->pClient;
    CURL* pEasy = ctx->pEasy;
    if (FileIdentity(ctx->socket) != ctx->identity)
    {
        // libcurl closed this socket already; its end is reported later.
        self->ClosePoll(ctx->socket);
        return;
    }
    int flags = 0;
    if (status < 0)
        flags = CURL_CSELECT_IN | CURL_CSELECT_OUT | CURL_CSELECT_ERR;
    if (events & UV_READABLE)
        flags |= CURL_CSELECT_IN;
    if (events & UV_WRITABLE)
        flags |= CURL_CSELECT_OUT;
    int running = 0;
    curl_multi_socket_action(self->m_pMulti, ctx->socket, flags, &running);
    // ctx may be closing now. Its easy handle may be gone already (a session closed earlier in
    // this turn of the loop, its connection kept for reuse): the session is found by comparing
    // the handle with those of the live sessions, never by asking the handle.
    BaseHttpRequest* pRequest = self->SessionOf(pEasy);
    if (pRequest != nullptr)
    {
        pRequest->m_nIdleSeconds = 0;
        if (pRequest->m_nStatus < KT_UPDATE_END_STATUS && pRequest->m_nStatus != KT_UPDATE_PROGRESS)
        {
            pRequest->m_nStatus = KT_UPDATE_PROGRESS;
            self->Publish(pRequest->m_nSessionId, KT_UPDATE_PROGRESS);
        }
        self->ReportProgress(pRequest);
    }
    self->AfterSocketAction();
    self->CloseDeferred();
}

BaseHttpRequest* HttpClient::SessionOf(CURL* pEasy) const
{
    if (pEasy == nullptr)
        return nullptr;
    for (const auto& entry : m_sessions)
    {
        BaseHttpRequest* pRequest = entry.second.get();
        if (pRequest->m_pWinner == pEasy ||
            std::find(pRequest->m_candidates.begin(), pRequest->m_candidates.end(), pEasy) !=
                pRequest->m_candidates.end())
            return pRequest;
    }
    return nullptr;
}

void HttpClient::ReportProgress(BaseHttpRequest* pRequest)
{
    if (pRequest->m_pWinner == nullptr || pRequest->m_pCallback == nullptr ||
        IsClosed(pRequest->m_nSessionId))
        return;
    curl_off_t total = 0;
    curl_off_t size = 0;
    curl_easy_getinfo(pRequest->m_pWinner, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    curl_easy_getinfo(pRequest->m_pWinner, CURLINFO_SIZE_DOWNLOAD_T, &size);
    double dSize = static_cast<double>(size);
    double dTotal = static_cast<double>(total);
    if (dSize <= pRequest->m_dLastDownload)
        return;
    if (dTotal > 0 && dSize != dTotal && (dSize - pRequest->m_dLastDownload) / dTotal < 0.01)
        return;
    pRequest->m_dLastDownload = dSize;
    long long offset = pRequest->IsFileRequest() ? pRequest->m_llResumeOffset : 0;
    long long now = static_cast<long long>(size) + offset;
    long long all = total > 0 ? static_cast<long long>(total) + offset : 0;
    auto clamp = [](long long v) { return static_cast<int>(v > 0x7FFFFFFFLL ? 0x7FFFFFFFLL : v); };
    // A callback that closes its own session has it closed once the callback has returned.
    CallbackScope scope(this);
    pRequest->m_pCallback->OnProgress(pRequest->m_nSessionId, clamp(now), clamp(all), pRequest->m_pUser);
}

void HttpClient::CloseDeferred()
{
    if (m_nCallbackDepth > 0)
        return; // a callback further out still runs and may use its session
    std::vector<int> closed;
    closed.swap(m_closeAfterCallback);
    for (int id : closed)
        DestroySession(id);
}

void HttpClient::AfterSocketAction()
{
    FlushLosers();
    ProcessDone();
}

void HttpClient::FlushLosers()
{
    std::vector<CURL*> losers;
    losers.swap(m_losers);
    for (CURL* pEasy : losers)
    {
        curl_multi_remove_handle(m_pMulti, pEasy);
        curl_easy_cleanup(pEasy);
    }
}

void HttpClient::ProcessDone()
{
    int pending = 0;
    while (CURLMsg* msg = curl_multi_info_read(m_pMulti, &pending))
    {
        if (msg->msg != CURLMSG_DONE)
        {
            std::fputs("CURLMSG default\n", stderr);
            continue;
        }
        CURL* pEasy = msg->easy_handle;
        int result = static_cast<int>(msg->data.result);
        BaseHttpRequest* pRequest = RequestOf(pEasy);
        if (pRequest == nullptr)
            continue;
        Complete(pRequest, pEasy, result);
    }
}

void HttpClient::ChooseWinner(BaseHttpRequest* pRequest, CURL* pEasy)
{
    if (pRequest->m_pWinner == nullptr)
    {
        pRequest->m_pWinner = pEasy;
        for (CURL* pOther : pRequest->m_candidates)
        {
            if (pOther != pEasy)
            {
                // Its words on a failure are no longer wanted, nor kept for it.
                curl_easy_setopt(pOther, CURLOPT_ERRORBUFFER, nullptr);
                pRequest->m_errorBuffers.erase(pOther);
                m_losers.push_back(pOther); // libcurl forbids removing a transfer from its own callback
            }
        }
        pRequest->m_candidates.clear();
    }
    if (pRequest->m_url.empty() && pRequest->m_pWinner != nullptr)
    {
        char* effective = nullptr;
        curl_easy_getinfo(pRequest->m_pWinner, CURLINFO_EFFECTIVE_URL, &effective);
        if (effective != nullptr)
            pRequest->m_url = effective;
    }
}

size_t HttpClient::OnHeader(char* buffer, size_t size, size_t n, void* userdata)
{
    size_t length = size * n;
    CURL* pEasy = static_cast<CURL*>(userdata);
    BaseHttpRequest* pRequest = RequestOf(pEasy);
    if (pRequest == nullptr)
        return 0;
    // The first server whose answer begins carries the session.
    pRequest->m_pClient->ChooseWinner(pRequest, pEasy);
    if (pRequest->m_pWinner != pEasy)
        return length; // a loser about to be dropped; what it says is not kept
    pRequest->m_llDelivered += static_cast<long long>(length);
    if (pRequest->m_responseHeaders.size() >= kMaxHeaderLines ||
        pRequest->m_cbResponseHeaders + length > kMaxHeaderBytes)
        return 0;
    pRequest->m_responseHeaders.emplace_back(buffer, length);
    pRequest->m_cbResponseHeaders += length;
    const char* end = buffer + length;
    if (StartsWithNoCase(buffer, length, "HTTP/"))
    {
        // A new status line starts a new header block (after an interim answer).
        pRequest->m_llContentLength = 0;
        pRequest->m_llContentRangeStart = -1;
        if (length >= kStatusCodeEnd)
            pRequest->m_nHttpCode =
                static_cast<long>(ParseNumber(&buffer[kStatusCodeStart], &buffer[kStatusCodeEnd]));
    }
    else if (StartsWithNoCase(buffer, length, kContentLength))
    {
        long long value = ParseNumber(&buffer[sizeof(kContentLength) - 1], end);
        pRequest->m_llContentLength = value;
        if (!pRequest->IsFileRequest())
        {
            if (value >= 1 && value <= kMaxBodySize)
            {
                pRequest->m_body.Reserve(static_cast<size_t>(value));
            }
            else
            {
                KTU_LOGW("[%s:%d] http response content length too long. content length = %lld\n", value);
                // A document announced larger than any document may be is refused before its
                // first byte arrives.
                if (value > kMaxBodySize)
                {
                    pRequest->m_bBodyTooLarge = value < kMaxAnnouncedBody;
                    return 0;
                }
            }
        }
    }
    else if (StartsWithNoCase(buffer, length, kContentRange))
    {
        const char* p = &buffer[sizeof(kContentRange) - 1];
        while (p < end && (*p == ' ' || *p == '\t'))
            ++p;
        if (StartsWithNoCase(p, static_cast<size_t>(end - p), "bytes"))
            pRequest->m_llContentRangeStart = ParseNumber(p + 5, end);
    }
    return length;
}

size_t HttpClient::OnWriteMemory(char* buffer, size_t size, size_t n, void* userdata)
{
    size_t length = size * n;
    CURL* pEasy = static_cast<CURL*>(userdata);
    BaseHttpRequest* pRequest = RequestOf(pEasy);
    if (pRequest == nullptr)
        return 0;
    if (pRequest->m_pWinner != pEasy)
        return length;
    pRequest->m_llDelivered += static_cast<long long>(length);
    // Refused as soon as it passes the limit, never read whole.
    if (pRequest->m_llContentLength > kMaxBodySize ||
        static_cast<long long>(pRequest->m_body.Size()) + static_cast<long long>(length) > kMaxBodySize)
    {
        KTU_LOGD("[%s:%d] http content length to long, drop\n");
        pRequest->m_bBodyTooLarge = pRequest->m_llContentLength < kMaxAnnouncedBody;
        return 0;
    }
    if (pRequest->m_body.Append(buffer, length) < 0)
        return 0;
    return length;
}

size_t HttpClient::OnWriteFile(char* buffer, size_t size, size_t n, void* userdata)
{
    size_t length = size * n;
    CURL* pEasy = static_cast<CURL*>(userdata);
    BaseHttpRequest* pRequest = RequestOf(pEasy);
    if (pRequest == nullptr || pRequest->m_fd < 0)
        return 0;
    pRequest->m_llDelivered += static_cast<long long>(length);
    if (!pRequest->m_bBodyChecked)
    {
        pRequest->m_bBodyChecked = true;
        long code = 0;
        curl_easy_getinfo(pEasy, CURLINFO_RESPONSE_CODE, &code);
        if (code == 200)
        {
            // The server sent the whole file, not the rest: start the file again from byte 0
            // instead of appending the whole file after the part already there.
            if (pRequest->m_llResumeOffset > 0)
            {
                if (ftruncate(pRequest->m_fd, 0) != 0)
                {
                    pRequest->m_bWriteFailed = true;
                    return 0;
                }
                pRequest->m_llResumeOffset = 0;
            }
        }
        else if (code == 206)
        {
            // Bytes from anywhere but the end of what is already there would corrupt the file.
            if (pRequest->m_llContentRangeStart != pRequest->m_llResumeOffset)
            {
                pRequest->m_bRangeRefused = true;
                return 0;
            }
        }
        else
        {
            pRequest->m_bBodyDiscarded = true; // an error page is no part of the package
        }
        if (!pRequest->m_bBodyDiscarded && pRequest->m_llContentLength > 0 &&
            pRequest->m_llResumeOffset + pRequest->m_llContentLength > kMaxFileSize)
        {
            pRequest->m_bSizeExceeded = true;
            return 0;
        }
    }
    if (pRequest->m_bBodyDiscarded)
        return length;
    if (pRequest->m_llResumeOffset + pRequest->m_llWritten + static_cast<long long>(length) > kMaxFileSize)
    {
        pRequest->m_bSizeExceeded = true;
        return 0;
    }
    if (!WriteAll(pRequest->m_fd, buffer, length))
    {
        pRequest->m_bWriteFailed = true;
        return 0;
    }
    pRequest->m_llWritten += static_cast<long long>(length);
    return length;
}

void HttpClient::Complete(BaseHttpRequest* pRequest, CURL* pEasy, int result)
{
    if (result != 0 && result != kResponseTimeoutResult)
        KTU_LOGD("[%s:%d] curl error result: [%d:%s]\n", result,
                 curl_easy_strerror(static_cast<CURLcode>(result)));
    long osErrno = 0;
    if (pEasy != nullptr)
    {
        curl_easy_getinfo(pEasy, CURLINFO_OS_ERRNO, &osErrno);
        if (osErrno != 0)
            KTU_LOGD("[%s:%d] curl error info[%ld:%s]\n", osErrno, std::strerror(static_cast<int>(osErrno)));
        if (result != 0 || pRequest->m_bBodyTooLarge)
        {
            char* effective = nullptr;
            curl_easy_getinfo(pEasy, CURLINFO_EFFECTIVE_URL, &effective);
            auto errors = pRequest->m_errorBuffers.find(pEasy);
            const char* detail = errors != pRequest->m_errorBuffers.end() ? errors->second.c_str() : "";
            pRequest->m_failureReason =
                pRequest->m_bBodyTooLarge
                    ? std::string("the document is larger than 1 MiB at ") +
                          KtuLog::Printable(effective, effective ? std::strlen(effective) : 0, 512)
                    : FailureReason(result, osErrno, detail, effective != nullptr ? effective : "");
            KTU_LOGW("[%s:%d] session:%d %s\n", pRequest->m_nSessionId, pRequest->m_failureReason.c_str());
        }
        else
        {
            long code = 0;
            char* effective = nullptr;
            if (curl_easy_getinfo(pEasy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK && code != 200 &&
                code != 206)
            {
                curl_easy_getinfo(pEasy, CURLINFO_EFFECTIVE_URL, &effective);
                pRequest->m_failureReason =
                    "the server answered HTTP " + std::to_string(code) + " at " +
                    KtuLog::Printable(effective, effective != nullptr ? std::strlen(effective) : 0, 512);
            }
        }
        pRequest->m_errorBuffers.erase(pEasy);
        if (pEasy == pRequest->m_pWinner)
        {
            // The last bytes may have arrived while libcurl ran a time-out: report them before
            // the transfer goes.
            if (result == 0)
                ReportProgress(pRequest);
            long code = 0;
            if (curl_easy_getinfo(pEasy, CURLINFO_RESPONSE_CODE, &code) == CURLE_OK)
                pRequest->m_nHttpCode = code;
        }
        curl_multi_remove_handle(m_pMulti, pEasy);
        curl_easy_cleanup(pEasy);
        if (pEasy == pRequest->m_pWinner)
            pRequest->m_pWinner = nullptr;
        for (auto it = pRequest->m_candidates.begin(); it != pRequest->m_candidates.end(); ++it)
        {
            if (*it == pEasy)
            {
                pRequest->m_candidates.erase(it);
                break;
            }
        }
    }
    if (pRequest->IsTransferring())
        return; // other servers are still trying
    int status = KT_UPDATE_FAILED;
    if (pRequest->m_bBodyTooLarge)
    {
        status = KT_UPDATE_CONTENT_ERROR; // a document too large to read
    }
    else if (result != 0)
    {
        status = MapResult(result, osErrno);
    }
    else if (pRequest->m_nHttpCode == 200 || pRequest->m_nHttpCode == 206)
    {
        status = KT_UPDATE_SUCCESS;
    }
    else if (pRequest->m_nHttpCode == 404)
    {
        status = KT_UPDATE_NOT_FOUND;
    }
    pRequest->m_nStatus = status;
    if (pRequest->IsFileRequest())
        FinishFile(pRequest, result);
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
    {
        std::lock_guard<std::mutex> guard(m_statusLock);
        if (m_statuses.count(session) != 0)
            m_reasons[session] = pRequest->m_failureReason;
    }
    Publish(session, pRequest->m_nStatus);
}

void HttpClient::FinishFile(BaseHttpRequest* pRequest, int result)
{
    SettleFile(pRequest, result);
    // Only now, with the file renamed or removed, may another download use the temporary name.
    pRequest->ReleaseFileClaim();
}

void HttpClient::SettleFile(BaseHttpRequest* pRequest, int result)
{
    if (result != 0)
    {
        if (pRequest->m_bRangeRefused)
        {
            pRequest->CloseFile();
            pRequest->m_nStatus = KT_UPDATE_FAILED;
            pRequest->RemoveTempFile();
        }
        else if (pRequest->m_bSizeExceeded)
        {
            pRequest->CloseFile();
            pRequest->m_nStatus = KT_UPDATE_WRITE_ERROR;
            pRequest->RemoveTempFile(); // it can never become a whole package
        }
        else
        {
            pRequest->CloseFileKeepingPart(); // for a later resumed download
        }
        return;
    }
    // A 200 answers a range with the whole file from byte 0, also when the file is empty and
    // no body byte arrived to start it again.
    if (pRequest->m_nStatus == KT_UPDATE_SUCCESS && pRequest->m_nHttpCode == 200 &&
        pRequest->m_llResumeOffset > 0)
    {
        if (ftruncate(pRequest->m_fd, 0) != 0)
        {
            pRequest->CloseFile();
            pRequest->m_nStatus = KT_UPDATE_WRITE_ERROR;
            pRequest->RemoveTempFile();
            return;
        }
        pRequest->m_llResumeOffset = 0;
    }
    std::string tempPath = pRequest->TempPath();
    if (pRequest->m_nStatus == KT_UPDATE_SUCCESS && pRequest->m_nHttpCode == 206 &&
        pRequest->m_llContentRangeStart != pRequest->m_llResumeOffset)
    {
        pRequest->m_nStatus = KT_UPDATE_FAILED;
    }
    bool bClosed = pRequest->CloseFile();
    if (pRequest->m_nStatus != KT_UPDATE_SUCCESS)
    {
        pRequest->RemoveTempFile();
        return;
    }
    if (!bClosed)
    {
        pRequest->m_nStatus = KT_UPDATE_WRITE_ERROR;
        pRequest->RemoveTempFile();
        return;
    }
    if (!pRequest->m_md5.empty())
    {
        // The digest is checked before the file takes its final name, so a corrupt or
        // substituted package never stands there as if it were good.
        char digest[33] = {0};
        if (Md5File::Compute(tempPath.c_str(), digest) != 0 ||
            strncasecmp(digest, pRequest->m_md5.c_str(), 32) != 0)
        {
            pRequest->m_nStatus = KT_UPDATE_CHECK_FILE_MD5_ERROR;
            pRequest->RemoveTempFile();
            return;
        }
    }
    // rename() replaces whatever has the final name in one step; a link there is replaced,
    // never followed.
    if (rename(tempPath.c_str(), pRequest->m_savePath.c_str()) != 0)
    {
        KTU_LOGD("[%s:%d] rename file:%s err:%d\n", tempPath.c_str(), errno);
        pRequest->m_nStatus = KT_UPDATE_WRITE_ERROR;
    }
}

void HttpClient::CheckTick()
{
    int responseTimeout = m_nResponseTimeout.load();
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
            if (OverLimit(pRequest))
                TimeOut(id, pRequest);
            else if (pRequest->m_nIdleSeconds < responseTimeout)
                ++pRequest->m_nIdleSeconds;
            else
                TimeOut(id, pRequest);
        }
        else
        {
            if (pRequest->m_nLingerSeconds < 30)
            {
                ++pRequest->m_nLingerSeconds;
            }
            else
            {
                KTU_LOGW("[%s:%d] wait removing session:%d timeout:%d\n", id, 30);
                DestroySession(id);
            }
        }
    }
    CloseDeferred();
}

bool HttpClient::OverLimit(BaseHttpRequest* pRequest) const
{
    using std::chrono::seconds;
    const auto now = std::chrono::steady_clock::now();
    if (!pRequest->IsFileRequest() && now - pRequest->m_started >= seconds(g_nDocumentSeconds.load()))
    {
        KTU_LOGD("[%s:%d] session:%d document not complete after %d s\n", pRequest->m_nSessionId,
                 g_nDocumentSeconds.load());
        return true;
    }
    const int windowSeconds = g_nLowSpeedSeconds.load();
    if (now - pRequest->m_windowStart < seconds(windowSeconds))
        return false;
    const long long delivered = pRequest->m_llDelivered - pRequest->m_llDeliveredAtWindow;
    if (delivered < g_nLowSpeedBytes.load())
    {
        KTU_LOGD("[%s:%d] session:%d delivered %lld bytes in %d s\n", pRequest->m_nSessionId, delivered,
                 windowSeconds);
        return true;
    }
    pRequest->m_windowStart = now;
    pRequest->m_llDeliveredAtWindow = pRequest->m_llDelivered;
    return false;
}

void HttpClient::TimeOut(int session, BaseHttpRequest* pRequest)
{
    if (pRequest->m_pWinner != nullptr)
    {
        Complete(pRequest, pRequest->m_pWinner, kResponseTimeoutResult);
        return;
    }
    // No server has begun to answer: end the whole session instead of waiting for ever on
    // mirrors that accept and stay silent.
    std::vector<CURL*> candidates = pRequest->m_candidates;
    for (CURL* pEasy : candidates)
    {
        if (m_sessions.count(session) == 0)
            break;
        Complete(pRequest, pEasy, kResponseTimeoutResult);
    }
}

void HttpClient::Publish(int session, int status)
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    auto it = m_statuses.find(session);
    if (it != m_statuses.end())
        it->second = status;
}

bool HttpClient::FindOwner(int session, std::pair<HttpCallback*, void*>* pOwner) const
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    auto it = m_owners.find(session);
    if (it == m_owners.end())
        return false;
    *pOwner = it->second;
    return true;
}

void HttpClient::Forget(int session)
{
    std::lock_guard<std::recursive_mutex> results(m_resultLock);
    std::lock_guard<std::mutex> statuses(m_statusLock);
    m_statuses.erase(session);
    m_owners.erase(session);
    m_reasons.erase(session);
}

bool HttpClient::IsClosed(int session) const
{
    {
        std::lock_guard<std::mutex> guard(m_statusLock);
        if (m_statuses.count(session) == 0)
            return true;
    }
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
    Forget(session);
    auto it = m_sessions.find(session);
    if (it == m_sessions.end())
        return;
    std::unique_ptr<BaseHttpRequest> request = std::move(it->second);
    m_sessions.erase(it);
    request.reset();
}

int HttpClient::RemoveSession(int session)
{
    {
        std::lock_guard<std::mutex> statuses(m_statusLock);
        if (m_statuses.erase(session) == 0)
            return -1;
        m_owners.erase(session);
        m_reasons.erase(session);
    }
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
    return 0;
}

int HttpClient::GetStatus(int session)
{
    // A callback asking about its own session sees the status the network thread holds now,
    // the final one included before it is published.
    if (m_loop.IsLoopThread())
    {
        BaseHttpRequest* pRequest = FindOpen(session);
        return pRequest != nullptr ? pRequest->m_nStatus : KT_UPDATE_NONE;
    }
    std::lock_guard<std::mutex> guard(m_statusLock);
    auto it = m_statuses.find(session);
    return it != m_statuses.end() ? it->second : KT_UPDATE_NONE;
}

bool HttpClient::GetFailureReason(int session, std::string* pReason)
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    if (m_statuses.count(session) == 0)
        return false;
    auto it = m_reasons.find(session);
    *pReason = it != m_reasons.end() ? it->second : std::string();
    return true;
}

std::string HttpClient::FailureReason(int result, long osErrno, const char* detail, const std::string& url)
{
    const std::string text = detail != nullptr ? detail : "";
    auto has = [&text](const char* part) { return strcasestr(text.c_str(), part) != nullptr; };
    std::string cause;
    switch (result)
    {
    case CURLE_PEER_FAILED_VERIFICATION:
        if (has("expired"))
            cause = "certificate expired";
        else if (has("subject name") || has("host name") || has("does not match"))
            cause = "certificate for another host";
        else
            cause = "certificate not trusted";
        break;
    case CURLE_SSL_CACERT_BADFILE:
        cause = "the named certificate authority file cannot be used";
        break;
    case CURLE_SSL_CONNECT_ERROR:
        // The handshake itself was refused: an old protocol version, or what it would sign with.
        cause = "protocol refused";
        break;
    case CURLE_OPERATION_TIMEDOUT:
        cause = "time-out";
        break;
    case kResponseTimeoutResult:
        cause = "time-out (the server stopped answering, or sent too little)";
        break;
    case CURLE_COULDNT_CONNECT:
        cause = osErrno == ECONNREFUSED  ? "connection refused"
                : osErrno == ENETUNREACH ? "network unreachable"
                                         : "cannot connect";
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        cause = "host name not found";
        break;
    default:
        cause = curl_easy_strerror(static_cast<CURLcode>(result));
        break;
    }
    std::string reason = cause;
    if (!text.empty())
        reason += " (" + KtuLog::Printable(text.data(), text.size(), 256) + ")";
    return reason + " at " + KtuLog::Printable(url.data(), url.size(), 512);
}

int HttpClient::GetCount(int session, int* pCount)
{
    std::lock_guard<std::recursive_mutex> guard(m_resultLock);
    std::pair<HttpCallback*, void*> owner;
    if (!FindOwner(session, &owner))
        return -1;
    if (owner.first != nullptr)
        owner.first->GetCount(session, owner.second, pCount);
    return 0;
}

int HttpClient::GetResult(int session, void* a, void* b)
{
    std::lock_guard<std::recursive_mutex> guard(m_resultLock);
    std::pair<HttpCallback*, void*> owner;
    if (!FindOwner(session, &owner))
        return -1;
    if (owner.first != nullptr)
        owner.first->GetResult(session, owner.second, a, b);
    return 0;
}

int HttpClient::GetCheckResult(int session, int* pIndex, KTU_RESULT_PAIR* pBuffer, int* pCount)
{
    std::lock_guard<std::recursive_mutex> guard(m_resultLock);
    std::pair<HttpCallback*, void*> owner;
    if (!FindOwner(session, &owner))
        return -1;
    if (owner.first != nullptr)
        owner.first->GetCheckResult(session, owner.second, pIndex, pBuffer, pCount);
    return 0;
}

std::string HttpClient::GetSessionUrl(int session)
{
    std::string url;
    RunInLoop(
        [&]()
        {
            if (BaseHttpRequest* pRequest = FindOpen(session))
                url = pRequest->m_url;
        });
    return url;
}

} // namespace BASE
