#pragma once
// The listener registry of a presenter: listeners in registration order under
// their own small lock, held while one is added or removed and for each walk
// over them. Scoped registrations share it, so they can leave it safely even
// after the presenter is gone.

#include "core/iframegatenotify.h"

#include <mutex>
#include <vector>

class CNotifyRegistry
{
public:
    CNotifyRegistry() = default;
    CNotifyRegistry(const CNotifyRegistry&) = delete;
    CNotifyRegistry& operator=(const CNotifyRegistry&) = delete;

    // Appends pNotify (no duplicate check).
    void Add(IFramegateNotify* pNotify);
    // Removes the first occurrence of pNotify; nothing when it is absent.
    void Remove(IFramegateNotify* pNotify);
    bool Contains(const IFramegateNotify* pNotify) const;

    // Calls op on every listener in registration order, under the lock: once
    // Remove has returned, the listener gets no further call.
    template <typename Op> void ForEach(Op op)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (IFramegateNotify* pNotify : m_notifies)
            op(pNotify);
    }

private:
    mutable std::mutex m_lock;
    std::vector<IFramegateNotify*> m_notifies;
};
