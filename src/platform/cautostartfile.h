#pragma once
// The start-at-login entry of the program: an XDG autostart desktop file that
// starts the program hidden in the tray ("/minimized").

#include <QString>

class CAutoStartFile
{
public:
    // strAppName names the file; strProgramPath is the program to start.
    // strConfigDir is the user's configuration folder (empty: $XDG_CONFIG_HOME,
    // else ~/.config).
    CAutoStartFile(const QString& strAppName, const QString& strProgramPath,
                   const QString& strConfigDir = QString());

    // <config>/autostart/<application name>.desktop
    QString FilePath() const { return m_strFilePath; }
    // The Exec= value: the quoted program path followed by " /minimized".
    QString ExecValue() const;
    // The whole text of the desktop file.
    QString FileText() const;

    // True when the file exists and starts exactly this program with "/minimized"
    // (an entry written for another copy of the program counts as off).
    bool IsEnabled() const;
    // Writes or removes the file. False, with the reason in strError, when that
    // failed; the file is then as it was.
    bool SetEnabled(bool bEnabled, QString* pStrError = nullptr) const;

    // One argument of an Exec= line, quoted as desktop entries want it.
    static QString QuoteExecArgument(const QString& strArgument);

private:
    QString m_strAppName;
    QString m_strProgramPath;
    QString m_strFilePath;
};
