#include "core/cdisplayrequest.h"

#include "core/cktautolock.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "core/log/applogger.h"

#include <QMetaObject>
#include <QObject>

#include <mutex>

namespace
{
// A fill that needs reads depending on what earlier reads answered asks them round by
// round; a fill whose reads never settle stops after this many.
constexpr int kMaxRounds = 8;

int g_nFilling = 0; // fills running on the window's thread (the only thread that fills)
} // namespace

CDisplayRequest::CDisplayRequest(std::string strKind, FramegatePresenter& presenter, Repeat repeat)
    : m_strKind(std::move(strKind)), m_presenter(presenter), m_repeat(repeat)
{
}

// Its queued answers go with its relay.
CDisplayRequest::~CDisplayRequest() = default;

bool CDisplayRequest::IsFilling()
{
    return g_nFilling > 0;
}

std::map<CDisplayRequest::PlanKey, DisplayReadCache::Asked>& CDisplayRequest::Plans()
{
    static std::map<PlanKey, DisplayReadCache::Asked> plans;
    return plans;
}

CDisplayRequest::PlanKey CDisplayRequest::Key() const
{
    return PlanKey(m_strKind + m_work.strPlan, m_pDevice ? m_pDevice->GetProductId() : 0,
                   m_pDevice ? m_pDevice->GetFirmwareVersion() : 0);
}

void CDisplayRequest::Start(Fill fill, Done done, const std::string& strPlan)
{
    std::shared_ptr<FramegateDevice> pDevice = m_presenter.GetCurrentDevice();
    if (IsFilling() && pDevice && pDevice->IsServingReads())
    {
        if (fill)
            fill();
        if (done)
            done(Outcome::Shown);
        return;
    }
    if (m_bBusy && m_repeat == Repeat::Merge)
    {
        m_pending = {std::move(fill), std::move(done), strPlan};
        m_bPending = true;
        return;
    }
    Begin({std::move(fill), std::move(done), strPlan});
}

void CDisplayRequest::Cancel()
{
    ++m_nGeneration;
    m_bBusy = false;
    m_bPending = false;
    m_work = Work();
    m_pending = Work();
    m_pDevice.reset();
    m_answers.clear();
}

void CDisplayRequest::Begin(Work work)
{
    ++m_nGeneration;
    m_work = std::move(work);
    m_pDevice = m_presenter.GetCurrentDevice();
    m_answers.clear();
    m_refused.clear();
    m_nRound = 0;
    if (!m_pDevice)
    {
        m_bBusy = true;
        Finish(Outcome::Dropped);
        return;
    }
    m_bBusy = true;
    const auto it = Plans().find(Key());
    Fetch(it != Plans().end() ? it->second : DisplayReadCache::Asked());
}

void CDisplayRequest::Fetch(const DisplayReadCache::Asked& reads)
{
    const uint64_t nGeneration = m_nGeneration;
    std::shared_ptr<FramegateDevice> pDevice = m_pDevice;
    pDevice->PostRequest(
        [this, nGeneration, pDevice, relay = m_relay.GetHandle(), reads]
        {
            DisplayReadCache::Answers answers = pDevice->ReadEach(reads);
            // `this` lives as long as its relay does.
            relay.Post([this, nGeneration, reads, answers = std::move(answers)]() mutable
                       { OnAnswers(nGeneration, reads, std::move(answers)); });
        });
}

DisplayReadCache::Asked CDisplayRequest::Missing(const DisplayReadCache::Asked& asked) const
{
    DisplayReadCache::Asked missing;
    for (const auto& read : asked)
    {
        if (m_refused.count(read.first))
            continue;
        const auto it = m_answers.find(read.first);
        if (it == m_answers.end() || it->second.size() < read.second)
            missing.insert(read);
    }
    return missing;
}

void CDisplayRequest::OnAnswers(uint64_t nGeneration, const DisplayReadCache::Asked& reads,
                                DisplayReadCache::Answers answers)
{
    if (nGeneration != m_nGeneration || !m_bBusy)
        return;
    if (m_presenter.GetCurrentDevice() != m_pDevice)
    {
        Finish(Outcome::Dropped);
        return;
    }
    if (m_pDevice->IsNotAnswering() || m_pDevice->IsLost())
    {
        // What the page shows stays as it was: a read that got no answer is no value.
        Finish(Outcome::NotAnswering);
        return;
    }
    for (const auto& read : reads)
    {
        auto it = answers.find(read.first);
        if (it == answers.end())
            m_refused.insert(read.first);
        else
            m_answers[read.first] = std::move(it->second);
    }
    DisplayReadCache::Asked asked;
    {
        CKTAutoLock lock(m_presenter.GetLock());
        // What the device said before stands in for what this round has not read yet:
        // a fill that needs more rounds shows the last values meanwhile, never a
        // failure the device did not give. A report it refused now has none.
        DisplayReadCache::Answers stale = m_pDevice->LastAnswers();
        for (uint8_t u8Refused : m_refused)
            stale.erase(u8Refused);
        if (!m_pDevice->BeginServedReads(m_answers, std::move(stale)))
        {
            APP_LOG(LogLevel_Error, "CDisplayRequest::OnAnswers",
                    "the answers of " << QString::fromStdString(m_strKind) << " could not be shown");
            Finish(Outcome::Dropped);
            return;
        }
        ++g_nFilling;
        if (m_work.fill)
            m_work.fill();
        --g_nFilling;
        asked = m_pDevice->EndServedReads();
    }
    if (nGeneration != m_nGeneration)
        return; // the fill started this request anew
    const DisplayReadCache::Asked missing = Missing(asked);
    if (!missing.empty() && ++m_nRound < kMaxRounds)
    {
        Fetch(missing);
        return;
    }
    // Next time the reads of this fill are asked at once; a read only a failure led to
    // is asked no more.
    Plans()[Key()] = asked;
    Finish(Outcome::Shown);
}

void CDisplayRequest::Finish(Outcome outcome)
{
    m_bBusy = false;
    Done done = std::move(m_work.done);
    m_work = Work();
    m_pDevice.reset();
    m_answers.clear();
    m_refused.clear();
    if (done)
        done(outcome);
    if (m_bPending && !m_bBusy)
    {
        m_bPending = false;
        Begin(std::move(m_pending));
    }
}
