#pragma once
// Hands work from any thread back to the thread that made the relay, queued to its
// event loop. The relay goes with its owner: work handed over after that, or still on
// its way then, reaches nobody. Handles are cheap to copy into a job on another thread.

#include <functional>
#include <memory>

class QObject;

class CThreadRelay
{
    struct Shared;

public:
    class Handle
    {
    public:
        // Queues work to the relay's thread; false (and work is dropped) once the
        // relay is gone.
        bool Post(std::function<void()> work) const;

    private:
        friend class CThreadRelay;
        explicit Handle(std::shared_ptr<Shared> pShared) : m_pShared(std::move(pShared)) {}
        std::shared_ptr<Shared> m_pShared;
    };

    // On the thread that is to run the work.
    CThreadRelay();
    ~CThreadRelay();
    CThreadRelay(const CThreadRelay&) = delete;
    CThreadRelay& operator=(const CThreadRelay&) = delete;

    Handle GetHandle() const { return Handle(m_pShared); }

private:
    std::shared_ptr<Shared> m_pShared;
};
