#pragma once
// The one way a page's device-notification listener reaches its widgets. The
// presenter calls the listener methods on the notification thread, where no widget
// may be touched; PostToGuiThread queues the work to the page's own (GUI) thread.
// A page destroyed before the work runs drops it with the page's other events.

#include <QMetaObject>
#include <QObject>

#include <utility>

template <typename Work> void PostToGuiThread(QObject* pPage, Work&& work)
{
    QMetaObject::invokeMethod(pPage, std::forward<Work>(work), Qt::QueuedConnection);
}
