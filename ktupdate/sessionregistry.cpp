/*
 * Keeps the status, owner and failure reason of each open session in three maps keyed by session
 * number. An entry in the status map is what makes a session open: what is published for a number
 * without one is dropped, so a late publish does not bring a closed session back. Close takes the
 * status lock alone, while Forget and Clear take the result lock first and so wait for a callback
 * or query running on another thread.
 */
#include "ktupdate/sessionregistry.h"
#include "ktupdate/kt_update_types.h"

namespace BASE
{

void SessionRegistry::Open(int session, HttpCallback* pCallback, void* pUser)
{
    std::lock_guard<std::mutex> statuses(m_statusLock);
    m_statuses[session] = KT_UPDATE_START;
    m_owners[session] = {pCallback, pUser};
}

bool SessionRegistry::Close(int session)
{
    // The result lock is left alone: waiting for it here would hold the caller up until a callback
    // on another thread had returned.
    std::lock_guard<std::mutex> statuses(m_statusLock);
    if (m_statuses.erase(session) == 0)
        return false;
    m_owners.erase(session);
    m_reasons.erase(session);
    return true;
}

void SessionRegistry::Forget(int session)
{
    std::lock_guard<std::recursive_mutex> results(m_resultLock);
    // Same order as AskOwner, which calls FindOwner with the result lock held; the reverse order
    // could deadlock against it.
    std::lock_guard<std::mutex> statuses(m_statusLock);
    m_statuses.erase(session);
    m_owners.erase(session);
    m_reasons.erase(session);
}

void SessionRegistry::Clear()
{
    std::lock_guard<std::recursive_mutex> results(m_resultLock);
    std::lock_guard<std::mutex> statuses(m_statusLock);
    m_statuses.clear();
    m_owners.clear();
    m_reasons.clear();
}

bool SessionRegistry::IsOpen(int session) const
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    return m_statuses.count(session) != 0;
}

void SessionRegistry::Publish(int session, int status)
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    auto it = m_statuses.find(session);
    if (it != m_statuses.end())
        it->second = status;
}

void SessionRegistry::PublishReason(int session, const std::string& reason)
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    if (m_statuses.count(session) != 0)
        m_reasons[session] = reason;
}

int SessionRegistry::Status(int session) const
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    auto it = m_statuses.find(session);
    return it != m_statuses.end() ? it->second : KT_UPDATE_NONE;
}

bool SessionRegistry::Reason(int session, std::string* pReason) const
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    if (m_statuses.count(session) == 0)
        return false;
    // An open session without a recorded failure gives an empty text and still true.
    auto it = m_reasons.find(session);
    *pReason = it != m_reasons.end() ? it->second : std::string();
    return true;
}

bool SessionRegistry::FindOwner(int session, std::pair<HttpCallback*, void*>* pOwner) const
{
    std::lock_guard<std::mutex> guard(m_statusLock);
    auto it = m_owners.find(session);
    if (it == m_owners.end())
        return false;
    *pOwner = it->second;
    return true;
}

} // namespace BASE
