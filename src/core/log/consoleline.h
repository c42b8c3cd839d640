#pragma once
// Diagnostic lines of the device layer on the process's standard output. They
// reach no user and no log file; each is flushed at once so that lines of
// several threads keep their order.

#include <QString>
#include <cstdio>

inline void WriteConsoleLine(const QString& strLine)
{
    const QByteArray abyLine = strLine.toLocal8Bit();
    std::fwrite(abyLine.constData(), 1, static_cast<size_t>(abyLine.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
