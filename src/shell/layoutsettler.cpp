#include "shell/layoutsettler.h"

#include <QCoreApplication>
#include <QEvent>

namespace
{
// More than the depth of the program's widget tree.
constexpr int kMaxPasses = 32;
} // namespace

void LayoutSettler::Settle()
{
    QCoreApplication* pApp = QCoreApplication::instance();
    if (!pApp)
        return;
    LayoutSettler counter;
    pApp->installEventFilter(&counter);
    for (int nPass = 0; nPass < kMaxPasses; ++nPass)
    {
        const int nBefore = counter.m_nDelivered;
        // A request posted while these are delivered waits for the next call.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (counter.m_nDelivered == nBefore)
            break;
    }
    pApp->removeEventFilter(&counter);
}

bool LayoutSettler::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LayoutRequest)
        ++m_nDelivered;
    return QObject::eventFilter(pWatched, pEvent);
}
