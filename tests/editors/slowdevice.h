#pragma once
// Driving an editor's control while the simulated device answers every exchange late:
// which exchanges the window's thread waited for meanwhile (none, when the control
// sends its reads and writes as requests), and whether everything it sent came back.

#include "core/cexchangethread.h"
#include "sim/simhidbackend.h"
#include "tests/support/pagereads.h"

#include <QStringList>
#include <functional>
#include <thread>

struct LateDrive
{
    QStringList waits;      // "get 27", "set 27": the exchanges the window's thread waited for
    bool bAnswered = false; // every write and what it led to came back
};

inline LateDrive DriveLate(SimFramegateDevice& device, uint32_t u32LateMs, const std::function<void()>& drive)
{
    LateDrive result;
    device.SetLateAnswers(u32LateMs);
    CExchangeThread::WatchThread(std::this_thread::get_id());
    drive();
    result.bAnswered = WaitForWrites(60000);
    for (const CExchangeThread::CallerWait& wait : CExchangeThread::TakeWatchedWaits())
        result.waits
            << QStringLiteral("%1 %2").arg(QLatin1String(wait.bSet ? "set" : "get")).arg(wait.u8Report);
    CExchangeThread::WatchThread(std::thread::id());
    device.SetLateAnswers(0);
    return result;
}
