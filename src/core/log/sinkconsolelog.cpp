/*
 * Prints a record on one line, with the level's name and terminal colours around the text that
 * BuildLine composes. slotLog first tests the output switch and the level, then chooses the stream
 * and writes prefix, text and colour reset. Names and colours come from a style table picked by
 * level.
 */
#include "core/log/sinkconsolelog.h"

#include <QIODevice>
#include <QTextStream>

#include <cstdio>

namespace applog
{

namespace
{

struct ConsoleLevelStyle
{
    const char* szHighlight; // before the name
    const char* szName;      // null: the level has no console name
    const char* szText;      // after the name
};

// Indexed by LogLevel, so the rows must keep the order of the enum. Level 6 has a text colour but
// no name; levels 4 and 7 have neither.
const ConsoleLevelStyle g_consoleStyles[LogLevel_Count] = {
    {"\033[0;40;33;1m", "FATAL", "\033[0;33m"},
    {"\033[0;47;31;1m", "ERROR", "\033[0;31m"},
    {"\033[0;40;36;1m", "WARNING", "\033[0;36m"},
    {"\033[0;40;37;1m", "NOTE", "\033[0m"},
    {nullptr, nullptr, nullptr},
    {"\033[0;47;35;1m", "DEBUG", "\033[0;35m"},
    {nullptr, nullptr, "\033[0;32m"},
    {nullptr, nullptr, nullptr},
};

const char g_szColorReset[] = "\033[0m";

} // namespace

SinkConsoleLog::SinkConsoleLog(QObject* pParent) : Sink(pParent)
{
    m_strLineFormat = QStringLiteral("<TEXT>");
    m_strInternalLineFormat = QStringLiteral("<TS> [<TID>] [<LL>] <TEXT>");
}

SinkConsoleLog::~SinkConsoleLog() = default;

void SinkConsoleLog::slotLog(QString ts, QString tid, QString text, LogLevel logLevel, QString functionName,
                             QString fileName, quint32 lineNumber)
{
    if (!g_bConsoleLogOutput)
        return;
    const int nLevel = static_cast<int>(logLevel);
    const bool bTrim = nLevel > LogLevel_Debug || g_bConsoleLogTrim;
    QString strLine;
    // At level 6 the function name follows the text: with the default format, an empty text from
    // Foo gives "- (Foo)".
    if (!BuildLine(ts, tid, text, logLevel, functionName, fileName, lineNumber, strLine, bTrim,
                   nLevel == LogLevel_Function ? QStringLiteral(" (<FUNC>)") : QString()))
        return;

    QTextStream out(stdout);
    if (m_pOutput)
        out.setDevice(m_pOutput);
    // Has to come after setDevice, which puts the stream back to the locale's codec.
    out.setCodec("UTF-8");

    const ConsoleLevelStyle& style = g_consoleStyles[nLevel];
    if (g_bConsoleLogColors)
    {
        if (style.szName)
            out << style.szHighlight << style.szName << style.szText << ": ";
        else if (nLevel == LogLevel_Function)
            out << style.szText;
    }
    else if (style.szName)
    {
        out << style.szName << ": ";
    }
    out << strLine;
    // Note already ended its colour after the name, and levels 4 and 7 set none, so these need no
    // reset.
    if (g_bConsoleLogColors && nLevel != LogLevel_Note && nLevel != LogLevel_Info &&
        nLevel != LogLevel_Internal)
        out << g_szColorReset;
    out << '\n';
    out.flush();
}

} // namespace applog
