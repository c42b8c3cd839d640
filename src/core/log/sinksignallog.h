#pragma once
// Signal sink: hands each composed line on as a Qt signal. Its output switch
// is off in the program and nothing listens to it there.

#include "core/log/sink.h"

namespace applog
{

class SinkSignalLog : public Sink
{
    Q_OBJECT
public:
    explicit SinkSignalLog(QObject* pParent);
    ~SinkSignalLog() override;

public slots:
    void slotLog(QString ts, QString tid, QString text, LogLevel logLevel, QString functionName,
                 QString fileName, quint32 lineNumber);

signals:
    void signalLogMessage(LogLevel logLevel, QString logMessage);
};

} // namespace applog
