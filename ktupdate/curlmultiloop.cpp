#include "ktupdate/curlmultiloop.h"
#include "ktupdate/ktulog.h"

#include <cstdio>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace BASE
{

namespace
{
// The identity of the open file behind a socket number; 0 when the number is not open.
// Asked with the plain system call: the number may belong to another part of the process
// by now, and only what it names is looked at, never the file itself.
unsigned long long SocketFileIdentity(int fd)
{
    struct stat st;
    if (syscall(SYS_fstat, fd, &st) != 0)
        return 0;
    return (static_cast<unsigned long long>(st.st_dev) << 40) ^ static_cast<unsigned long long>(st.st_ino);
}
} // namespace

CurlMultiLoop::CurlMultiLoop(Runloop& loop, Listener& listener) : m_loop(loop), m_listener(listener)
{
    m_pMulti = curl_multi_init();
    if (m_pMulti != nullptr)
    {
        curl_multi_setopt(m_pMulti, CURLMOPT_SOCKETFUNCTION, &CurlMultiLoop::OnCurlSocket);
        curl_multi_setopt(m_pMulti, CURLMOPT_SOCKETDATA, this);
        curl_multi_setopt(m_pMulti, CURLMOPT_TIMERFUNCTION, &CurlMultiLoop::OnCurlTimer);
        curl_multi_setopt(m_pMulti, CURLMOPT_TIMERDATA, this);
    }
}

CurlMultiLoop::~CurlMultiLoop()
{
    // Never started: nothing ran on a loop thread, so the caller's thread may clean up.
    if (m_pMulti != nullptr)
        curl_multi_cleanup(m_pMulti);
    m_pMulti = nullptr;
}

void CurlMultiLoop::Attach(CURL* pEasy)
{
    curl_easy_setopt(pEasy, CURLOPT_OPENSOCKETFUNCTION, &CurlMultiLoop::OnOpenSocket);
    curl_easy_setopt(pEasy, CURLOPT_OPENSOCKETDATA, this);
    curl_easy_setopt(pEasy, CURLOPT_CLOSESOCKETFUNCTION, &CurlMultiLoop::OnCloseSocket);
    curl_easy_setopt(pEasy, CURLOPT_CLOSESOCKETDATA, this);
}

bool CurlMultiLoop::Add(CURL* pEasy)
{
    CURLMcode rc = curl_multi_add_handle(m_pMulti, pEasy);
    if (rc == CURLM_OK)
        return true;
    KTU_LOGD("[%s:%d] curl_multi_add_handle error code=%d, msg:%s\n", static_cast<int>(rc),
             curl_multi_strerror(rc));
    return false;
}

void CurlMultiLoop::Remove(CURL* pEasy)
{
    curl_multi_remove_handle(m_pMulti, pEasy);
    curl_easy_cleanup(pEasy);
}

void CurlMultiLoop::FlushDropped()
{
    std::vector<CURL*> dropped;
    dropped.swap(m_dropped);
    for (CURL* pEasy : dropped)
        Remove(pEasy);
}

void CurlMultiLoop::ReportOddMessage()
{
    std::fputs("CURLMSG default\n", stderr);
}

void CurlMultiLoop::Close()
{
    m_bClosing = true;
    FlushDropped();
    if (m_nTimerId != 0)
        m_loop.RemoveTimerInLoop(m_nTimerId);
    m_nTimerId = 0;
    // Cached connections close here, while their socket polls still belong to a live loop.
    if (m_pMulti != nullptr)
        curl_multi_cleanup(m_pMulti);
    m_pMulti = nullptr;
    std::vector<curl_socket_t> left;
    for (const auto& entry : m_sockets)
        left.push_back(entry.first);
    for (curl_socket_t s : left)
        ClosePoll(s);
}

int CurlMultiLoop::OnCurlTimer(CURLM*, long timeoutMs, void* userp)
{
    CurlMultiLoop* self = static_cast<CurlMultiLoop*>(userp);
    if (self->m_nTimerId != 0)
    {
        self->m_loop.RemoveTimerInLoop(self->m_nTimerId);
        self->m_nTimerId = 0;
    }
    if (timeoutMs >= 0 && !self->m_bClosing)
    {
        Runnable* pTick = new Functor<CurlMultiLoop>(self, &CurlMultiLoop::OnTimer);
        self->m_loop.AddTimerInLoop(pTick, "http_start_timer", static_cast<unsigned>(timeoutMs), 0,
                                    &self->m_nTimerId);
    }
    return 0;
}

void CurlMultiLoop::OnTimer()
{
    m_nTimerId = 0;
    int running = 0;
    curl_multi_socket_action(m_pMulti, CURL_SOCKET_TIMEOUT, 0, &running);
    m_listener.OnTimeoutWorked();
}

void CurlMultiLoop::ClosePoll(curl_socket_t s)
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

curl_socket_t CurlMultiLoop::OnOpenSocket(void* clientp, curlsocktype, struct curl_sockaddr* address)
{
    CurlMultiLoop* self = static_cast<CurlMultiLoop*>(clientp);
    int fd = socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
    if (fd < 0)
        return CURL_SOCKET_BAD;
    // A poll still kept under this number belongs to a socket that was closed without notice.
    self->ClosePoll(fd);
    return fd;
}

int CurlMultiLoop::OnCloseSocket(void* clientp, curl_socket_t s)
{
    // The poll lets go of the socket before its number is free for anyone else.
    static_cast<CurlMultiLoop*>(clientp)->ClosePoll(s);
    return close(s);
}

int CurlMultiLoop::OnCurlSocket(CURL* pEasy, curl_socket_t s, int what, void* userp, void*)
{
    CurlMultiLoop* self = static_cast<CurlMultiLoop*>(userp);
    auto it = self->m_sockets.find(s);
    if (what == CURL_POLL_REMOVE)
    {
        self->ClosePoll(s);
        return 0;
    }
    // libcurl may close a socket without notice (its resolver's wake-up pair) and later hand
    // over a new socket under the same number: a poll kept for the old file is dropped rather
    // than reused, since libuv cannot watch a closed file.
    bool bStale = it != self->m_sockets.end() && it->second->identity != SocketFileIdentity(s);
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
        ctx->pOwner = self;
        ctx->identity = SocketFileIdentity(s);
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
    uv_poll_start(&ctx->poll, events, &CurlMultiLoop::OnPoll);
    return 0;
}

void CurlMultiLoop::OnPoll(uv_poll_t* handle, int status, int events)
{
    SocketContext* ctx = static_cast<SocketContext*>(handle->data);
    CurlMultiLoop* self = ctx->pOwner;
    CURL* pEasy = ctx->pEasy;
    if (SocketFileIdentity(ctx->socket) != ctx->identity)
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
    // ctx may be closing now; pEasy is only compared from here on.
    self->m_listener.OnSocketWorked(pEasy);
}

} // namespace BASE
