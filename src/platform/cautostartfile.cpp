#include "platform/cautostartfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace
{
// Values of desktop entries are single lines; a line break or a control
// character in a name would break the file.
QString EscapeStringValue(const QString& strValue)
{
    QString strOut;
    for (const QChar ch : strValue)
    {
        if (ch == QLatin1Char('\\'))
            strOut += QStringLiteral("\\\\");
        else if (ch == QLatin1Char('\n'))
            strOut += QStringLiteral("\\n");
        else if (ch == QLatin1Char('\t'))
            strOut += QStringLiteral("\\t");
        else if (ch == QLatin1Char('\r'))
            strOut += QStringLiteral("\\r");
        else if (ch.unicode() < 0x20)
            continue;
        else
            strOut += ch;
    }
    return strOut;
}
} // namespace

CAutoStartFile::CAutoStartFile(const QString& strAppName, const QString& strProgramPath,
                               const QString& strConfigDir)
    : m_strAppName(strAppName), m_strProgramPath(strProgramPath)
{
    QString strConfig = strConfigDir;
    if (strConfig.isEmpty())
        strConfig = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (strConfig.isEmpty())
        strConfig = QDir::home().filePath(QStringLiteral(".config"));
    // The application name becomes a file name: no folder separators in it.
    QString strFileName = strAppName;
    strFileName.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (strFileName.isEmpty() || strFileName == QLatin1String(".") || strFileName == QLatin1String(".."))
        strFileName = QStringLiteral("framegate-utility");
    m_strFilePath =
        QDir(strConfig).filePath(QStringLiteral("autostart/") + strFileName + QStringLiteral(".desktop"));
}

QString CAutoStartFile::QuoteExecArgument(const QString& strArgument)
{
    // Inside double quotes a '"', '`', '$' and '\' are preceded by a backslash;
    // a '%' is doubled because Exec= gives it a meaning of its own.
    QString strQuoted = QStringLiteral("\"");
    for (const QChar ch : strArgument)
    {
        if (ch == QLatin1Char('"') || ch == QLatin1Char('`') || ch == QLatin1Char('$') ||
            ch == QLatin1Char('\\'))
            strQuoted += QLatin1Char('\\');
        if (ch == QLatin1Char('%'))
            strQuoted += QLatin1Char('%');
        strQuoted += ch;
    }
    strQuoted += QLatin1Char('"');
    return strQuoted;
}

QString CAutoStartFile::ExecValue() const
{
    return QuoteExecArgument(m_strProgramPath) + QStringLiteral(" /minimized");
}

QString CAutoStartFile::FileText() const
{
    QString strText;
    strText += QStringLiteral("[Desktop Entry]\n");
    strText += QStringLiteral("Type=Application\n");
    strText += QStringLiteral("Name=") + EscapeStringValue(m_strAppName) + QLatin1Char('\n');
    // The string-value escapes apply to the line before the quoting does.
    strText += QStringLiteral("Exec=") + EscapeStringValue(ExecValue()) + QLatin1Char('\n');
    strText += QStringLiteral("Terminal=false\n");
    strText += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return strText;
}

bool CAutoStartFile::IsEnabled() const
{
    QFile file(m_strFilePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    // An autostart file is small; a huge one is not ours.
    const QByteArray content = file.read(64 * 1024);
    const QString strWanted = QStringLiteral("Exec=") + EscapeStringValue(ExecValue());
    bool bExecMatches = false;
    bool bHidden = false;
    for (const QString& strLine : QString::fromUtf8(content).split(QLatin1Char('\n')))
    {
        const QString strTrimmed = strLine.trimmed();
        if (strTrimmed.startsWith(QLatin1String("Exec=")))
            bExecMatches = (strTrimmed == strWanted);
        else if (strTrimmed == QLatin1String("Hidden=true"))
            bHidden = true;
    }
    return bExecMatches && !bHidden;
}

bool CAutoStartFile::SetEnabled(bool bEnabled, QString* pStrError) const
{
    if (!bEnabled)
    {
        if (!QFileInfo::exists(m_strFilePath) && !QFileInfo(m_strFilePath).isSymLink())
            return true;
        QFile file(m_strFilePath);
        if (file.remove())
            return true;
        if (pStrError)
            *pStrError = file.errorString();
        return false;
    }
    const QString strDir = QFileInfo(m_strFilePath).absolutePath();
    if (!QDir().mkpath(strDir))
    {
        if (pStrError)
            *pStrError = QStringLiteral("cannot create folder ") + strDir;
        return false;
    }
    // Written aside and renamed, so a failed write leaves the old file whole.
    QSaveFile file(m_strFilePath);
    if (!file.open(QIODevice::WriteOnly))
    {
        if (pStrError)
            *pStrError = file.errorString();
        return false;
    }
    file.write(FileText().toUtf8());
    if (!file.commit())
    {
        if (pStrError)
            *pStrError = file.errorString();
        return false;
    }
    return true;
}
