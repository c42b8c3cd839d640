#include "shell/shellmessages.h"

#include "editors/writeoutcome.h"
#include "widgets/csystembutton.h"
#include "widgets/focusstate.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"

#include <QCoreApplication>

namespace
{
const char* const kContext = "ShellMessages";

QString Text(ShellMessage message)
{
    switch (message)
    {
    case ShellMessage::SaveFailed:
        return QCoreApplication::translate(
            kContext,
            QT_TRANSLATE_NOOP(
                "ShellMessages",
                "The settings could not be saved to the device. The changes are kept; please try again."));
    case ShellMessage::ResetFailed:
        return QCoreApplication::translate(
            kContext,
            QT_TRANSLATE_NOOP("ShellMessages",
                              "The device could not restore its default settings. Nothing was changed."));
    case ShellMessage::Unconfirmed:
        return UnconfirmedWriteText();
    case ShellMessage::ReloadFailed:
        return QCoreApplication::translate(
            kContext,
            QT_TRANSLATE_NOOP("ShellMessages",
                              "The device could not return to its saved settings. The changes are kept."));
    case ShellMessage::RebootFailed:
        return QCoreApplication::translate(
            kContext,
            QT_TRANSLATE_NOOP("ShellMessages", "The device could not be restarted. Please reconnect the "
                                               "device so that all options take effect."));
    case ShellMessage::ReportFailed:
        return QCoreApplication::translate(
            kContext, QT_TRANSLATE_NOOP("ShellMessages", "The report could not be saved."));
    case ShellMessage::AutoRunFailed:
        return QCoreApplication::translate(
            kContext, QT_TRANSLATE_NOOP("ShellMessages", "The start with the system could not be changed."));
    case ShellMessage::InstallerFailed:
        return QCoreApplication::translate(
            kContext, QT_TRANSLATE_NOOP("ShellMessages",
                                        "The installer could not be started. The new version is kept at "
                                        "%1; you can install it with \"sudo apt install %1\"."));
    case ShellMessage::UpdateNotConfirmed:
        return QCoreApplication::translate(
            kContext, QT_TRANSLATE_NOOP("ShellMessages", "The installer has not confirmed that it took the "
                                                         "package. The new version is kept at %1."));
    case ShellMessage::UpdateHandedOver:
        return QCoreApplication::translate(
            kContext, QT_TRANSLATE_NOOP("ShellMessages",
                                        "The new version has been handed to the system's software installer. "
                                        "Framegate Utility closes now: finish the installation there, then "
                                        "start Framegate Utility again."));
    case ShellMessage::UpdateInFolder:
        return QCoreApplication::translate(
            kContext,
            QT_TRANSLATE_NOOP("ShellMessages",
                              "The new version has been downloaded to %1, in the folder that is now open. "
                              "Framegate Utility closes now: install the new version from there, "
                              "then start Framegate Utility again."));
    }
    return QString();
}
} // namespace

void ShowShellMessage(QWidget* pParent, ShellMessage message, const QString& strPath)
{
    QString strText = Text(message);
    if (strText.contains(QLatin1String("%1")))
        strText = strText.arg(strPath);
    QWrapperMsgBox box(QWrapperMsgBox::TYPE_NOTICE, strText,
                       QCoreApplication::translate(kContext, QT_TRANSLATE_NOOP("ShellMessages", "OK")),
                       QString(), 420, 260, pParent);
    const bool bNextStep =
        message == ShellMessage::UpdateHandedOver || message == ShellMessage::UpdateInFolder;
    box.setObjectName(bNextStep ? QStringLiteral("msgbox_shell_notice")
                                : QStringLiteral("msgbox_shell_failure"));
    box.exec();
}
