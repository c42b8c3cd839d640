#pragma once
// Console sink: writes each line to standard output with a coloured level name.
// Silent in the program, whose console output switch is off.

#include "core/log/sink.h"

class QIODevice;

namespace applog
{

class SinkConsoleLog : public Sink
{
    Q_OBJECT
public:
    explicit SinkConsoleLog(QObject* pParent);
    ~SinkConsoleLog() override;

    // Where the lines go; null (the default) is the process's standard output.
    void SetOutputDevice(QIODevice* pDevice) { m_pOutput = pDevice; }

public slots:
    void slotLog(QString ts, QString tid, QString text, LogLevel logLevel, QString functionName,
                 QString fileName, quint32 lineNumber);

private:
    QIODevice* m_pOutput = nullptr;
};

} // namespace applog
