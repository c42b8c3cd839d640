#pragma once
// Tells the user, once per device and run, that a Framegate device is plugged
// in but this user may not open it, and how to give it to the desktop user:
// the exact command that installs the program's udev rule. The same goes into
// the log.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"
#include "platform/ihidbackend.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

class QWidget;

class CAccessDeniedNotice : public QObject, public IFramegateNotify
{
    Q_OBJECT
public:
    // pWindow is the parent of the message boxes (the main window).
    explicit CAccessDeniedNotice(QWidget* pWindow);

    // Called on the device-list thread: only emits.
    void OnDeviceAccessDenied() override;

    // The rule file the build makes from the accepted USB ids.
    static const char* const RuleFileName; // "70-framegate-utility.rules"
    // Where udev reads rules from; a rule found there is installed.
    static QStringList InstalledRuleFolders();
    // Where a copy of the rule comes with the program: beside it (build tree)
    // or in the udev folder of its installation prefix.
    static QStringList ShippedRuleFiles(const QString& strProgramDir);
    // The shell command that gives the devices to the desktop user: with the
    // rule installed, only the reload; else the install of the first shipped
    // copy that exists (the first one named when none does) and the reload.
    static QString RuleCommand(const QStringList& installedFolders, const QStringList& shippedFiles);
    // The device as the user can tell it apart: "USB FA6E:0015 (serial, node)".
    static QString DeviceText(const HidDeviceInfo& info);
    // A word for a POSIX shell: single-quoted unless it is plain.
    static QString ShellQuote(const QString& strWord);

signals:
    void refusedDevicesChanged();

private:
    void OnRefusedDevicesChanged();
    static QString DeviceKey(const HidDeviceInfo& info);

    QWidget* m_pWindow;
    QSet<QString> m_told;
    bool m_bShowing = false;
    CScopedNotify m_notify; // last: it ends the registration before the rest goes
};
