#include "core/crequestthread.h"

#include <condition_variable>
#include <deque>
#include <mutex>

struct CRequestThread::Shared
{
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool bStop = false;
    bool bBusy = false;
};

CRequestThread::CRequestThread() : m_pShared(std::make_shared<Shared>()) {}

CRequestThread::~CRequestThread()
{
    std::deque<std::function<void()>> dropped;
    bool bBusy = false;
    {
        std::lock_guard<std::mutex> guard(m_pShared->lock);
        m_pShared->bStop = true;
        dropped.swap(m_pShared->jobs);
        bBusy = m_pShared->bBusy;
    }
    m_pShared->wake.notify_all();
    // The jobs may hold the last reference to what owns this thread: they go here,
    // outside the lock.
    dropped.clear();
    if (!m_thread.joinable())
        return;
    // A job at the device may wait out the answer wait, and the last job may be what
    // destroys this thread's owner, on this very thread.
    if (bBusy || m_thread.get_id() == std::this_thread::get_id())
        m_thread.detach();
    else
        m_thread.join();
}

void CRequestThread::Post(std::function<void()> job)
{
    if (!job)
        return;
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    if (m_pShared->bStop)
        return;
    if (!m_thread.joinable())
        m_thread = std::thread(&CRequestThread::Run, m_pShared);
    m_pShared->jobs.push_back(std::move(job));
    m_pShared->wake.notify_one();
}

void CRequestThread::Run(std::shared_ptr<Shared> pShared)
{
    Shared& shared = *pShared;
    std::unique_lock<std::mutex> guard(shared.lock);
    for (;;)
    {
        shared.wake.wait(guard, [&] { return shared.bStop || !shared.jobs.empty(); });
        if (shared.bStop)
            break;
        std::function<void()> job = std::move(shared.jobs.front());
        shared.jobs.pop_front();
        shared.bBusy = true;
        guard.unlock();
        job();
        // What the job held goes before the lock is taken again: it may be the last
        // reference to this thread's owner.
        job = nullptr;
        guard.lock();
        shared.bBusy = false;
    }
}
