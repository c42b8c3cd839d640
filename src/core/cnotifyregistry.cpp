#include "core/cnotifyregistry.h"

#include <algorithm>

void CNotifyRegistry::Add(IFramegateNotify* pNotify)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_notifies.push_back(pNotify);
}

void CNotifyRegistry::Remove(IFramegateNotify* pNotify)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = std::find(m_notifies.begin(), m_notifies.end(), pNotify);
    if (it != m_notifies.end())
        m_notifies.erase(it);
}

bool CNotifyRegistry::Contains(const IFramegateNotify* pNotify) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::find(m_notifies.begin(), m_notifies.end(), pNotify) != m_notifies.end();
}
