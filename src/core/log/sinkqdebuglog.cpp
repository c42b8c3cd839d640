/*
 * Sends each record that passes this sink's switch and levels to Qt's message handler as one debug
 * line.
 */
#include "core/log/sinkqdebuglog.h"

#include <QtGlobal>

namespace applog
{

SinkQDebugLog::SinkQDebugLog(QObject* pParent) : Sink(pParent) {}

SinkQDebugLog::~SinkQDebugLog() = default;

void SinkQDebugLog::slotLog(QString ts, QString tid, QString text, LogLevel logLevel, QString functionName,
                            QString fileName, quint32 lineNumber)
{
    if (!g_bQDebugLogOutput)
        return;
    QString strLine;
    if (!BuildLine(ts, tid, text, logLevel, functionName, fileName, lineNumber, strLine))
        return;
    // The line is passed as an argument, so a percent sign in it is not read as a format.
    qDebug("%s", strLine.toUtf8().constData());
}

} // namespace applog
