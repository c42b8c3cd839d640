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
    // The first entry that outside text got into raw, with why; empty when there is none. No
    // entry may hold a control character (C0 but the line end of the program's own multi-line
    // entries, DEL, C1, the Unicode line and paragraph separators), an entry holding strMark
    // (when given) stays on one line, and no line of any entry starts with strForgedStart.
    QString FirstUnsafeEntry(const QString& strMark, const QString& strForgedStart) const
    {
        for (const QString& strEntry : Lines())
        {
            for (const QChar ch : strEntry)
            {
                const ushort u = ch.unicode();
                if ((u < 0x20 && u != '\n') || u == 0x7F || (u >= 0x80 && u <= 0x9F) || u == 0x2028 ||
                    u == 0x2029)
                    return QStringLiteral("U+%1 in: %2").arg(u, 4, 16, QLatin1Char('0')).arg(strEntry);
            }
            if (!strMark.isEmpty() && strEntry.contains(strMark) && strEntry.contains(QLatin1Char('\n')))
                return QStringLiteral("spans lines: ") + strEntry;
            for (const QString& strLine : strEntry.split(QLatin1Char('\n')))
                if (strLine.startsWith(strForgedStart))
                    return QStringLiteral("a line starts with the forged text: ") + strEntry;
        }
        return QString();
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
