#include "core/cdevicewriter.h"

#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"

#include <mutex>

// One write on its way. The request thread begins it once; until then a later write of
// the same field may take its place.
struct CDeviceWriter::Slot
{
    std::mutex lock;
    bool bBegun = false; // under lock
    std::string strField;
    std::weak_ptr<FramegateDevice> pDevice;
    Job job;   // under lock until begun
    Done done; // under lock until begun, then the writer's thread's alone
};

namespace
{
int g_nPendingAll = 0; // of the writers of the window's thread, the only one that writes
} // namespace

CDeviceWriter::CDeviceWriter(FramegatePresenter& presenter) : m_presenter(presenter) {}

// The outcomes on their way reach nobody now.
CDeviceWriter::~CDeviceWriter()
{
    g_nPendingAll -= m_nPending;
}

int CDeviceWriter::PendingAll()
{
    return g_nPendingAll;
}

void CDeviceWriter::Write(const std::string& strField, Job job, Done done)
{
    WriteTo(m_presenter.GetCurrentDevice(), strField, std::move(job), std::move(done));
}

void CDeviceWriter::WriteTo(const std::shared_ptr<FramegateDevice>& pDevice, const std::string& strField,
                            Job job, Done done)
{
    if (!pDevice)
    {
        if (done)
            done(Outcome::Dropped);
        return;
    }
    if (m_pLast && !strField.empty())
    {
        std::lock_guard<std::mutex> guard(m_pLast->lock);
        if (!m_pLast->bBegun && m_pLast->strField == strField && m_pLast->pDevice.lock() == pDevice)
        {
            // The waiting write has not begun: it sends this value instead.
            m_pLast->job = std::move(job);
            m_pLast->done = std::move(done);
            return;
        }
    }
    auto pSlot = std::make_shared<Slot>();
    pSlot->strField = strField;
    pSlot->pDevice = pDevice;
    pSlot->job = std::move(job);
    pSlot->done = std::move(done);
    m_pLast = pSlot;
    ++m_nPending;
    ++g_nPendingAll;
    pDevice->PostRequest(
        [this, pDevice, pSlot, relay = m_relay.GetHandle()]
        {
            Job work;
            {
                std::lock_guard<std::mutex> guard(pSlot->lock);
                pSlot->bBegun = true;
                work = std::move(pSlot->job);
            }
            pDevice->BeginWriteRecord();
            const bool bWritten = work && work(*pDevice);
            const Outcome outcome = pDevice->WriteUnconfirmed() ? Outcome::Unconfirmed
                                    : bWritten                  ? Outcome::Done
                                                                : Outcome::Failed;
            work = nullptr; // what it held goes on this thread, before the outcome is told
            // `this` lives as long as its relay does.
            relay.Post(
                [this, pSlot, outcome]
                {
                    --m_nPending;
                    --g_nPendingAll;
                    if (m_pLast == pSlot)
                        m_pLast.reset();
                    Done done = std::move(pSlot->done);
                    if (done)
                        done(outcome);
                });
        });
}

void CDeviceWriter::AfterQueued(const std::shared_ptr<FramegateDevice>& pDevice, std::function<void()> then)
{
    if (!pDevice)
    {
        if (then)
            then();
        return;
    }
    pDevice->PostRequest([relay = m_relay.GetHandle(), then = std::move(then)]() mutable
                         { relay.Post(std::move(then)); });
}
