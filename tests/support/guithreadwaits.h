#pragma once
// Which device exchanges the window's thread waited for while one lives: how a test shows
// that a control answers at once whatever the device's latency. Made and taken on the
// window's thread; the watch ends with it, also when a check fails on the way.

#include "core/cexchangethread.h"

#include <QString>
#include <QStringList>

#include <thread>

class GuiThreadWaits
{
public:
    GuiThreadWaits() { CExchangeThread::WatchThread(std::this_thread::get_id()); }
    ~GuiThreadWaits() { CExchangeThread::WatchThread(std::thread::id()); }
    GuiThreadWaits(const GuiThreadWaits&) = delete;
    GuiThreadWaits& operator=(const GuiThreadWaits&) = delete;

    // The exchanges waited for since the start or the last call, as "set 11, get 16";
    // empty when the thread waited for none.
    QString Take()
    {
        QStringList exchanges;
        for (const CExchangeThread::CallerWait& wait : CExchangeThread::TakeWatchedWaits())
            exchanges << QStringLiteral("%1 %2").arg(wait.bSet ? "set" : "get").arg(wait.u8Report);
        return exchanges.join(QStringLiteral(", "));
    }
};
