#pragma once
// The notices the shell shows when something the user asked for did not happen,
// and what comes next after a program update was handed over.

#include <QString>

class QWidget;

enum class ShellMessage
{
    SaveFailed,      // the device did not store its settings
    ResetFailed,     // the device did not take its default settings
    Unconfirmed,     // a command reached the device, whose answer never came
    ReloadFailed,    // the device did not return to its stored settings
    RebootFailed,    // the device was not asked to restart
    ReportFailed,    // the report file could not be written
    AutoRunFailed,   // the start-at-login entry could not be changed
    InstallerFailed, // the downloaded installer could not be started (names where it is kept)
    // What comes after a program update was handed over (the program closes next).
    UpdateHandedOver, // the .deb is with the system's software installer
    UpdateInFolder,   // the package's folder was opened for the user (names the package)
    // The opener did not report within its time: the program stays (names where it is kept).
    UpdateNotConfirmed,
};

// Shows the notice in the program's message box and waits for OK; strPath fills the
// notices that name a package.
void ShowShellMessage(QWidget* pParent, ShellMessage message, const QString& strPath = QString());
