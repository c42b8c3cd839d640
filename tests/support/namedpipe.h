#pragma once
// A named pipe (mkfifo) for tests that pick one as a file. Nobody writes to it, so a
// program that opens it for reading waits there; after releaseAfter the pipe's own
// thread opens its write end once and closes it, so such a program comes back (with an
// empty file) rather than hanging the test, and WasOpened tells that it happened.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class NamedPipe
{
public:
    explicit NamedPipe(const QString& strPath,
                       std::chrono::milliseconds releaseAfter = std::chrono::milliseconds(3000))
        : m_strPath(strPath), m_releaseAfter(releaseAfter)
    {
        m_bMade = ::mkfifo(QFile::encodeName(strPath).constData(), 0600) == 0;
        if (m_bMade)
            m_thread = std::thread([this] { Run(); });
    }
    ~NamedPipe()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_bStop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        ::unlink(QFile::encodeName(m_strPath).constData());
    }
    NamedPipe(const NamedPipe&) = delete;
    NamedPipe& operator=(const NamedPipe&) = delete;

    bool IsMade() const { return m_bMade; }
    QString Path() const { return m_strPath; }
    // Someone had the pipe open for reading (and was let go).
    bool WasOpened() const { return m_bOpened.load(); }
    // The path still names a pipe (nothing replaced it).
    bool IsStillPipe() const
    {
        struct stat info = {};
        return ::lstat(QFile::encodeName(m_strPath).constData(), &info) == 0 && S_ISFIFO(info.st_mode);
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> guard(m_lock);
        if (m_wake.wait_for(guard, m_releaseAfter, [this] { return m_bStop; }))
            return;
        // Opening the write end without waiting succeeds only while a reader has it open.
        while (!m_bStop)
        {
            const int fd =
                ::open(QFile::encodeName(m_strPath).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
            {
                m_bOpened.store(true);
                ::close(fd);
            }
            m_wake.wait_for(guard, std::chrono::milliseconds(20), [this] { return m_bStop; });
        }
    }

    const QString m_strPath;
    const std::chrono::milliseconds m_releaseAfter;
    bool m_bMade = false;
    std::atomic<bool> m_bOpened{false};
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_bStop = false; // under m_lock
    std::thread m_thread;
};
