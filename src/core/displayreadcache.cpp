#include "core/displayreadcache.h"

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

void DisplayReadCache::End()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bActive = false;
    m_owner = std::thread::id();
    m_answers.clear();
}

bool DisplayReadCache::IsOwnerLocked() const
{
    return m_bActive && m_owner == std::this_thread::get_id();
}

bool DisplayReadCache::Find(uint8_t u8Flag, void* pData, uint32_t cbSize) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!IsOwnerLocked())
        return false;
    const auto it = m_answers.find(u8Flag);
    if (it == m_answers.end() || it->second.size() < cbSize)
        return false;
    if (cbSize > 0)
        std::memcpy(pData, it->second.data(), cbSize);
    return true;
}

void DisplayReadCache::Store(uint8_t u8Flag, const void* pData, uint32_t cbSize)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!IsOwnerLocked())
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
    m_answers.clear();
}
