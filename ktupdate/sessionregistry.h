// What the sessions' owners read from any thread: the status of each open session as the network
// thread last published it, why its last transfer failed, and its callback and state. Nothing
// here waits for a transfer or a digest: a query waits at most for a callback to return.
#pragma once

#include "ktupdate/httpcallback.h"

#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace BASE
{

class SessionRegistry
{
public:
    SessionRegistry() = default;
    SessionRegistry(const SessionRegistry&) = delete;
    SessionRegistry& operator=(const SessionRegistry&) = delete;

    // Known to queries from now on, with the starting status.
    void Open(int session, HttpCallback* pCallback, void* pUser);
    // Closed for its owner at once, without waiting for a callback; false for an unknown session.
    bool Close(int session);
    // The owner can no longer reach the session (closed, or about to be destroyed), once no query
    // reads its state.
    void Forget(int session);
    void Clear();
    bool IsOpen(int session) const;

    // The status and the failure the owner sees from now on.
    void Publish(int session, int status);
    void PublishReason(int session, const std::string& reason);
    // KT_UPDATE_NONE for an unknown session.
    int Status(int session) const;
    // False for an unknown session.
    bool Reason(int session, std::string* pReason) const;

    // The one result query of a session: ask(callback, state) runs with the session's state held,
    // when the session has a callback. -1 for an unknown session, else 0.
    template <class Ask> int AskOwner(int session, Ask ask)
    {
        std::lock_guard<std::recursive_mutex> guard(m_resultLock);
        std::pair<HttpCallback*, void*> owner;
        if (!FindOwner(session, &owner))
            return -1;
        if (owner.first != nullptr)
            ask(*owner.first, owner.second);
        return 0;
    }

    // Held while a callback runs (recursive: a callback may query its own session), while a
    // query reads a session's state, and while a session is let go, so that a state is never
    // freed under a query. Taken before the status lock, never after it.
    std::recursive_mutex& ResultLock() { return m_resultLock; }

private:
    bool FindOwner(int session, std::pair<HttpCallback*, void*>* pOwner) const;

    // Never held while anything else is done.
    mutable std::mutex m_statusLock;
    std::map<int, int> m_statuses;
    std::map<int, std::string> m_reasons;
    std::map<int, std::pair<HttpCallback*, void*>> m_owners;
    std::recursive_mutex m_resultLock;
};

} // namespace BASE
