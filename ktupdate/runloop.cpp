/*
 * Runs tasks and timers on one thread around a libuv loop. A post from another thread goes into a
 * queue under m_lock and wakes the loop through the async handle; Drain then runs the queue in
 * order and releases callers that wait. The timer map takes no lock, so it must be used on the
 * loop thread. Stopping refuses new posts from other threads and closes the async handle and the
 * timers, so that none of them keeps the loop alive and its thread can end and be joined.
 */
#include "ktupdate/runloop.h"

#include <pthread.h>

namespace BASE
{

namespace
{
// The loop a thread serves; set by the loop thread itself so that no other thread's view of a
// thread handle decides whether a post runs inline.
thread_local Runloop* t_pCurrentLoop = nullptr;
} // namespace

Runloop::TimerItem::~TimerItem()
{
    if (pHandle != nullptr)
    {
        // libuv still owns the handle until its close callback has run.
        uv_close(reinterpret_cast<uv_handle_t*>(pHandle),
                 [](uv_handle_t* h) { delete reinterpret_cast<uv_timer_t*>(h); });
        pHandle = nullptr;
    }
    task.reset();
}

Runloop::Runloop()
{
    uv_loop_init(&m_loop);
}

Runloop::~Runloop()
{
    Stop();
    Join();
    // Let pending close callbacks run before the loop goes away.
    uv_run(&m_loop, UV_RUN_NOWAIT);
    uv_loop_close(&m_loop);
}

int Runloop::Start(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_bRunning)
        return -1;
    if (m_bHasThread || m_bStopped)
        return -1; // a stopped loop is not restarted
    m_bRunning = true;
    // The handle has to exist before the thread does: other threads wake the loop through it, and
    // while open it keeps uv_run from returning at once.
    uv_async_init(&m_loop, &m_async, &Runloop::OnAsync);
    m_async.data = this;
    m_name = name;
    int rc = uv_thread_create(&m_thread, &Runloop::ThreadMain, this);
    if (rc != 0)
    {
        m_bRunning = false;
        // The close completes only inside a loop run, and no thread will do one now, so it is run
        // here.
        uv_close(reinterpret_cast<uv_handle_t*>(&m_async), nullptr);
        uv_run(&m_loop, UV_RUN_NOWAIT);
        return rc;
    }
    m_bHasThread = true;
    return 0;
}

bool Runloop::IsRunning()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_bRunning;
}

bool Runloop::IsLoopThread() const
{
    return t_pCurrentLoop == this;
}

void Runloop::Stop()
{
    StopWithin(std::chrono::milliseconds::max());
}

bool Runloop::StopWithin(std::chrono::milliseconds limit)
{
    bool bWasRunning = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        bWasRunning = m_bRunning;
        m_bRunning = false;
        if (bWasRunning)
            m_bStopped = true;
        if (bWasRunning && !IsLoopThread())
        {
            // Queued behind every task already accepted, so those still run first.
            auto task = std::make_shared<Functor<Runloop>>(this, &Runloop::StopInLoop);
            m_queue.push_back(Entry{task, nullptr});
            uv_async_send(&m_async);
        }
    }
    if (IsLoopThread())
    {
        if (bWasRunning)
            StopInLoop();
        return true; // the thread ends once the loop has no handle left; its owner joins it later
    }
    if (limit != std::chrono::milliseconds::max())
    {
        // A second call after a timeout queues nothing more and just waits again for the same
        // thread.
        std::unique_lock<std::mutex> lock(m_lock);
        if (m_bHasThread && !m_ended.wait_for(lock, limit, [this] { return m_bThreadEnded; }))
            return false;
    }
    Join();
    return true;
}

void Runloop::Join()
{
    bool bJoin = false;
    {
        // The flag is taken under the lock, so of several callers only one joins. The join itself
        // runs without the lock, which the ending thread needs to report its end.
        std::lock_guard<std::mutex> guard(m_lock);
        bJoin = m_bHasThread;
        m_bHasThread = false;
    }
    if (bJoin)
        uv_thread_join(&m_thread);
}

void Runloop::StopInLoop()
{
    uv_close(reinterpret_cast<uv_handle_t*>(&m_async), nullptr);
    ClearTimers();
}

bool Runloop::Enqueue(std::shared_ptr<Runnable> task, std::shared_ptr<Waiter> pWaiter)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bRunning)
        return false;
    m_queue.push_back(Entry{std::move(task), std::move(pWaiter)});
    uv_async_send(&m_async);
    return true;
}

