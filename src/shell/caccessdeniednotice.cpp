#include "shell/caccessdeniednotice.h"

#include "core/log/applogger.h"
#include "core/logtext.h"
#include "core/framegatepresenter.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/richtext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <memory>

const char* const CAccessDeniedNotice::RuleFileName = "70-framegate-utility.rules";

namespace
{
// Room for a two-line explanation and a command that wraps onto three lines.
constexpr int kDeniedBoxWidth = 560;
constexpr int kDeniedBoxHeight = 320;
} // namespace

CAccessDeniedNotice::CAccessDeniedNotice(QWidget* pWindow) : m_pWindow(pWindow), m_notify(g_presenter, this)
{
    connect(this, &CAccessDeniedNotice::refusedDevicesChanged, this,
            &CAccessDeniedNotice::OnRefusedDevicesChanged, Qt::QueuedConnection);
    m_notify.Attach();
    // Devices refused before this listener existed are in the presenter's list.
    emit refusedDevicesChanged();
}

void CAccessDeniedNotice::OnDeviceAccessDenied()
{
    emit refusedDevicesChanged();
}

QStringList CAccessDeniedNotice::InstalledRuleFolders()
{
    return {QStringLiteral("/etc/udev/rules.d"), QStringLiteral("/usr/lib/udev/rules.d"),
            QStringLiteral("/lib/udev/rules.d")};
}

QStringList CAccessDeniedNotice::ShippedRuleFiles(const QString& strProgramDir)
{
    const QDir dir(strProgramDir);
    return {QDir::cleanPath(dir.filePath(QLatin1String(RuleFileName))),
            QDir::cleanPath(dir.filePath(QStringLiteral("../udev/rules.d/")) + QLatin1Char('/') +
                            QLatin1String(RuleFileName))};
}

QString CAccessDeniedNotice::ShellQuote(const QString& strWord)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+:=@%,-]+$"));
    if (plain.match(strWord).hasMatch())
        return strWord;
    QString strQuoted = strWord;
    strQuoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + strQuoted + QLatin1Char('\'');
}

QString CAccessDeniedNotice::RuleCommand(const QStringList& installedFolders, const QStringList& shippedFiles)
{
    // udev applies the rule's "uaccess" tag to devices already present only
    // when they are triggered again.
    const QString strReload =
        QStringLiteral("sudo udevadm control --reload && sudo udevadm trigger --subsystem-match=hidraw");
    for (const QString& strFolder : installedFolders)
        if (QFileInfo::exists(QDir(strFolder).filePath(QLatin1String(RuleFileName))))
            return strReload;
    QString strSource = shippedFiles.value(0);
    for (const QString& strFile : shippedFiles)
        if (QFileInfo::exists(strFile))
        {
            strSource = strFile;
            break;
        }
    return QStringLiteral("sudo install -m 0644 ") + ShellQuote(strSource) +
           QStringLiteral(" /etc/udev/rules.d/ && ") + strReload;
}

QString CAccessDeniedNotice::DeviceText(const HidDeviceInfo& info)
{
    // No words in it: it reads the same in every language.
    QStringList details;
    if (!info.serial.empty())
        details << QString::fromStdString(info.serial);
    if (!info.deviceNode.empty())
        details << QString::fromStdString(info.deviceNode);
    QString strText = QString::asprintf("USB %04X:%04X", info.vendorId, info.productId);
    if (!details.isEmpty())
        strText += QStringLiteral(" (") + details.join(QStringLiteral(", ")) + QLatin1Char(')');
    return strText;
}

QString CAccessDeniedNotice::DeviceKey(const HidDeviceInfo& info)
{
    // The same device on a new plug keeps its ids and serial; without a serial
    // its USB port stands for it.
    const std::string& strWhich = !info.serial.empty()             ? info.serial
                                  : !info.parentInstanceId.empty() ? info.parentInstanceId
                                                                   : info.devicePath;
    return QStringLiteral("%1:%2:").arg(info.vendorId).arg(info.productId) + QString::fromStdString(strWhich);
}

void CAccessDeniedNotice::OnRefusedDevicesChanged()
{
    // A box already open goes on to the devices refused meanwhile when it closes.
    if (m_bShowing)
        return;
    m_bShowing = true;
    bool bTold = true;
    while (bTold)
    {
        bTold = false;
        for (const HidDeviceInfo& info : g_presenter.GetRefusedDevices())
        {
            const QString strKey = DeviceKey(info);
            if (m_told.contains(strKey))
                continue;
            m_told.insert(strKey);
            bTold = true;
            const QString strDevice = DeviceText(info);
            const QString strCommand =
                RuleCommand(InstalledRuleFolders(), ShippedRuleFiles(QCoreApplication::applicationDirPath()));
            APP_LOG(LogLevel_Error, "CAccessDeniedNotice::OnRefusedDevicesChanged",
                    "access denied to the Framegate device "
                        << LogText(strDevice) << "; give it to the desktop user with: " << strCommand);
            // One step of the command a line: a shell takes it the same when
            // pasted, since a line ending in "&&" goes on.
            const QString strText =
                tr("The Framegate device %1 is connected, but this user may not open it, so it cannot be "
                   "shown. Install the program's udev rule with this command, then unplug the device and "
                   "plug "
                   "it in again:")
                    .arg(EscapeRichText(strDevice)) +
                QStringLiteral("<br><br>") +
                EscapeRichText(strCommand)
                    .replace(QStringLiteral(" &amp;&amp; "), QStringLiteral(" &amp;&amp;<br>"));
            auto pBox = std::make_unique<QWrapperMsgBox>(QWrapperMsgBox::TYPE_NOTICE, strText, tr("OK"),
                                                         kDeniedBoxWidth, kDeniedBoxHeight, m_pWindow);
            pBox->setObjectName(QStringLiteral("msgbox_access_denied"));
            QLabel* pMessage = pBox->GetMessageLabel();
            pMessage->setGeometry(80, 20, kDeniedBoxWidth - 110, kDeniedBoxHeight - 90 - 30);
            // The command is there to be copied into a terminal.
            pMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
            pBox->exec();
        }
    }
    m_bShowing = false;
}
