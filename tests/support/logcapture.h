#pragma once
// Collects the lines handed to the program's logger while it lives, from any thread.

#include "core/log/applogger.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>

class LogCapture
{
public:
    LogCapture()
    {
        SetDefaultLogLevels();
        m_pLogger.reset(applog::AppLogger::Create(nullptr));
        QObject::connect(
            m_pLogger.get(), &applog::AppLogger::signalLog, m_pLogger.get(),
            [this](QString, QString, QString text, LogLevel level, QString func, QString, quint32)
            {
                std::lock_guard<std::mutex> guard(m_lock);
                m_lines.append(QStringLiteral("%1|%2|%3").arg(int(level)).arg(func, text));
            },
            Qt::DirectConnection);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines as "level|function|text".
    QStringList Lines() const
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_lines;
    }
    bool Has(int nLevel, const QString& strFunc, const QString& strText) const
    {
        return Lines().contains(QStringLiteral("%1|%2|%3").arg(nLevel).arg(strFunc, strText));
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lines.clear();
    }

private:
    std::unique_ptr<applog::AppLogger> m_pLogger;
    mutable std::mutex m_lock;
    QStringList m_lines;
};
