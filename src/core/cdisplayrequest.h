#pragma once
// Fills part of the window from the current device without waiting for it. The reads
// the fill needs go to the device's request thread as one request; when their answers
// are in, the fill runs on the window's thread and every read it makes is answered from
// them, never from the device. The reads a fill makes are learnt from the fill itself:
// a read it asks that the request did not hold is fetched in one more round, and the
// reads of the last round are what the next request of the same kind asks at once.
// Answers for a device that is no longer current, or for a request started anew, are
// dropped (each request has its generation). Make, start and destroy it on one thread.

#include "core/cthreadrelay.h"
#include "core/displayreadcache.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

class FramegateDevice;
class FramegatePresenter;
class QObject;

class CDisplayRequest
{
public:
    enum class Outcome
    {
        Shown,        // the fill ran on the device's answers
        NotAnswering, // the device did not answer: nothing was filled
        Dropped,      // no current device, or it changed before the answers came
    };
    // What a start does while a request is on its way: begin anew and drop the answers
    // of the earlier one, or (for the re-reads after device notices) run once more
    // after it, however many starts came meanwhile.
    enum class Repeat
    {
        Supersede,
        Merge,
    };
    using Fill = std::function<void()>;
    using Done = std::function<void(Outcome)>;

    // strKind names what the fill shows; requests of one kind share what they learnt.
    CDisplayRequest(std::string strKind, FramegatePresenter& presenter, Repeat repeat = Repeat::Supersede);
    ~CDisplayRequest();
    CDisplayRequest(const CDisplayRequest&) = delete;
    CDisplayRequest& operator=(const CDisplayRequest&) = delete;

    // Reads for the presenter's current device what fill reads, then runs fill and then
    // done. Started inside another fill on the same device, fill runs at once on that
    // fill's answers (its reads join that request). Without a device done comes at once.
    // strPlan names the reads within the kind (the notices a batch of re-reads stands
    // for): what is learnt is kept apart for each.
    void Start(Fill fill, Done done = {}, const std::string& strPlan = std::string());
    // Drops what is on its way: neither its fill nor its done runs.
    void Cancel();
    bool IsBusy() const { return m_bBusy; }

    // True while a fill of any request runs on the calling thread.
    static bool IsFilling();

private:
    struct Work
    {
        Fill fill;
        Done done;
        std::string strPlan;
    };
    using PlanKey = std::tuple<std::string, uint16_t, uint32_t>;

    void Begin(Work work);
    void Fetch(const DisplayReadCache::Asked& reads);
    void OnAnswers(uint64_t nGeneration, const DisplayReadCache::Asked& reads,
                   DisplayReadCache::Answers answers);
    void Finish(Outcome outcome);
    DisplayReadCache::Asked Missing(const DisplayReadCache::Asked& asked) const;
    PlanKey Key() const;
    static std::map<PlanKey, DisplayReadCache::Asked>& Plans();

    const std::string m_strKind;
    FramegatePresenter& m_presenter;
    const Repeat m_repeat;
    CThreadRelay m_relay;
    uint64_t m_nGeneration = 0;
    bool m_bBusy = false;
    int m_nRound = 0;
    std::shared_ptr<FramegateDevice> m_pDevice;
    std::string m_strPlan;
    Work m_work;
    bool m_bPending = false;
    Work m_pending;
    DisplayReadCache::Answers m_answers;
    std::set<uint8_t> m_refused; // asked once and not answered
};
