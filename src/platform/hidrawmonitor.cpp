#include "platform/hidrawmonitor.h"

#include <cerrno>
#include <cstdint>

#include <libudev.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

HidrawMonitor::HidrawMonitor(std::function<void()> onChange) : m_onChange(std::move(onChange))
{
    m_pUdev = udev_new();
    if (!m_pUdev)
        return;
    // Events from udev itself (not the kernel's): they come once the rules ran,
    // so a new node already has the permissions the desktop user needs.
    udev_monitor* pMonitor = udev_monitor_new_from_netlink(m_pUdev, "udev");
    if (!pMonitor)
        return;
    if (udev_monitor_filter_add_match_subsystem_devtype(pMonitor, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(pMonitor) < 0)
    {
        udev_monitor_unref(pMonitor);
        return;
    }
    m_nStopFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_nStopFd < 0)
    {
        udev_monitor_unref(pMonitor);
        return;
    }
    m_pMonitor = pMonitor;
    m_nMonitorFd = udev_monitor_get_fd(m_pMonitor);
    m_thread = std::thread(&HidrawMonitor::Run, this);
}

HidrawMonitor::~HidrawMonitor()
{
    if (m_thread.joinable())
    {
        const uint64_t u64One = 1;
        ssize_t nWritten;
        do
            nWritten = ::write(m_nStopFd, &u64One, sizeof(u64One));
        while (nWritten < 0 && errno == EINTR);
        m_thread.join();
    }
    if (m_nStopFd >= 0)
        ::close(m_nStopFd);
    if (m_pMonitor)
        udev_monitor_unref(m_pMonitor);
    if (m_pUdev)
        udev_unref(m_pUdev);
}

bool HidrawMonitor::EventWaiting() const
{
    if (!m_pMonitor)
        return false;
    pollfd fd{m_nMonitorFd, POLLIN, 0};
    return ::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN);
}

void HidrawMonitor::Run()
{
    for (;;)
    {
        pollfd fds[2] = {{m_nMonitorFd, POLLIN, 0}, {m_nStopFd, POLLIN, 0}};
        const int nReady = ::poll(fds, 2, -1);
        if (nReady < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
        {
            if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL))
                return; // the socket is broken; the owner's safety walk still runs
            continue;
        }
        // Counted before it is read: see EventCount.
        m_nEvents.fetch_add(1);
        if (udev_device* pDevice = udev_monitor_receive_device(m_pMonitor))
            udev_device_unref(pDevice);
        if (m_onChange)
            m_onChange();
    }
}
