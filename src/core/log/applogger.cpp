#include "core/log/applogger.h"

#include "core/log/sinkconsolelog.h"
#include "core/log/sinkfilelog.h"
#include "core/log/sinkqdebuglog.h"
#include "core/log/sinksignallog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>

#include <memory>
#include <mutex>
#include <unistd.h>

bool EnableLogLevels[LogLevel_Count] = {true, true, true, true, true, false, false, true};

void SetDefaultLogLevels()
{
    const bool defaults[LogLevel_Count] = {true, true, true, true, true, true, false, false};
    for (int i = 0; i < LogLevel_Count; ++i)
        EnableLogLevels[i] = defaults[i];
}

namespace applog
{

std::atomic<AppLogger*> AppLogger::s_pInstance{nullptr};

QString CurrentTimeStamp()
{
    // The C library guards its time-zone state with a lock of its own that
    // ThreadSanitizer cannot see; taking the local time under ours keeps the
    // threads that log from being reported as racing there.
    static std::mutex s_localTimeLock;
    QDateTime now;
    {
        std::lock_guard<std::mutex> guard(s_localTimeLock);
        now = QDateTime::currentDateTime();
    }
    return now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QString CurrentThreadId()
{
    return QStringLiteral("%1").arg(static_cast<qulonglong>(static_cast<quint64>(gettid())), 16, 16,
                                    QLatin1Char('0'));
}

QString LogFilePathForHome(const QString& strHomeDir)
{
    const QDir home(strHomeDir);
    if (home == QDir(QStringLiteral("/root")) || home == QDir(QStringLiteral("/root/")))
        return home.filePath(QStringLiteral("FramegateUtility.log"));
    return home.filePath(QStringLiteral("Documents/FramegateUtility.log"));
}

QString PrepareLogFilePath()
{
    const QString strPath = LogFilePathForHome(QDir::homePath());
    // The sink cannot open a file in a folder that is not there.
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    return strPath;
}

AppLogger* AppLogger::Create(QObject* pParent)
{
    // Destroying the old logger closes its files and writes what it still had queued.
    std::unique_ptr<AppLogger> pOld(s_pInstance.load());
    pOld.reset();
    auto* pLogger = new AppLogger(pParent);
    s_pInstance.store(pLogger, std::memory_order_release);
    // The application object deletes the logger only once it can no longer deliver
    // queued calls, so what is still queued is written while it still can.
    static bool s_bDrainRegistered = false;
    if (!s_bDrainRegistered)
    {
        s_bDrainRegistered = true;
        qAddPostRoutine(&AppLogger::DrainAtApplicationEnd);
    }
    return pLogger;
}

AppLogger::AppLogger(QObject* pParent) : QObject(pParent)
{
    qRegisterMetaType<LogLevel>("LogLevel");
    m_pSinkConsole = new SinkConsoleLog(this);
    m_pSinkQDebug = new SinkQDebugLog(this);
    m_pSinkSignal = new SinkSignalLog(this);
    m_pSinkConsole->SetLineFormat(QStringLiteral("<TEXT>"));
    m_pSinkConsole->SetInternalLineFormat(QStringLiteral("<TS> [<TID>] [<LL>] <TEXT>"));
    connect(this, &AppLogger::signalLog, m_pSinkConsole, &SinkConsoleLog::slotLog, Qt::AutoConnection);
    connect(this, &AppLogger::signalLog, m_pSinkSignal, &SinkSignalLog::slotLog, Qt::AutoConnection);
    AddSinkFileLog(QStringLiteral("main"));
}

AppLogger::~AppLogger()
{
    // No new line gets in from here on; what background threads queued before
    // is written now instead of being thrown away with the sinks.
    AppLogger* pSelf = this;
    s_pInstance.compare_exchange_strong(pSelf, nullptr);
    DrainQueuedLines();
}

void AppLogger::DrainAtApplicationEnd()
{
    if (AppLogger* pLogger = Instance())
        pLogger->DrainQueuedLines();
}

void AppLogger::DrainQueuedLines()
{
    if (!QCoreApplication::instance())
        return;
    QCoreApplication::sendPostedEvents(m_pSinkConsole, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(m_pSinkSignal, QEvent::MetaCall);
    for (SinkFileLog* pSink : qAsConst(m_sinkFileLogs))
        QCoreApplication::sendPostedEvents(pSink, QEvent::MetaCall);
}

QString BoundedLogText(const QString& text)
{
    if (text.size() <= MAX_LOG_TEXT_CHARS)
        return text;
    int nKeep = MAX_LOG_TEXT_CHARS;
    if (text.at(nKeep - 1).isHighSurrogate())
        --nKeep; // never half a character
    return text.left(nKeep) + QStringLiteral("... (%1 characters in all)").arg(text.size());
}

void AppLogger::Log(const QString& text, LogLevel logLevel, const QString& functionName, const char* fileName,
                    quint32 lineNumber)
{
    // Bounded before it is queued: a text from a file or the network may be of any length,
    // and a line of megabytes would also pass the log file's rolling size.
    emit signalLog(CurrentTimeStamp(), CurrentThreadId(), BoundedLogText(text), logLevel, functionName,
                   QString::fromLocal8Bit(fileName), lineNumber);
}

void AppLogger::SetLogFormats(const QString& strLineFormat, const QString& strInternalLineFormat)
{
    SinkFileLog* pSink = m_sinkFileLogs.value(QStringLiteral("main"));
    if (!pSink)
        return;
    pSink->SetLineFormat(strLineFormat);
    pSink->SetInternalLineFormat(strInternalLineFormat);
}

void AppLogger::SetLogLevels(const bool levels[LogLevel_Count])
{
    if (SinkFileLog* pSink = m_sinkFileLogs.value(QStringLiteral("main")))
        pSink->SetLevels(levels);
}

bool AppLogger::SetLogFile(const QString& fileName, quint32 rotationSize, quint32 backupCount)
{
    SinkFileLog* pSink = m_sinkFileLogs.value(QStringLiteral("main"));
    if (!pSink)
        return false;
    return pSink->SetLogFileName(fileName, rotationSize, backupCount);
}

void AppLogger::AddSinkFileLog(const QString& strRole)
{
    if (m_sinkFileLogs.contains(strRole))
        return;
    auto* pSink = new SinkFileLog(strRole, this);
    m_sinkFileLogs.insert(strRole, pSink);
    connect(this, &AppLogger::signalLog, pSink, &SinkFileLog::slotLog, Qt::AutoConnection);
}

} // namespace applog
