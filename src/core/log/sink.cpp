/*
 * Decides whether a record belongs in a sink and composes the line for it. A derived sink's slot
 * tests its output switch, then calls BuildLine, which checks the level, settles the text and
 * picks one of two formats for ComposeLine to fill. Formats and levels belong to each sink; the
 * output switches are shared globals.
 */
#include "core/log/sink.h"

namespace applog
{

bool g_bFileLogOutput = true;
bool g_bConsoleLogOutput = false;
bool g_bQDebugLogOutput = false;
bool g_bSignalLogOutput = false;
bool g_bConsoleLogColors = true;
bool g_bConsoleLogTrim = true;

const char g_szLogLevelLetters[LogLevel_Count + 1] = "!EWNIDF-";

// These switches apply after EnableLogLevels, so a record logged through APP_LOG needs both on.
// Level 5 starts off here: a Debug line that APP_LOG lets through is still dropped until SetLevels
// turns it on.
Sink::Sink(QObject* pParent)
    : QObject(pParent), m_strLineFormat(QStringLiteral("<TS> [<TID>] [<LL>] <TEXT> (<FUNC>@<FILE>:<LINE>)")),
      m_strInternalLineFormat(QStringLiteral("<TS> [<TID>] [<LL>] <TEXT>")), m_bLevels{true,  true, true,
                                                                                       true,  true, false,
                                                                                       false, true}
{
}

Sink::~Sink() = default;

void Sink::SetLevels(const bool levels[LogLevel_Count])
{
    for (int i = 0; i < LogLevel_Count; ++i)
        m_bLevels[i] = levels[i];
}

bool Sink::IsLevelOn(int nLevel) const
{
    return nLevel >= 0 && nLevel < LogLevel_Count && m_bLevels[nLevel];
}

QString Sink::EffectiveText(const QString& text, int nLevel, bool bTrim)
{
    if (text.isEmpty())
        return nLevel == LogLevel_Function ? QStringLiteral("-") : QStringLiteral("?");
    return bTrim ? text.trimmed() : text;
}

QString Sink::ComposeLine(const QString& strFormat, const QString& ts, const QString& tid,
                          const QString& text, int nLevel, const QString& functionName,
                          const QString& fileName, quint32 lineNumber)
{
    QString strLine = strFormat;
    strLine.replace(QLatin1String("<TS>"), ts);
    strLine.replace(QLatin1String("<TID>"), tid);
    // Keeps the low half of the 16 digits: 00000000000004d2 becomes 000004d2.
    strLine.replace(QLatin1String("<TID32>"), tid.right(8));
    // The function, file and line placeholders stay unfilled in an internal line, so its format
    // should not use them.
    if (nLevel == LogLevel_Internal)
    {
        strLine.replace(QLatin1String("<LL>"), QLatin1String("-"));
    }
    else
    {
        strLine.replace(QLatin1String("<LL>"), QString(QLatin1Char(g_szLogLevelLetters[nLevel])));
        strLine.replace(QLatin1String("<FUNC>"), functionName);
        strLine.replace(QLatin1String("<FILE>"), fileName);
        strLine.replace(QLatin1String("<LINE>"), QString::number(lineNumber));
    }
    strLine.replace(QLatin1String("<TEXT>"), text);
    return strLine;
}

bool Sink::BuildLine(const QString& ts, const QString& tid, const QString& text, LogLevel logLevel,
                     const QString& functionName, const QString& fileName, quint32 lineNumber,
                     QString& strLine, bool bTrim, const QString& strLineSuffix) const
{
    const int nLevel = static_cast<int>(logLevel);
    // Also keeps levels outside 0 to 7 away from the letter table, which ComposeLine indexes by
    // level.
    if (!IsLevelOn(nLevel))
        return false;
    const QString strText = EffectiveText(text, nLevel, bTrim);
    // The suffix is joined on before filling, so placeholders in it are replaced too; internal
    // lines go without it.
    if (nLevel == LogLevel_Internal)
        strLine = ComposeLine(m_strInternalLineFormat, ts, tid, strText, nLevel, functionName, fileName,
                              lineNumber);
    else
        strLine = ComposeLine(m_strLineFormat + strLineSuffix, ts, tid, strText, nLevel, functionName,
                              fileName, lineNumber);
    return true;
}

} // namespace applog
