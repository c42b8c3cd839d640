/*
 * Holds report answers for one owning thread, under one mutex, in one of two modes. After Begin,
 * Store adds what the owner reads and Find copies it out again until End. After BeginServing the
 * answers are fixed, and Find also records what was asked until EndServing hands that record over.
 * EndServing acts only for the thread that called BeginServing.
 */
#include "core/displayreadcache.h"

#include <algorithm>
#include <cstring>

bool DisplayReadCache::Begin()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bActive)
        return false;
    m_bActive = true;
    m_owner = std::this_thread::get_id();
    m_answers.clear();
    return true;
}

bool DisplayReadCache::BeginServing(Answers answers, Answers stale)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bActive)
        return false;
    m_bActive = true;
    m_bServing = true;
    m_owner = std::this_thread::get_id();
    m_answers = std::move(answers);
    m_stale = std::move(stale);
    m_asked.clear();
    return true;
}

DisplayReadCache::Asked DisplayReadCache::EndServing()
{
    std::lock_guard<std::mutex> guard(m_lock);
    Asked asked;
    if (!m_bServing || !IsOwnerLocked())
        return asked;
    asked.swap(m_asked);
    m_bServing = false;
    m_bActive = false;
    m_owner = std::thread::id();
    m_answers.clear();
    m_stale.clear();
    return asked;
}

bool DisplayReadCache::Serves() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bServing && IsOwnerLocked();
}

void DisplayReadCache::End()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A snapshot made inside a serving leaves it alone (its Begin did nothing).
    if (m_bServing)
        return;
    m_bActive = false;
    m_owner = std::thread::id();
    m_answers.clear();
}

// The caller must already hold m_lock, which cannot be locked twice by one thread.
bool DisplayReadCache::IsOwnerLocked() const
{
    return m_bActive && m_owner == std::this_thread::get_id();
}

bool DisplayReadCache::Find(uint8_t u8Flag, void* pData, uint32_t cbSize) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!IsOwnerLocked())
        return false;
    if (m_bServing)
    {
        // A new report starts at 0 and the largest length wins: reads of 8 and then 32 bytes leave
        // 32. It is noted before the lookup, so a read that finds nothing counts as well.
        uint32_t& nAsked = m_asked[u8Flag];
        nAsked = std::max(nAsked, cbSize);
    }
    auto it = m_answers.find(u8Flag);
    if (it == m_answers.end() || it->second.size() < cbSize)
    {
        if (!m_bServing)
            return false;
        // A fresh answer too short for this read counts as missing, so a longer stale one may
        // still serve it.
        it = m_stale.find(u8Flag);
        if (it == m_stale.end() || it->second.size() < cbSize)
            return false;
    }
    if (cbSize > 0)
        std::memcpy(pData, it->second.data(), cbSize);
    return true;
}

void DisplayReadCache::Store(uint8_t u8Flag, const void* pData, uint32_t cbSize)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!IsOwnerLocked() || m_bServing)
        return;
    std::vector<uint8_t>& answer = m_answers[u8Flag];
    // A shorter read of a report keeps the longer answer it is part of.
    if (answer.size() > cbSize)
        std::memcpy(answer.data(), pData, cbSize);
    else
        answer.assign(static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + cbSize);
}

void DisplayReadCache::Forget()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Served answers were read for this fill; its writes wait for the next one.
    if (m_bServing)
        return;
    m_answers.clear();
}
