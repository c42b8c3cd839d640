#pragma once
// The one way a page's device-notification listener reaches its widgets. The
// presenter calls the listener methods on the notification thread, where no widget
// may be touched; PostToGuiThread queues the work to the page's own (GUI) thread,
// where it runs inside one request of the notice re-reads (CNoticeRereads): what it
// reads was read beforehand by the device's request thread, so it never waits for the
// device. A page destroyed before the work runs drops it.

#include "pages/cnoticerereads.h"

#include <QObject>

#include <typeindex>
#include <type_traits>
#include <typeinfo>
#include <utility>

// work(bits): the bits of every notice of this handler that came since it last ran.
template <typename Work> void PostToGuiThread(QObject* pPage, quint64 ullStatusBits, Work&& work)
{
    CNoticeRereads::Post(pPage, std::type_index(typeid(std::decay_t<Work>)), ullStatusBits,
                         std::forward<Work>(work));
}

// What a page reads again for a change the user made on the page itself (an inner tab
// shown): inside a fill of the window it reads there at once, from that fill's answers;
// otherwise it is queued as a notice's re-read is, the latest call of a handler
// standing for the earlier ones not yet begun. Called on the page's own thread.
template <typename Work> void ReadForPage(QObject* pPage, Work&& work)
{
    if (CDisplayRequest::IsFilling())
    {
        work();
        return;
    }
    CNoticeRereads::Post(pPage, std::type_index(typeid(std::decay_t<Work>)), 0,
                         [work = std::forward<Work>(work)](quint64) mutable { work(); });
}
