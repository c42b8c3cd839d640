#include "core/cexchangethread.h"

#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <utility>
#include <vector>

namespace
{
constexpr size_t EXCHANGE_FRAME_SIZE = 1024; // the largest frame: report id and 1023 payload bytes

// The threads inside a scope, with how many scopes each holds. A list under a lock rather
// than thread-local counters: with its only thread-local block in an executable, the
// linker the build uses (mold) could lay it out so that the loader refused to start the
// program ("cannot apply additional memory protection after relocation").
class ScopedThreads
{
public:
    void Enter()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const std::thread::id self = std::this_thread::get_id();
        for (auto& entry : m_threads)
            if (entry.first == self)
            {
                ++entry.second;
                return;
            }
        m_threads.emplace_back(self, 1);
    }
    void Leave()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const std::thread::id self = std::this_thread::get_id();
        for (size_t i = 0; i < m_threads.size(); ++i)
            if (m_threads[i].first == self && --m_threads[i].second == 0)
            {
                m_threads.erase(m_threads.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    bool Has() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const std::thread::id self = std::this_thread::get_id();
        for (const auto& entry : m_threads)
            if (entry.first == self)
                return true;
        return false;
    }

private:
    mutable std::mutex m_lock;
    std::vector<std::pair<std::thread::id, int>> m_threads;
};

ScopedThreads& PatientThreads()
{
    static ScopedThreads threads;
    return threads;
}

ScopedThreads& OwnThreads()
{
    static ScopedThreads threads;
    return threads;
}

struct WatchedWaits
{
    std::mutex lock;
    std::thread::id thread;
    std::vector<CExchangeThread::CallerWait> waits;
};

WatchedWaits& Watched()
{
    static WatchedWaits watched;
    return watched;
}

void NoteCallerWait(bool bSet, uint8_t u8Report)
{
    WatchedWaits& watched = Watched();
    std::lock_guard<std::mutex> guard(watched.lock);
    if (watched.thread != std::thread::id() && watched.thread == std::this_thread::get_id())
        watched.waits.push_back({bSet, u8Report});
}
} // namespace

void CExchangeThread::WatchThread(std::thread::id thread)
{
    WatchedWaits& watched = Watched();
    std::lock_guard<std::mutex> guard(watched.lock);
    watched.thread = thread;
    watched.waits.clear();
}

std::vector<CExchangeThread::CallerWait> CExchangeThread::TakeWatchedWaits()
{
    WatchedWaits& watched = Watched();
    std::lock_guard<std::mutex> guard(watched.lock);
    std::vector<CallerWait> waits;
    waits.swap(watched.waits);
    return waits;
}

struct CExchangeThread::Job
{
    bool bSet = false;
    bool bProbe = false;
    std::shared_ptr<IHidHandle> pHandle;
    std::array<uint8_t, EXCHANGE_FRAME_SIZE>
        abyFrame{}; // the job's own: a caller that gave up leaves nothing
    size_t nLength = 0;
    // Under the shared lock:
    bool bDone = false;
    bool bBegun = false;     // handed to the device
    bool bAbandoned = false; // its caller no longer waits: never sent when not begun
    HidError error = HidError::None;
};

struct CExchangeThread::Shared
{
    explicit Shared(std::chrono::milliseconds wait) : answerWait(wait) {}

    const std::chrono::milliseconds answerWait;
    mutable std::mutex lock;
    std::condition_variable jobWake;    // the thread: a job or the end
    std::condition_variable answerWake; // callers: an answer or the mark
    std::deque<std::shared_ptr<Job>> jobs;
    bool bStop = false;
    bool bBusy = false; // an exchange is at the device
    bool bNotAnswering = false;
    bool bProbeQueued = false;
    bool bLost = false;
    uint64_t nAnswers = 0; // exchanges the device answered without error, on any thread
    uint64_t nMarks = 0;   // times the device was marked as not answering
};

CExchangeThread::CExchangeThread(std::chrono::milliseconds answerWait)
    : m_pShared(std::make_shared<Shared>(answerWait))
{
}

CExchangeThread::~CExchangeThread()
{
    bool bBusy = false;
    {
        std::lock_guard<std::mutex> guard(m_pShared->lock);
        m_pShared->bStop = true;
        for (const std::shared_ptr<Job>& pJob : m_pShared->jobs)
            pJob->bAbandoned = true;
        m_pShared->jobs.clear();
        bBusy = m_pShared->bBusy;
    }
    m_pShared->jobWake.notify_all();
    if (!m_thread.joinable())
        return;
    // An idle thread sees the end at once; one inside an exchange may be held by the
    // device for the kernel's whole time-out, and owns all it needs to finish alone.
    if (bBusy)
        m_thread.detach();
    else
        m_thread.join();
}

