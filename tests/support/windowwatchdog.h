#pragma once
// How long the window keeps a user waiting: a thread of its own posts a call to the GUI
// thread every 50 ms and records how long each call waited before the GUI thread ran it.
// A call still waiting counts with its age so far, so a GUI thread that never comes back
// shows as a long wait rather than as none. Make it on the GUI thread, with the
// application object alive.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class WindowWatchdog
{
public:
    using Clock = std::chrono::steady_clock;

    explicit WindowWatchdog(std::chrono::milliseconds interval = std::chrono::milliseconds(50))
        : m_interval(interval), m_pReceiver(std::make_unique<QObject>())
    {
        Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
        m_thread = std::thread([this] { Run(); });
    }
    ~WindowWatchdog() { Stop(); }
    WindowWatchdog(const WindowWatchdog&) = delete;
    WindowWatchdog& operator=(const WindowWatchdog&) = delete;

    // Ends the posting thread; what was measured stays readable.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bStop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // The longest wait seen since the start or the last Reset, a call still waiting
    // included.
    std::chrono::milliseconds LongestWait() const
    {
        int64_t nLongest = m_nLongestNs.load();
        const int64_t nPosted = m_nPendingSinceNs.load();
        if (nPosted != 0)
            nLongest = std::max(nLongest, Now() - nPosted);
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::nanoseconds(nLongest));
    }
    // Calls the GUI thread has run.
    uint64_t Answered() const { return m_nAnswered.load(); }
    // Starts a new measurement (GUI thread): what was seen before no longer counts.
    void Reset()
    {
        m_nLongestNs.store(0);
        m_nAnswered.store(0);
    }

private:
    static int64_t Now()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
    }

    void Run()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        while (!m_bStop)
        {
            // One call at a time: while it waits, its age is the wait.
            if (m_nPendingSinceNs.load() == 0)
            {
                const int64_t nPosted = Now();
                m_nPendingSinceNs.store(nPosted);
                QMetaObject::invokeMethod(
                    m_pReceiver.get(),
                    [this, nPosted]
                    {
                        const int64_t nWait = Now() - nPosted;
                        int64_t nLongest = m_nLongestNs.load();
                        while (nWait > nLongest && !m_nLongestNs.compare_exchange_weak(nLongest, nWait))
                        {
                        }
                        m_nAnswered.fetch_add(1);
                        m_nPendingSinceNs.store(0);
                    },
                    Qt::QueuedConnection);
            }
            m_wake.wait_for(guard, m_interval, [this] { return m_bStop; });
        }
    }

    const std::chrono::milliseconds m_interval;
    // Lives on the GUI thread; calls still queued for it are dropped with it.
    std::unique_ptr<QObject> m_pReceiver;
    std::atomic<int64_t> m_nLongestNs{0};
    std::atomic<int64_t> m_nPendingSinceNs{0};
    std::atomic<uint64_t> m_nAnswered{0};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bStop = false; // under m_lock
    std::thread m_thread;
};
