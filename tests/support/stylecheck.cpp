/*
 * Listens to Qt's messages while a catcher lives and keeps those that report a style sheet
 * problem, passing each message on to the handler installed before. The list and that handler are
 * shared by the whole file, so catchers must not overlap.
 */
#include "tests/support/stylecheck.h"

#include <QMutex>

namespace
{
QMutex s_mutex;
QStringList s_warnings;
QtMessageHandler s_previous = nullptr;

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& strMessage)
{
    if (strMessage.contains(QLatin1String("Could not parse")) ||
        strMessage.contains(QLatin1String("Unknown property")))
    {
        QMutexLocker lock(&s_mutex);
        s_warnings.append(strMessage);
    }
    if (s_previous)
        s_previous(type, context, strMessage);
}
} // namespace

StyleWarningCatcher::StyleWarningCatcher()
{
    // The list outlives its catcher, so a new one drops old warnings first.
    Clear();
    s_previous = qInstallMessageHandler(Handler);
}

StyleWarningCatcher::~StyleWarningCatcher()
{
    qInstallMessageHandler(s_previous);
}

QStringList StyleWarningCatcher::Warnings() const
{
    QMutexLocker lock(&s_mutex);
    return s_warnings;
}

void StyleWarningCatcher::Clear()
{
    QMutexLocker lock(&s_mutex);
    s_warnings.clear();
}

QString Squeezed(const QString& strText)
{
    QString out;
    for (QChar c : strText)
        if (!c.isSpace())
            out.append(c);
    return out;
}
