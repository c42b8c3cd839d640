#pragma once
// The notices the shell shows when something the user asked for did not happen.

class QWidget;

enum class ShellMessage
{
    SaveFailed,      // the device did not store its settings
    ResetFailed,     // the device did not take its default settings
    ReloadFailed,    // the device did not return to its stored settings
    RebootFailed,    // the device was not asked to restart
    ReportFailed,    // the report file could not be written
    AutoRunFailed,   // the start-at-login entry could not be changed
    InstallerFailed, // the downloaded installer could not be started
};

// Shows the notice in the program's message box and waits for OK.
void ShowShellMessage(QWidget* pParent, ShellMessage message);
