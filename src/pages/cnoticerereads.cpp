#include "pages/cnoticerereads.h"

#include "core/framegatepresenter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

CNoticeRereads::CNoticeRereads() : m_request("notice re-reads", g_presenter, CDisplayRequest::Repeat::Merge)
{
}

CNoticeRereads& CNoticeRereads::Instance()
{
    static CNoticeRereads rereads;
    return rereads;
}

void CNoticeRereads::Post(QObject* pPage, std::type_index handler, quint64 ullStatusBits, Work work)
{
    // Queued to the page, so a page destroyed meanwhile drops it with its other events.
    QMetaObject::invokeMethod(
        pPage,
        [pPage, handler, ullStatusBits, work = std::move(work)]() mutable
        { Instance().Add(pPage, handler, ullStatusBits, std::move(work)); },
        Qt::QueuedConnection);
}

void CNoticeRereads::PostHere(QObject* pPage, std::type_index handler, Work work)
{
    Instance().Add(pPage, handler, 0, std::move(work));
}

bool CNoticeRereads::IsIdle() const
{
    return m_queued.empty() && !m_bFlushQueued && !m_request.IsBusy();
}

void CNoticeRereads::Add(QObject* pPage, std::type_index handler, quint64 ullStatusBits, Work work)
{
    for (Entry& entry : m_queued)
        if (entry.pPage == pPage && entry.handler == handler)
        {
            entry.ullStatusBits |= ullStatusBits;
            entry.work = std::move(work);
            return;
        }
    m_queued.push_back({pPage, handler, ullStatusBits, std::move(work)});
    if (m_bFlushQueued)
        return;
    // The other pages' calls of the same notice are already queued behind this one.
    m_bFlushQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] { Instance().Flush(); });
}

void CNoticeRereads::Flush()
{
    m_bFlushQueued = false;
    // The request on its way takes the queue with it when it is done.
    if (m_queued.empty() || m_request.IsBusy())
        return;
    auto pEntries = std::make_shared<std::vector<Entry>>();
    pEntries->swap(m_queued);
    // Which handlers run, with which bits, decides what they read.
    std::string strPlan;
    for (const Entry& entry : *pEntries)
        strPlan += std::string(" ") + entry.handler.name() + ":" + std::to_string(entry.ullStatusBits);
    m_request.Start(
        [pEntries]
        {
            for (Entry& entry : *pEntries)
                if (entry.pPage)
                    entry.work(entry.ullStatusBits);
        },
        [](CDisplayRequest::Outcome) { Instance().Flush(); }, strPlan);
}
