#pragma once
// The re-reads of the pages after the device's change notices. A notice reaches each
// listening page on the notification thread; what the page reads again is queued here,
// and everything queued until the window's thread comes round runs as one request to
// the device (CDisplayRequest), each report read once. While one request is on its way,
// the notices that follow gather into one more: one re-read a page and handler, with
// the status bits of every notice it stands for, so a flapping signal piles nothing up.

#include "core/cdisplayrequest.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <typeindex>
#include <vector>

class CNoticeRereads
{
public:
    using Work = std::function<void(quint64 ullStatusBits)>;

    // The program's one queue, made on the window's thread at the first notice.
    static CNoticeRereads& Instance();

    // From any thread: queues work(bits) for pPage; a work of the same handler not yet
    // begun takes these bits too instead.
    static void Post(QObject* pPage, std::type_index handler, quint64 ullStatusBits, Work work);
    // The same from the page's own thread: queued at once, so whoever waits for the queue
    // to go idle (a write's outcome that reads its page again) sees it straight away.
    static void PostHere(QObject* pPage, std::type_index handler, Work work);

    // Nothing queued and nothing on its way (for tests).
    bool IsIdle() const;
    // The re-reads waiting behind the one on its way: one a page and handler at most.
    size_t QueuedCount() const { return m_queued.size(); }

private:
    CNoticeRereads();
    struct Entry
    {
        QPointer<QObject> pPage;
        std::type_index handler;
        quint64 ullStatusBits;
        Work work;
    };
    void Add(QObject* pPage, std::type_index handler, quint64 ullStatusBits, Work work);
    void Flush();

    CDisplayRequest m_request;
    std::vector<Entry> m_queued;
    bool m_bFlushQueued = false;
};
