// The update library's single network thread: a libuv loop that runs tasks posted from any
// thread in posting order, runs named timers, and stops and joins on request.
#pragma once

#include "ktupdate/runnable.h"

#include <uv.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace BASE
{

class Runloop
{
public:
    Runloop();
    ~Runloop();
    Runloop(const Runloop&) = delete;
    Runloop& operator=(const Runloop&) = delete;

    // 0 when the thread started, -1 when already running, else libuv's error.
    int Start(const std::string& name);
    void Stop();
    // As Stop, but waits at most limit for the thread to end: false when it is still busy (a
    // task that does not come back); the loop must then never be destroyed.
    bool StopWithin(std::chrono::milliseconds limit);
    bool IsRunning();
    bool IsLoopThread() const;

    // Takes ownership of the task. On the loop thread the task runs at once. Elsewhere it is
    // queued; with bWait the caller waits until it has run. A loop that is not running refuses
    // the task (it is deleted unrun) and false is returned, so no caller ever waits for ever.
    bool PostTask(Runnable* pTask, bool bWait);
    // As a waiting post, but the caller waits at most limit: true when the task has run by
    // then; false when the loop refused it or is still busy (it then runs later, unwaited).
    bool PostTaskWaitAtMost(Runnable* pTask, std::chrono::milliseconds limit);

    // Adds a timer from any thread; returns its id, 0 when it was not added.
    template <class T>
    long AddTimer(T* pObject, void (T::*member)(), const std::string& name, unsigned timeout, unsigned repeat)
    {
        Runnable* pTask = new Functor<T>(pObject, member);
        long id = 0;
        FunctionTask* pAdd =
            new FunctionTask([=, &id]() { AddTimerInLoop(pTask, name, timeout, repeat, &id); });
        if (!PostTask(pAdd, true))
        {
            delete pTask;
            return 0;
        }
        return id;
    }

    // Loop thread only.
    void AddTimerInLoop(Runnable* pTask, std::string name, unsigned timeout, unsigned repeat, long* pId);
    void RemoveTimerInLoop(long id);
    void ClearTimers();
    bool HasTimer(long id) const { return m_timers.count(id) != 0; }
    size_t TimerCount() const { return m_timers.size(); }
    uv_loop_t* Loop() { return &m_loop; }

private:
    struct TimerItem
    {
        uv_timer_t* pHandle = nullptr;
        std::string name;
        unsigned timeout = 0;
        unsigned repeat = 0;
        std::shared_ptr<Runnable> task;
        Runloop* pOwner = nullptr;
        ~TimerItem();
    };
    struct Waiter
    {
        std::mutex mutex;
        std::condition_variable cond;
        bool bDone = false;
    };
    struct Entry
    {
        std::shared_ptr<Runnable> task;
        std::shared_ptr<Waiter> pWaiter; // shared: a caller that stops waiting may be gone
    };

    static void ThreadMain(void* arg);
    static void OnAsync(uv_async_t* handle);
    static void OnTimer(uv_timer_t* handle);
    void Drain();
    // Queues the task; false when the loop is not running (the task is dropped unrun).
    bool Enqueue(std::shared_ptr<Runnable> task, std::shared_ptr<Waiter> pWaiter);
    void StopInLoop();
    void Join();

    uv_loop_t m_loop;
    bool m_bRunning = false;
    uv_async_t m_async;
    uv_thread_t m_thread;
    bool m_bHasThread = false;
    bool m_bStopped = false;
    bool m_bThreadEnded = false; // under m_lock
    std::condition_variable m_ended;
    std::string m_name;
    std::deque<Entry> m_queue;
    std::mutex m_lock;
    std::map<long, std::shared_ptr<TimerItem>> m_timers;
};

} // namespace BASE
