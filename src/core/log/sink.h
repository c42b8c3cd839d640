#pragma once
// Common part of the logger's sinks: the two line formats, the level switches
// and the composition of one log line from a record.

#include "core/log/applogger.h"

#include <QObject>
#include <QString>

namespace applog
{

// Output switches of the sink kinds. The program runs with file output only;
// the other sinks are built but stay silent unless a switch is turned on.
extern bool g_bFileLogOutput;
extern bool g_bConsoleLogOutput;
extern bool g_bQDebugLogOutput;
extern bool g_bSignalLogOutput;
extern bool g_bConsoleLogColors;
extern bool g_bConsoleLogTrim;

// Letter of each level in a line: "!EWNIDF-".
extern const char g_szLogLevelLetters[LogLevel_Count + 1];

class Sink : public QObject
{
    Q_OBJECT
public:
    explicit Sink(QObject* pParent);
    ~Sink() override;

    void SetLineFormat(const QString& strFormat) { m_strLineFormat = strFormat; }
    void SetInternalLineFormat(const QString& strFormat) { m_strInternalLineFormat = strFormat; }
    QString GetLineFormat() const { return m_strLineFormat; }
    QString GetInternalLineFormat() const { return m_strInternalLineFormat; }

    void SetLevels(const bool levels[LogLevel_Count]);
    bool IsLevelOn(int nLevel) const;

    // The text as a line carries it: trimmed, or "?" ("-" at level 6) when empty.
    static QString EffectiveText(const QString& text, int nLevel, bool bTrim = true);

    // Fills a format with a record; "<TEXT>" goes in last so that placeholder
    // words inside the message stay as written.
    static QString ComposeLine(const QString& strFormat, const QString& ts, const QString& tid,
                               const QString& text, int nLevel, const QString& functionName,
                               const QString& fileName, quint32 lineNumber);

protected:
    // Steps shared by every sink: the level test, the empty-text rule and the
    // choice of format. False when the record is not for this sink.
    bool BuildLine(const QString& ts, const QString& tid, const QString& text, LogLevel logLevel,
                   const QString& functionName, const QString& fileName, quint32 lineNumber, QString& strLine,
                   bool bTrim = true, const QString& strLineSuffix = QString()) const;

    QString m_strLineFormat;
    QString m_strInternalLineFormat;
    bool m_bLevels[LogLevel_Count];
};

} // namespace applog
