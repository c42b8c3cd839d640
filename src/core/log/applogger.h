#pragma once
// The program-wide logger: any thread hands it a text with its level, function,
// source file and line; it stamps time and thread id and passes the record to
// its sinks, which live on the GUI thread.

#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QTextStream>

#include <atomic>

// Levels 0 to 7; a log line shows one letter of "!EWNIDF-" for them.
enum LogLevel : int
{
    LogLevel_Fatal = 0,
    LogLevel_Error = 1,
    LogLevel_Warning = 2,
    LogLevel_Note = 3,
    LogLevel_Info = 4,
    LogLevel_Debug = 5,
    LogLevel_Function = 6,
    LogLevel_Internal = 7,
};
Q_DECLARE_METATYPE(LogLevel)

constexpr int LogLevel_Count = 8;

// Tested before every log call, so that a disabled level costs one test.
extern bool EnableLogLevels[LogLevel_Count];

// Levels 0 to 5 on, 6 and 7 off: what the program runs with.
void SetDefaultLogLevels();

namespace applog
{

class SinkConsoleLog;
class SinkQDebugLog;
class SinkSignalLog;
class SinkFileLog;

// The current local time as a log line shows it ("yyyy-MM-dd hh:mm:ss.zzz").
QString CurrentTimeStamp();
// The calling thread's operating-system id, 16 lower-case hex digits.
QString CurrentThreadId();

// The longest text a log line carries, in characters (at most 12 KiB of UTF-8);
// a longer text is cut there and ends in "... (N characters in all)".
constexpr int MAX_LOG_TEXT_CHARS = 4096;
QString BoundedLogText(const QString& text);

// Where the program keeps its log: "FramegateUtility.log" in the home folder
// when that is /root, else "Documents/FramegateUtility.log" below it.
QString LogFilePathForHome(const QString& strHomeDir);
// The same for the user's real home folder; creates Documents when missing.
QString PrepareLogFilePath();

class AppLogger : public QObject
{
    Q_OBJECT
public:
    // Replaces any existing logger (closing its files) with a new child of pParent.
    static AppLogger* Create(QObject* pParent);
    static AppLogger* Instance() { return s_pInstance.load(std::memory_order_acquire); }

    ~AppLogger() override;

    // Any thread. Lines from other threads reach the sinks queued, in order. The text
    // is bounded (BoundedLogText).
    void Log(const QString& text, LogLevel logLevel, const QString& functionName, const char* fileName,
             quint32 lineNumber);

    void SetLogFormats(const QString& strLineFormat, const QString& strInternalLineFormat);
    void SetLogLevels(const bool levels[LogLevel_Count]);
    bool SetLogFile(const QString& fileName, quint32 rotationSize, quint32 backupCount);
    void AddSinkFileLog(const QString& strRole);

    SinkConsoleLog* GetSinkConsoleLog() const { return m_pSinkConsole; }
    SinkQDebugLog* GetSinkQDebugLog() const { return m_pSinkQDebug; }
    SinkSignalLog* GetSinkSignalLog() const { return m_pSinkSignal; }
    SinkFileLog* GetSinkFileLog(const QString& strRole) const { return m_sinkFileLogs.value(strRole); }

signals:
    void signalLog(QString ts, QString tid, QString text, LogLevel logLevel, QString functionName,
                   QString fileName, quint32 lineNumber);

private:
    explicit AppLogger(QObject* pParent);
    // Writes the lines other threads queued and the GUI thread has not taken yet.
    void DrainQueuedLines();
    static void DrainAtApplicationEnd();

    SinkConsoleLog* m_pSinkConsole = nullptr;
    SinkQDebugLog* m_pSinkQDebug = nullptr;
    SinkSignalLog* m_pSinkSignal = nullptr;
    QMap<QString, SinkFileLog*> m_sinkFileLogs;

    static std::atomic<AppLogger*> s_pInstance;
};

} // namespace applog

// APP_LOG(LogLevel_Error, "FramegateDevice::GetData", "u8Flag=" << u8Flag << ", cbSize > 1023");
// The text is built only when the level is enabled; without a logger nothing happens.
#define APP_LOG(level, func, streamexpr)                                                                     \
    do                                                                                                       \
    {                                                                                                        \
        const int nAppLogLevel_ = static_cast<int>(level);                                                   \
        if (nAppLogLevel_ >= 0 && nAppLogLevel_ < LogLevel_Count && EnableLogLevels[nAppLogLevel_])          \
        {                                                                                                    \
            QString strAppLogText_;                                                                          \
            {                                                                                                \
                QTextStream appLogStream_(&strAppLogText_);                                                  \
                appLogStream_ << streamexpr;                                                                 \
            }                                                                                                \
            if (applog::AppLogger* pAppLogger_ = applog::AppLogger::Instance())                              \
                pAppLogger_->Log(strAppLogText_, static_cast<LogLevel>(nAppLogLevel_), QString(func),        \
                                 __FILE__, __LINE__);                                                        \
        }                                                                                                    \
    } while (0)
