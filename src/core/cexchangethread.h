#pragma once
// Runs the report exchanges of one device on a thread of its own, so that a caller
// waits for an answer no longer than the answer wait. A device that misses it counts
// as not answering: every caller still waiting gives up with the first, and until a
// probe finds it answering again every exchange fails at once without touching it.

#include "platform/ihidhandle.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CExchangeThread
{
public:
    // How an exchange ended.
    enum class Outcome
    {
        Answered,     // the device answered; the error is its answer
        Missed,       // no answer within the wait: this exchange marked the device
        NotAnswering, // the device was marked already (or was marked meanwhile)
    };
    struct Result
    {
        Outcome outcome = Outcome::Answered;
        HidError error = HidError::None;
        // Without an answer: the frame had gone to the device, so what it did with a
        // write is unknown (a write not yet begun when its caller gave up is never sent).
        bool bSent = false;
    };

    // How long a caller waits for an answer unless told otherwise: what the window may
    // wait for a device at most.
    static constexpr std::chrono::milliseconds kAnswerWait{1000};

    explicit CExchangeThread(std::chrono::milliseconds answerWait = kAnswerWait);
    // An exchange still running at the device is left to end on its own: the thread
    // owns what it works on and ends after it, so nobody waits for a stuck device here.
    ~CExchangeThread();
    CExchangeThread(const CExchangeThread&) = delete;
    CExchangeThread& operator=(const CExchangeThread&) = delete;

    // One input report into frame (frame[0] = report id, length bytes); frame is
    // untouched unless the device answered without error.
    Result GetInputReport(const std::shared_ptr<IHidHandle>& pHandle, uint8_t* pFrame, size_t nLength);
    Result SetOutputReport(const std::shared_ptr<IHidHandle>& pHandle, const uint8_t* pFrame, size_t nLength);

    // Which exchanges one watched thread waited for, in order: how a test shows that
    // the window's thread never waits for a read. Nothing is kept while no thread is
    // watched (the default id).
    struct CallerWait
    {
        bool bSet = false;
        uint8_t u8Report = 0;
    };
    static void WatchThread(std::thread::id thread);
    static std::vector<CallerWait> TakeWatchedWaits();

    bool IsNotAnswering() const;
    // How many times the device was marked as not answering: a mark that came and went
    // between two looks still counts.
    uint64_t MarkCount() const;
    // True once an exchange, also one whose caller gave up, found the device gone.
    bool SawDeviceLost() const;
    // Asks a device marked as not answering whether it answers again: one read of
    // report u8Flag (nLength bytes with the id) queued behind what it still works on,
    // never more than one at a time. A good answer clears the mark. Nothing to do for
    // a device that answers.
    void RequestProbe(const std::shared_ptr<IHidHandle>& pHandle, uint8_t u8Flag, size_t nLength);

    // While one lives, the calling thread's exchanges run on that thread itself and wait
    // as long as the device and the kernel take, and they neither mark the device nor
    // are refused by a mark: the flash write thread keeps its own patience.
    class PatientScope
    {
    public:
        PatientScope();
        ~PatientScope();
        PatientScope(const PatientScope&) = delete;
        PatientScope& operator=(const PatientScope&) = delete;
    };
    static bool IsPatientThread();

    // While one lives, the calling thread's exchanges run on that thread itself, but the
    // mark holds for them: they fail at once while the device does not answer, and one
    // that fails after more than the answer wait marks it. For a background thread that
    // holds no lock a window waits for (the notification thread): it saves the two
    // thread hops of every poll of a resident program.
    class OwnThreadScope
    {
    public:
        OwnThreadScope();
        ~OwnThreadScope();
        OwnThreadScope(const OwnThreadScope&) = delete;
        OwnThreadScope& operator=(const OwnThreadScope&) = delete;
    };
    static bool IsOwnThread();

private:
    struct Job;
    struct Shared;
    static void Run(std::shared_ptr<Shared> pShared);
    Result Exchange(const std::shared_ptr<Job>& pJob);
    Result ExchangeOnThisThread(const std::shared_ptr<IHidHandle>& pHandle, uint8_t* pInFrame,
                                const uint8_t* pOutFrame, size_t nLength);

    const std::shared_ptr<Shared> m_pShared;
    std::thread m_thread; // started by the first exchange, under the shared lock
};