bool Runloop::PostTask(Runnable* pTask, bool bWait)
{
    std::shared_ptr<Runnable> task(pTask);
    if (IsLoopThread())
    {
        if (task)
            task->Run();
        return true;
    }
    std::shared_ptr<Waiter> waiter = bWait ? std::make_shared<Waiter>() : nullptr;
    if (!Enqueue(std::move(task), waiter))
        return false;
    if (waiter)
    {
        std::unique_lock<std::mutex> lock(waiter->mutex);
        waiter->cond.wait(lock, [&waiter]() { return waiter->bDone; });
    }
    return true;
}

bool Runloop::PostTaskWaitAtMost(Runnable* pTask, std::chrono::milliseconds limit)
{
    std::shared_ptr<Runnable> task(pTask);
    if (IsLoopThread())
    {
        if (task)
            task->Run();
        return true;
    }
    // After a timeout this frame is gone while the loop still has to mark the task done; the
    // shared waiter stays alive for that.
    auto waiter = std::make_shared<Waiter>();
    if (!Enqueue(std::move(task), waiter))
        return false;
    std::unique_lock<std::mutex> lock(waiter->mutex);
    return waiter->cond.wait_for(lock, limit, [&waiter]() { return waiter->bDone; });
}

void Runloop::ThreadMain(void* arg)
{
    Runloop* self = static_cast<Runloop*>(arg);
    t_pCurrentLoop = self;
    // The kernel keeps at most 15 characters of a thread name.
    pthread_setname_np(pthread_self(), self->m_name.substr(0, 15).c_str());
    uv_run(&self->m_loop, UV_RUN_DEFAULT);
    t_pCurrentLoop = nullptr;
    std::lock_guard<std::mutex> guard(self->m_lock);
    self->m_bThreadEnded = true;
    self->m_ended.notify_all();
}

void Runloop::OnAsync(uv_async_t* handle)
{
    static_cast<Runloop*>(handle->data)->Drain();
}

void Runloop::Drain()
{
    std::unique_lock<std::mutex> lock(m_lock);
    // libuv may merge several wake-ups into one callback, so a single call has to empty the queue
    // rather than take one entry.
    while (!m_queue.empty())
    {
        Entry entry = m_queue.front();
        m_queue.pop_front();
        // Unlocked while the task runs, so other threads can post meanwhile and the task itself
        // may call Stop.
        lock.unlock();
        if (entry.task)
            entry.task->Run();
        // The task is destroyed before its caller is woken, because it may refer to the caller's
        // locals, as the one from AddTimer does with id.
        entry.task.reset();
        if (entry.pWaiter != nullptr)
        {
            std::lock_guard<std::mutex> wg(entry.pWaiter->mutex);
            entry.pWaiter->bDone = true;
            entry.pWaiter->cond.notify_one();
        }
        lock.lock();
    }
}

void Runloop::AddTimerInLoop(Runnable* pTask, std::string name, unsigned timeout, unsigned repeat, long* pId)
{
    auto item = std::make_shared<TimerItem>();
    item->pHandle = new uv_timer_t();
    uv_timer_init(&m_loop, item->pHandle);
    item->pHandle->data = item.get();
    item->name = std::move(name);
    item->timeout = timeout;
    item->repeat = repeat;
    item->task.reset(pTask);
    item->pOwner = this;
    // The task's address serves as the id, unique as long as the timer holds the task.
    long id = reinterpret_cast<long>(pTask);
    if (m_timers.count(id) != 0)
        return;
    m_timers[id] = item;
    uv_timer_start(item->pHandle, &Runloop::OnTimer, timeout, repeat);
    if (pId != nullptr)
        *pId = id;
}

void Runloop::OnTimer(uv_timer_t* handle)
{
    TimerItem* item = static_cast<TimerItem*>(handle->data);
    // Hold the task: it may remove its own timer while it runs.
    std::shared_ptr<Runnable> task = item->task;
    // Copied before the run, since a task that removes its own timer frees the item. The held task
    // also keeps its address from being reused, so the removal below cannot hit a newer timer.
    Runloop* owner = item->pOwner;
    unsigned repeat = item->repeat;
    long id = reinterpret_cast<long>(task.get());
    task->Run();
    if (repeat == 0)
        owner->RemoveTimerInLoop(id);
}

void Runloop::RemoveTimerInLoop(long id)
{
    auto it = m_timers.find(id);
    if (it == m_timers.end())
        return;
    // Keeps the item alive past the erase; when the last reference goes, the destructor closes the
    // handle.
    std::shared_ptr<TimerItem> item = it->second;
    if (uv_is_active(reinterpret_cast<uv_handle_t*>(item->pHandle)))
        uv_timer_stop(item->pHandle);
    m_timers.erase(it);
}

void Runloop::ClearTimers()
{
    // Each removal erases the entry it is given, so taking the first one again and again comes to
    // an end.
    while (!m_timers.empty())
        RemoveTimerInLoop(m_timers.begin()->first);
}

} // namespace BASE
