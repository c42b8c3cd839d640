#include "shell/chandoffrun.h"

#include <QMetaObject>

#include <mutex>
#include <thread>

// What the thread and the object share: the object while it lives.
struct CHandOffRun::Link
{
    std::mutex lock;
    CHandOffRun* pOwner = nullptr;
};

CHandOffRun::CHandOffRun(QObject* pParent) : QObject(pParent), m_pLink(std::make_shared<Link>())
{
    m_pLink->pOwner = this;
}

CHandOffRun::~CHandOffRun()
{
    std::lock_guard<std::mutex> guard(m_pLink->lock);
    m_pLink->pOwner = nullptr;
}

bool CHandOffRun::Start(const QString& strPath, const QString& strFolder,
                        CInstallerHandOff::ProgramOrigin origin)
{
    if (m_bRunning)
        return false;
    m_bRunning = true;
    std::shared_ptr<Link> pLink = m_pLink;
    std::thread(
        [pLink, strPath, strFolder, origin]
        {
            QString strError;
            QString strKept;
            const CInstallerHandOff::Outcome outcome =
                CInstallerHandOff::Start(strPath, strFolder, origin, &strError, &strKept);
            std::lock_guard<std::mutex> guard(pLink->lock);
            // Posted while the object is known to live; a post to an object that goes before
            // it is delivered is dropped with it.
            if (CHandOffRun* pOwner = pLink->pOwner)
                QMetaObject::invokeMethod(
                    pOwner,
                    [pOwner, outcome, strKept, strError]
                    {
                        pOwner->m_bRunning = false;
                        emit pOwner->finished(outcome, strKept, strError);
                    },
                    Qt::QueuedConnection);
        })
        .detach();
    return true;
}
