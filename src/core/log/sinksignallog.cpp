/*
 * Composes a record into a finished line and emits it with its level, so that connected receivers
 * need not know the sink's formats or level switches.
 */
#include "core/log/sinksignallog.h"

namespace applog
{

SinkSignalLog::SinkSignalLog(QObject* pParent) : Sink(pParent) {}

SinkSignalLog::~SinkSignalLog() = default;

void SinkSignalLog::slotLog(QString ts, QString tid, QString text, LogLevel logLevel, QString functionName,
                            QString fileName, quint32 lineNumber)
{
    if (!g_bSignalLogOutput)
        return;
    QString strLine;
    if (!BuildLine(ts, tid, text, logLevel, functionName, fileName, lineNumber, strLine))
        return;
    emit signalLogMessage(logLevel, strLine);
}

} // namespace applog
