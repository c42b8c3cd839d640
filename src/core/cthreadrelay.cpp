#include "core/cthreadrelay.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>

struct CThreadRelay::Shared
{
    std::mutex lock;
    QObject* pReceiver = nullptr; // lives on the relay's thread, under lock
};

CThreadRelay::CThreadRelay() : m_pShared(std::make_shared<Shared>())
{
    m_pShared->pReceiver = new QObject();
}

CThreadRelay::~CThreadRelay()
{
    QObject* pReceiver = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_pShared->lock);
        pReceiver = m_pShared->pReceiver;
        m_pShared->pReceiver = nullptr;
    }
    // The work queued to it goes with it.
    delete pReceiver;
}

bool CThreadRelay::Handle::Post(std::function<void()> work) const
{
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    if (!m_pShared->pReceiver)
        return false;
    // Queued under the lock: the receiver cannot go between the check and the post.
    QMetaObject::invokeMethod(m_pShared->pReceiver, std::move(work), Qt::QueuedConnection);
    return true;
}
