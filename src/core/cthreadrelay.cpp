#include "core/cthreadrelay.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <deque>
#include <mutex>

namespace
{
const QEvent::Type kRelayEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
} // namespace

struct CThreadRelay::Shared
{
    std::mutex lock;
    QObject* pReceiver = nullptr;            // lives on the relay's thread, under lock
    std::deque<std::function<void()>> works; // under lock
    bool bWakePosted = false;                // under lock
    int nDraining = 0;                       // the relay's thread alone (a work may run a nested loop)
};

namespace
{
// Runs what was handed over, on the relay's thread. The work itself goes through the
// relay's own queue under its lock; Qt's event only wakes the thread.
class RelayReceiver : public QObject
{
public:
    std::function<void()> fnDrain;

protected:
    // The relay's wake is the one event of a user's type this object gets; Qt tells
    // it here without this code reading the event.
    void customEvent(QEvent*) override
    {
        if (fnDrain)
            fnDrain();
    }
};
} // namespace

CThreadRelay::CThreadRelay() : m_pShared(std::make_shared<Shared>())
{
    auto* pReceiver = new RelayReceiver();
    std::weak_ptr<Shared> pWeak = m_pShared;
    pReceiver->fnDrain = [pWeak]
    {
        const std::shared_ptr<Shared> pShared = pWeak.lock();
        if (!pShared)
            return;
        std::deque<std::function<void()>> works;
        {
            std::lock_guard<std::mutex> guard(pShared->lock);
            works.swap(pShared->works);
            pShared->bWakePosted = false;
        }
        ++pShared->nDraining;
        for (std::function<void()>& work : works)
        {
            {
                // A work may end the relay: what is left goes with it.
                std::lock_guard<std::mutex> guard(pShared->lock);
                if (!pShared->pReceiver)
                    break;
            }
            work();
        }
        --pShared->nDraining;
    };
    m_pShared->pReceiver = pReceiver;
}

CThreadRelay::~CThreadRelay()
{
    QObject* pReceiver = nullptr;
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> guard(m_pShared->lock);
        pReceiver = m_pShared->pReceiver;
        m_pShared->pReceiver = nullptr;
        dropped.swap(m_pShared->works);
    }
    // The wake queued to it goes with it; the work handed over reaches nobody. Ended
    // by one of its own works, it goes once that work is over.
    if (m_pShared->nDraining > 0)
        pReceiver->deleteLater();
    else
        delete pReceiver;
}

bool CThreadRelay::Handle::Post(std::function<void()> work) const
{
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    if (!m_pShared->pReceiver)
        return false;
    m_pShared->works.push_back(std::move(work));
    if (!m_pShared->bWakePosted)
    {
        // Posted under the lock: the receiver cannot go between the check and the post.
        m_pShared->bWakePosted = true;
        QCoreApplication::postEvent(m_pShared->pReceiver, new QEvent(kRelayEvent));
    }
    return true;
}
