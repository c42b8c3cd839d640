/*
 * Keeps a log file open, writes records to it and rolls it by size from a timer rather than while
 * writing. SetLogFileName stores the settings and calls OpenLogFile, which arms a check. slotLog
 * marks activity after each write; slotCheckLogFileActivity reads that mark and either parks the
 * check or goes on to CheckLogFileRolling, which arms the next one directly or by reopening the
 * file. While no file is open, records are dropped.
 */
#include "core/log/sinkfilelog.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

namespace applog
{

namespace
{

// Renames one file of the rolling chain, reporting the step on Qt's message channel.
void MoveLogFile(const QString& strFrom, const QString& strTo, const QString& strRole)
{
    if (QFile::rename(strFrom, strTo))
        qDebug() << "Moved" << strFrom << "to" << strTo << "role" << strRole;
    else
        qWarning() << "ERROR: Move" << strFrom << "to" << strTo << "role" << strRole;
}

} // namespace

SinkFileLog::SinkFileLog(const QString& strRole, QObject* pParent) : Sink(pParent), m_strRole(strRole) {}

SinkFileLog::~SinkFileLog() = default;

bool SinkFileLog::IsLogFileOpen() const
{
    return m_pLogFile && m_pLogFile->isOpen();
}

QString SinkFileLog::BackupFileName(const QString& fileName, quint32 nBackup)
{
    // Cuts the four characters of ".log", an ending SetLogFileName insists on: "main.log" with
    // backup 1 gives "main_01.log".
    return fileName.left(fileName.size() - 4) +
           QStringLiteral("_%1.log").arg(nBackup, 2, 10, QLatin1Char('0'));
}

bool SinkFileLog::SetLogFileName(const QString& fileName, quint32 rotationSize, quint32 backupCount)
{
    if (!fileName.endsWith(QLatin1String(".log"), Qt::CaseSensitive))
    {
        qWarning() << "Name of log-file not ending with '.log'" << fileName << "role" << m_strRole;
        return false;
    }
    m_strLogFileName = fileName;
    // Out-of-range values are clamped, not refused: size 50 becomes 100, 0 backups become 1 and
    // 150 become 99. A count of at least 1 also keeps the subtraction in CheckLogFileRolling from
    // wrapping.
    m_nRotationSize = rotationSize < 100 ? 100 : rotationSize;
    m_nBackupCount = backupCount == 0 ? 1 : (backupCount > 99 ? 99 : backupCount);
    return OpenLogFile();
}

bool SinkFileLog::OpenLogFile()
{
    if (m_pLogFile)
    {
        if (m_pLogFile->isOpen())
            m_pLogFile->close();
        m_pLogFile.reset();
    }
    // Appending continues the lines of earlier runs; lines end with a bare LF.
    m_pLogFile = std::make_unique<QFile>(m_strLogFileName);
    if (!m_pLogFile->open(QIODevice::WriteOnly | QIODevice::Append))
    {
        m_pLogFile.reset();
        m_nWaitingChecks = 0; // a check finding no file ends its chain
        qWarning() << "Open log-file failed!" << m_strLogFileName << "role" << m_strRole;
        return false;
    }
    qDebug() << "Current log-file:" << m_strLogFileName << "role" << m_strRole;
    ArmCheck();
    if (!m_bStarted)
    {
        m_bStarted = true;
        InternalNotice(QStringLiteral("Start file-log '%1'").arg(m_strRole));
    }
    return true;
}

void SinkFileLog::ArmCheck()
{
    QTimer::singleShot(kCheckPeriodMs, this, &SinkFileLog::slotCheckLogFileActivity);
}

void SinkFileLog::InternalNotice(const QString& strText)
{
    // Called directly rather than through the logger's signal, so EnableLogLevels has no say; this
    // sink's own level 7 switch still does.
    slotLog(CurrentTimeStamp(), CurrentThreadId(), strText, LogLevel_Internal, QString(), QString(), 0);
}

void SinkFileLog::slotLog(QString ts, QString tid, QString text, LogLevel logLevel, QString functionName,
                          QString fileName, quint32 lineNumber)
{
    if (!g_bFileLogOutput)
        return;
    QString strLine;
    if (!BuildLine(ts, tid, text, logLevel, functionName, fileName, lineNumber, strLine))
        return;
    if (!IsLogFileOpen())
        return;
    // Flushed per line, so a crash loses nothing already logged.
    QTextStream stream(m_pLogFile.get());
    stream.setCodec("UTF-8");
    stream.setGenerateByteOrderMark(false);
    stream << strLine << '\n';
    stream.flush();
    m_bActivity = true;
    // Each successful open arms a check of its own, so several may be waiting after the file was
    // set again.
    for (; m_nWaitingChecks > 0; --m_nWaitingChecks)
        ArmCheck();
}

void SinkFileLog::slotCheckLogFileActivity()
{
    if (!m_pLogFile)
        return;
    if (!m_bActivity)
    {
        ++m_nWaitingChecks;
        return;
    }
    // Cleared before the rolling step, because the notices written there set it again.
    m_bActivity = false;
    CheckLogFileRolling();
}

void SinkFileLog::CheckLogFileRolling()
{
    if (!m_pLogFile)
        return;
    const qint64 nSize = QFileInfo(m_strLogFileName).size();
    if (nSize < static_cast<qint64>(m_nRotationSize))
    {
        ArmCheck();
        return;
    }
    // Written before the move, so it goes along into the backup; the closing notice goes to the
    // reopened file.
    InternalNotice(QStringLiteral("Current log-file '%1' size=%2 (rotation-size=%3) --> rolling")
                       .arg(m_strRole)
                       .arg(nSize)
                       .arg(m_nRotationSize));
    QElapsedTimer elapsed;
    elapsed.start();

    const QString strOldest = BackupFileName(m_strLogFileName, m_nBackupCount);
    if (QFile::exists(strOldest))
    {
        if (QFile::remove(strOldest))
            qDebug() << "Removed" << strOldest << "role" << m_strRole;
        else
            qWarning() << "ERROR: Remove" << strOldest << "role" << m_strRole;
    }
    // QFile::rename does not replace an existing file, so the chain is shifted from its old end.
    // With 3 backups, 03 is removed, 02 becomes 03, 01 becomes 02, and then the log itself becomes
    // 01. With 1 backup the loop does not run.
    for (quint32 n = m_nBackupCount - 1; n >= 1; --n)
    {
        const QString strFrom = BackupFileName(m_strLogFileName, n);
        if (QFile::exists(strFrom))
            MoveLogFile(strFrom, BackupFileName(m_strLogFileName, n + 1), m_strRole);
    }
    m_pLogFile->close();
    if (QFile::exists(m_strLogFileName))
        MoveLogFile(m_strLogFileName, BackupFileName(m_strLogFileName, 1), m_strRole);
    // If the log could not be moved, this appends to the same file again and a later check retries
    // the rolling.
    OpenLogFile();
    InternalNotice(QStringLiteral("Log-file '%1' rolling done (time elapsed: %2 ms)")
                       .arg(m_strRole)
                       .arg(elapsed.elapsed()));
}

} // namespace applog