void CExchangeThread::Run(std::shared_ptr<Shared> pShared)
{
    Shared& shared = *pShared;
    std::unique_lock<std::mutex> guard(shared.lock);
    for (;;)
    {
        shared.jobWake.wait(guard, [&] { return shared.bStop || !shared.jobs.empty(); });
        if (shared.bStop)
            break;
        std::shared_ptr<Job> pJob = std::move(shared.jobs.front());
        shared.jobs.pop_front();
        // A caller that gave up was told the exchange failed: it must not happen later.
        if (pJob->bAbandoned)
            continue;
        shared.bBusy = true;
        pJob->bBegun = true;
        guard.unlock();
        const HidError error = pJob->bSet
                                   ? pJob->pHandle->SetOutputReport(pJob->abyFrame.data(), pJob->nLength)
                                   : pJob->pHandle->GetInputReport(pJob->abyFrame.data(), pJob->nLength);
        guard.lock();
        shared.bBusy = false;
        pJob->pHandle.reset();
        pJob->error = error;
        pJob->bDone = true;
        if (error == HidError::DeviceLost)
            shared.bLost = true;
        if (error == HidError::None)
            ++shared.nAnswers;
        if (pJob->bProbe)
        {
            shared.bProbeQueued = false;
            if (error == HidError::None)
                shared.bNotAnswering = false;
        }
        // The callers are woken with the lock free: woken under it, each would only
        // wake to wait for it again.
        guard.unlock();
        shared.answerWake.notify_all();
        guard.lock();
    }
}

CExchangeThread::Result CExchangeThread::Exchange(const std::shared_ptr<Job>& pJob)
{
    Shared& shared = *m_pShared;
    NoteCallerWait(pJob->bSet, pJob->abyFrame[0]);
    std::unique_lock<std::mutex> guard(shared.lock);
    if (shared.bNotAnswering)
        return {Outcome::NotAnswering, HidError::GeneralFailure};
    if (!m_thread.joinable())
        m_thread = std::thread(&CExchangeThread::Run, m_pShared);
    shared.jobs.push_back(pJob);
    // As the thread wakes its callers (see Run); the answer is then looked for under the lock.
    guard.unlock();
    shared.jobWake.notify_one();
    guard.lock();
    const auto deadline = std::chrono::steady_clock::now() + shared.answerWait;
    shared.answerWake.wait_until(guard, deadline, [&] { return pJob->bDone || shared.bNotAnswering; });
    if (pJob->bDone)
        return {Outcome::Answered, pJob->error};
    pJob->bAbandoned = true;
    const bool bSent = pJob->bBegun;
    if (shared.bNotAnswering)
        return {Outcome::NotAnswering, HidError::GeneralFailure, bSent};
    // The first caller to miss its answer marks the device and frees every other one.
    shared.bNotAnswering = true;
    ++shared.nMarks;
    shared.answerWake.notify_all();
    return {Outcome::Missed, HidError::GeneralFailure, bSent};
}

CExchangeThread::Result CExchangeThread::ExchangeOnThisThread(const std::shared_ptr<IHidHandle>& pHandle,
                                                              uint8_t* pInFrame, const uint8_t* pOutFrame,
                                                              size_t nLength)
{
    Shared& shared = *m_pShared;
    uint64_t nAnswersBefore = 0;
    {
        std::lock_guard<std::mutex> guard(shared.lock);
        if (shared.bNotAnswering)
            return {Outcome::NotAnswering, HidError::GeneralFailure};
        nAnswersBefore = shared.nAnswers;
    }
    const auto start = std::chrono::steady_clock::now();
    const HidError error =
        pOutFrame ? pHandle->SetOutputReport(pOutFrame, nLength) : pHandle->GetInputReport(pInFrame, nLength);
    const bool bLate = std::chrono::steady_clock::now() - start > shared.answerWait;
    std::lock_guard<std::mutex> guard(shared.lock);
    if (error == HidError::DeviceLost)
        shared.bLost = true;
    if (error == HidError::None)
        ++shared.nAnswers;
    // A failure that took the kernel's time-out says the device stopped answering, unless
    // it answered another exchange since this one began: then the failure is older than
    // that answer (a probe may have cleared the mark meanwhile) and marks nothing.
    if (error == HidError::None || !bLate || shared.nAnswers != nAnswersBefore)
        return {Outcome::Answered, error};
    // Callers waiting on the exchange thread meanwhile give up with this one.
    if (shared.bNotAnswering)
        return {Outcome::NotAnswering, error, true};
    shared.bNotAnswering = true;
    ++shared.nMarks;
    shared.answerWake.notify_all();
    return {Outcome::Missed, error, true};
}

