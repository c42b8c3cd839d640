#include "widgets/imageformatplugins.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>

namespace
{
QMutex& DeferMutex()
{
    static QMutex mutex;
    return mutex;
}

// The folders while they are hidden.
QStringList s_hiddenPaths;
bool s_bDeferred = false;
} // namespace

void ImageFormatPlugins::Defer()
{
    QMutexLocker locker(&DeferMutex());
    if (s_bDeferred)
        return;
    s_hiddenPaths = QCoreApplication::libraryPaths();
    s_bDeferred = true;
    // Setting the paths has Qt's plug-in loaders look at them again; the plug-ins they
    // have opened already stay open.
    QCoreApplication::setLibraryPaths(QStringList());
}

void ImageFormatPlugins::Allow()
{
    QMutexLocker locker(&DeferMutex());
    if (!s_bDeferred)
        return;
    s_bDeferred = false;
    QCoreApplication::setLibraryPaths(s_hiddenPaths);
    s_hiddenPaths.clear();
}

bool ImageFormatPlugins::IsDeferred()
{
    QMutexLocker locker(&DeferMutex());
    return s_bDeferred;
}
