#pragma once
// The program's two per-user options: the tray balloon ("AcceptMessage") and the
// start at login, hidden in the tray.

#include "platform/cautostartfile.h"

#include <QSettings>

class RegistrySettings : public QSettings
{
public:
    RegistrySettings();

    // Reads both options; true.
    bool LoadSettings();
    // Writes "AcceptMessage"; false when the settings file could not be written.
    bool SaveSettings();
    // Writes or removes the start-at-login entry. On failure the option keeps
    // its state and strError says why.
    bool SetAutoRun(bool bOn, QString* pStrError = nullptr);

    QString AutoStartFilePath() const { return m_autoStart.FilePath(); }

    QString m_strRunName;     // the application name; names the autostart entry
    QString m_strProgramPath; // this program's full path
    int m_nAutoRun = 0;
    int m_nAcceptMessage = 0;

private:
    CAutoStartFile m_autoStart;
};
