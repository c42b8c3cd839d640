#pragma once
// Debug-channel sink: passes each line to Qt's debug messages. Built with the
// logger but not connected to it, and its output switch is off.

#include "core/log/sink.h"

namespace applog
{

class SinkQDebugLog : public Sink
{
    Q_OBJECT
public:
    explicit SinkQDebugLog(QObject* pParent);
    ~SinkQDebugLog() override;

public slots:
    void slotLog(QString ts, QString tid, QString text, LogLevel logLevel, QString functionName,
                 QString fileName, quint32 lineNumber);
};

} // namespace applog
