#pragma once
// File sink: appends each line to the log file and, once the file has grown
// past its rotation size, rolls it into numbered backups beside it.

#include "core/log/sink.h"

#include <QString>

#include <memory>

class QFile;

namespace applog
{

class SinkFileLog : public Sink
{
    Q_OBJECT
public:
    SinkFileLog(const QString& strRole, QObject* pParent);
    ~SinkFileLog() override;

    // The name must end in ".log". Rotation size at least 100 bytes, 1 to 99 backups.
    bool SetLogFileName(const QString& fileName, quint32 rotationSize, quint32 backupCount);
    bool OpenLogFile();
    void CheckLogFileRolling();

    QString GetLogFileName() const { return m_strLogFileName; }
    quint32 GetRotationSize() const { return m_nRotationSize; }
    quint32 GetBackupCount() const { return m_nBackupCount; }
    bool IsLogFileOpen() const;

    // Backup n (1 is the newest): the log file's ".log" ending becomes "_%1.log",
    // n with at least two digits.
    static QString BackupFileName(const QString& fileName, quint32 nBackup);

    static constexpr int kCheckPeriodMs = 5000;
    // Checks that looked while nothing had been written; each is armed again by the next line.
    int WaitingChecks() const { return m_nWaitingChecks; }

public slots:
    void slotLog(QString ts, QString tid, QString text, LogLevel logLevel, QString functionName,
                 QString fileName, quint32 lineNumber);
    void slotCheckLogFileActivity();

private:
    void ArmCheck();
    // A level-7 line about the sink's own work, written into its own file only.
    void InternalNotice(const QString& strText);

    QString m_strRole;
    QString m_strLogFileName;
    quint32 m_nRotationSize = 0;
    quint32 m_nBackupCount = 0;
    std::unique_ptr<QFile> m_pLogFile;
    bool m_bActivity = false;
    bool m_bStarted = false;
    // Checks that found nothing written wait here instead of on a timer, and
    // are armed again by the next line: an idle program does not wake every
    // five seconds to learn that nothing happened.
    int m_nWaitingChecks = 0;
};

} // namespace applog
