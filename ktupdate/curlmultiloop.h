// Drives libcurl's multi handle on the network thread through the multi-socket interface: a
// libuv poll per socket and one timer for libcurl's own time-outs. It owns the multi handle and
// the transfers no session holds any more, until libcurl lets them be removed.
#pragma once

#include "ktupdate/runloop.h"

#include <curl/curl.h>
#include <uv.h>

#include <map>
#include <vector>

namespace BASE
{

class CurlMultiLoop
{
public:
    // Told on the network thread after libcurl has worked.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // libcurl worked on the socket of pEasy. The handle may be gone by now (a session closed
        // earlier in this turn of the loop, its connection kept for reuse): compare it, never ask it.
        virtual void OnSocketWorked(CURL* pEasy) = 0;
        // libcurl ran its time-outs.
        virtual void OnTimeoutWorked() = 0;
    };

    CurlMultiLoop(Runloop& loop, Listener& listener);
    ~CurlMultiLoop();
    CurlMultiLoop(const CurlMultiLoop&) = delete;
    CurlMultiLoop& operator=(const CurlMultiLoop&) = delete;

    bool IsValid() const { return m_pMulti != nullptr; }
    // Set once the loop is closing: no transfer starts and libcurl's timer is no longer kept.
    bool IsClosing() const { return m_bClosing; }

    // The sockets of pEasy are opened and closed here, so that a socket's poll never outlives it.
    void Attach(CURL* pEasy);
    // Hands a transfer to the multi handle; false when refused (the handle is left to the caller).
    bool Add(CURL* pEasy);
    // Takes a transfer out of the multi handle and frees it.
    void Remove(CURL* pEasy);
    // A transfer nobody holds any more, removed by FlushDropped: libcurl forbids removing a
    // transfer from within its own callback.
    void DropLater(CURL* pEasy) { m_dropped.push_back(pEasy); }
    void FlushDropped();
    // Finished transfers, each with libcurl's result, in the order libcurl reports them.
    template <class F> void ForEachDone(F done)
    {
        int pending = 0;
        while (CURLMsg* msg = curl_multi_info_read(m_pMulti, &pending))
        {
            if (msg->msg == CURLMSG_DONE)
                done(msg->easy_handle, static_cast<int>(msg->data.result));
            else
                ReportOddMessage();
        }
    }

    // Closing on the network thread: first BeginClose, then the sessions let go of their
    // transfers, then Close frees the multi handle and its cached connections.
    void BeginClose() { m_bClosing = true; }
    void Close();

private:
    struct SocketContext
    {
        uv_poll_t poll;
        curl_socket_t socket;
        int pollFd; // a duplicate of the socket, owned by the poll
        CURL* pEasy;
        CurlMultiLoop* pOwner;
        unsigned long long identity; // the open file behind the socket when the poll began
    };

    void OnTimer();
    void ClosePoll(curl_socket_t s);
    static void ReportOddMessage();
    static int OnCurlSocket(CURL* pEasy, curl_socket_t s, int what, void* userp, void* socketp);
    static curl_socket_t OnOpenSocket(void* clientp, curlsocktype purpose, struct curl_sockaddr* address);
    static int OnCloseSocket(void* clientp, curl_socket_t s);
    static int OnCurlTimer(CURLM* pMulti, long timeoutMs, void* userp);
    static void OnPoll(uv_poll_t* handle, int status, int events);

    Runloop& m_loop;
    Listener& m_listener;
    CURLM* m_pMulti = nullptr;
    bool m_bClosing = false;
    long m_nTimerId = 0;
    std::vector<CURL*> m_dropped;
    // Socket polls by socket, so that a socket's poll is found whoever reports its end.
    std::map<curl_socket_t, SocketContext*> m_sockets;
};

} // namespace BASE
