#pragma once
// The request thread of one device: the work a window posts (a page's reads, one after
// the other through the device's exchange thread) runs here in the order it came, so
// that no window thread ever waits for the device. A job keeps what it needs itself;
// one still running when the owner goes finishes alone.

#include <functional>
#include <memory>
#include <thread>

class CRequestThread
{
public:
    CRequestThread();
    // A job still running is left to end on its own; jobs not begun are dropped.
    ~CRequestThread();
    CRequestThread(const CRequestThread&) = delete;
    CRequestThread& operator=(const CRequestThread&) = delete;

    // Queues job behind those posted before; the thread starts with the first job.
    void Post(std::function<void()> job);

private:
    struct Shared;
    static void Run(std::shared_ptr<Shared> pShared);

    const std::shared_ptr<Shared> m_pShared;
    std::thread m_thread; // started by the first Post, under the shared lock
};
