#pragma once
// Watches udev for hidraw nodes coming and going, on a thread of its own that
// sleeps until udev has something to say, so that the list of HID interfaces
// needs to be walked again only after a change.

#include <atomic>
#include <functional>
#include <thread>

struct udev;
struct udev_monitor;

class HidrawMonitor
{
public:
    // onChange runs on the monitor's thread for each udev event of a hidraw
    // node, after the event was counted.
    explicit HidrawMonitor(std::function<void()> onChange);
    ~HidrawMonitor();
    HidrawMonitor(const HidrawMonitor&) = delete;
    HidrawMonitor& operator=(const HidrawMonitor&) = delete;

    // False when udev offers no monitor here (no netlink socket): nobody will
    // hear of changes, so a list must be walked every time.
    bool IsWatching() const { return m_pMonitor != nullptr; }
    // Events taken so far. The count rises before the thread takes an event off
    // the socket, so an event udev has sent is always either counted or
    // waiting: a caller that finds the count unchanged and nothing waiting has
    // heard of every change.
    uint64_t EventCount() const { return m_nEvents.load(); }
    // An event is on the socket, not yet taken by the thread.
    bool EventWaiting() const;

private:
    void Run();

    std::function<void()> m_onChange;
    udev* m_pUdev = nullptr;
    udev_monitor* m_pMonitor = nullptr;
    int m_nMonitorFd = -1;
    int m_nStopFd = -1;
    std::atomic<uint64_t> m_nEvents{0};
    std::thread m_thread;
};