CExchangeThread::Result CExchangeThread::GetInputReport(const std::shared_ptr<IHidHandle>& pHandle,
                                                        uint8_t* pFrame, size_t nLength)
{
    if (!pHandle || !pFrame || nLength == 0 || nLength > EXCHANGE_FRAME_SIZE)
        return {Outcome::Answered, HidError::Other};
    if (IsPatientThread())
        return {Outcome::Answered, pHandle->GetInputReport(pFrame, nLength)};
    if (IsOwnThread())
        return ExchangeOnThisThread(pHandle, pFrame, nullptr, nLength);
    auto pJob = std::make_shared<Job>();
    pJob->pHandle = pHandle;
    pJob->nLength = nLength;
    std::memcpy(pJob->abyFrame.data(), pFrame, nLength);
    const Result result = Exchange(pJob);
    if (result.outcome == Outcome::Answered && result.error == HidError::None)
    {
        // Done under the lock by the thread, so read here without a race.
        std::lock_guard<std::mutex> guard(m_pShared->lock);
        std::memcpy(pFrame, pJob->abyFrame.data(), nLength);
    }
    return result;
}

CExchangeThread::Result CExchangeThread::SetOutputReport(const std::shared_ptr<IHidHandle>& pHandle,
                                                         const uint8_t* pFrame, size_t nLength)
{
    if (!pHandle || !pFrame || nLength == 0 || nLength > EXCHANGE_FRAME_SIZE)
        return {Outcome::Answered, HidError::Other};
    if (IsPatientThread())
        return {Outcome::Answered, pHandle->SetOutputReport(pFrame, nLength)};
    if (IsOwnThread())
        return ExchangeOnThisThread(pHandle, nullptr, pFrame, nLength);
    auto pJob = std::make_shared<Job>();
    pJob->bSet = true;
    pJob->pHandle = pHandle;
    pJob->nLength = nLength;
    std::memcpy(pJob->abyFrame.data(), pFrame, nLength);
    return Exchange(pJob);
}

bool CExchangeThread::IsNotAnswering() const
{
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    return m_pShared->bNotAnswering;
}

uint64_t CExchangeThread::MarkCount() const
{
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    return m_pShared->nMarks;
}

bool CExchangeThread::SawDeviceLost() const
{
    std::lock_guard<std::mutex> guard(m_pShared->lock);
    return m_pShared->bLost;
}

void CExchangeThread::RequestProbe(const std::shared_ptr<IHidHandle>& pHandle, uint8_t u8Flag, size_t nLength)
{
    if (!pHandle || nLength == 0 || nLength > EXCHANGE_FRAME_SIZE)
        return;
    Shared& shared = *m_pShared;
    std::lock_guard<std::mutex> guard(shared.lock);
    if (!shared.bNotAnswering || shared.bProbeQueued || shared.bStop)
        return;
    auto pJob = std::make_shared<Job>();
    pJob->bProbe = true;
    pJob->pHandle = pHandle;
    pJob->nLength = nLength;
    pJob->abyFrame[0] = u8Flag;
    shared.bProbeQueued = true;
    if (!m_thread.joinable())
        m_thread = std::thread(&CExchangeThread::Run, m_pShared);
    shared.jobs.push_back(std::move(pJob));
    shared.jobWake.notify_one();
}

CExchangeThread::PatientScope::PatientScope()
{
    PatientThreads().Enter();
}

CExchangeThread::PatientScope::~PatientScope()
{
    PatientThreads().Leave();
}

bool CExchangeThread::IsPatientThread()
{
    return PatientThreads().Has();
}

CExchangeThread::OwnThreadScope::OwnThreadScope()
{
    OwnThreads().Enter();
}

CExchangeThread::OwnThreadScope::~OwnThreadScope()
{
    OwnThreads().Leave();
}

bool CExchangeThread::IsOwnThread()
{
    return OwnThreads().Has();
}
