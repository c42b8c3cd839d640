#pragma once
// Waiting, in a test, for what the window asked its device: the pages' requests, the
// writes and the notice re-reads go to the device's request thread and come back as queued calls, so
// a test lets the event loop run until none is on its way (a wide deadline for a busy
// machine). True when everything came back.

#include "core/cdevicewriter.h"
#include "pages/allpropertypage.h"
#include "pages/cnoticerereads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

inline bool WaitForNoticeRereads(int nMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    // The notices' queued calls reach the re-reads first.
    QCoreApplication::processEvents();
    while (!CNoticeRereads::Instance().IsIdle())
    {
        if (timer.elapsed() > nMs)
            return false;
        QTest::qWait(2);
    }
    return true;
}

// The writes a page or editor sent and the reads they led to (a refused write reads the
// page again), back from the device.
inline bool WaitForWrites(int nMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::processEvents();
    while (CDeviceWriter::PendingAll() > 0 || !CNoticeRereads::Instance().IsIdle())
    {
        if (timer.elapsed() > nMs)
            return false;
        QTest::qWait(2);
    }
    return true;
}

inline bool WaitForPageReads(const AllPropertyPage& pages, int nMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::processEvents();
    while (pages.IsReading() || !CNoticeRereads::Instance().IsIdle() || CDeviceWriter::PendingAll() > 0)
    {
        if (timer.elapsed() > nMs)
            return false;
        QTest::qWait(2);
    }
    return true;
}
