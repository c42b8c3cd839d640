#include "update/cfirmwareupdaterow.h"

#include "core/log/applogger.h"
#include "core/cflashroutine.h"
#include "core/cktautolock.h"
#include "core/log/consoleline.h"
#include "core/deviceentry.h"
#include "core/framegatepresenter.h"
#include "update/cdownloadfolder.h"
#include "update/cupdatechecker.h"
#include "update/cupdatedownloader.h"
#include "update/cupdatemanager.h"
#include "update/cupgradefirmwareqthread.h"
#include "update/wfirmwareinfodlg.h"
#include "update/wfirmwareupgradedlg.h"
#include "widgets/fgpalette.h"
#include "widgets/mainwindowpointer.h"
#include "widgets/qwrappermsgbox.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFile>
#include <QUrl>

#include <memory>

namespace
{
const QColor kOverall = FgPalette::kTextSoft;
const QColor kDone = FgPalette::kAccent;

void OpenHelp()
{
    QDesktopServices::openUrl(QUrl(g_updateManager.GetHelpURL()));
}
} // namespace

CFirmwareUpdateRow::CFirmwareUpdateRow(QWidget* pDialogParent)
    : QObject(pDialogParent), m_pDialogParent(pDialogParent)
{
    connect(&g_updateManager, &CUpdateManager::statusChangedCheckFirmware, this,
            &CFirmwareUpdateRow::onStatusChangedCheckFirmware);
    connect(&g_updateManager, &CUpdateManager::statusChangedDownloadFirmware, this,
            &CFirmwareUpdateRow::onStatusChangedDownload);
    connect(&g_updateManager, &CUpdateManager::upgradeImageChecked, this,
            &CFirmwareUpdateRow::OnImageChecked);
}

CFirmwareUpdateRow::~CFirmwareUpdateRow()
{
    // The prepared image goes with the page that prepared it.
    CDownloadFolder::RemoveWithPartial(m_strPreparedPath);
}

WFirmwareUpgradeDlg* CFirmwareUpdateRow::GetOpenDialog() const
{
    return m_pDialog.data();
}

const char* CFirmwareUpdateRow::StateName(int nState)
{
    static const char* const names[] = {"OPT_UI_NONE",        "OPT_UI_CHECK",      "OPT_UI_CHECKING",
                                        "OPT_UI_NEWVER",      "OPT_UI_NEWEST",     "OPT_UI_RETRY",
                                        "OPT_UI_DOWNLOADING", "OPT_UI_DOWNFAILED", "OPT_UI_UPGRADE",
                                        "OPT_UI_UPFAILED",    "OPT_UI_UPSUCCESS",  "OPT_UI_REFUSED"};
    return nState >= 0 && nState <= OPT_UI_REFUSED ? names[nState] : "";
}

void CFirmwareUpdateRow::SetState(int nState, const QString& strVersion)
{
    m_nState = nState;
    emit stateChanged(nState, strVersion);
}

void CFirmwareUpdateRow::Reset()
{
    bool bDevice = false;
    bool bUpdated = false;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
        bDevice = pEntry && pEntry->pDevice;
        bUpdated = pEntry && pEntry->bFirmwareUpdated;
    }
    if (!g_updateManager.m_bInitOk || !bDevice)
    {
        if (g_updateManager.m_bInitOk)
        {
            g_updateManager.StopCheck(0);
            g_updateManager.StopDownload(0);
        }
        SetState(OPT_UI_NONE);
    }
    else
    {
        SetState(bUpdated ? OPT_UI_UPSUCCESS : OPT_UI_CHECK);
    }
    CDownloadFolder::RemoveWithPartial(m_strPreparedPath);
}

QString CFirmwareUpdateRow::CurrentFirmwareText() const
{
    CKTAutoLock lock(g_presenter.GetLock());
    const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
    if (!pEntry)
        return QString();
    const uint32_t v = pEntry->channelInfo.u32FirmwareVersion;
    return QStringLiteral("%1.%2.%3").arg(v >> 24).arg((v >> 16) & 0xFF).arg(v & 0xFFFF);
}

void CFirmwareUpdateRow::StartDownload()
{
    // The image is kept under the program's own name for this package in the private
    // folder (the package address never names a file here), so only a partial file of
    // the same package is continued; what other packages left goes.
    m_strPreparedPath = CDownloadFolder::FirmwareImagePath(m_packageInfo);
    CDownloadFolder::RemoveOtherPackages(m_strPreparedPath);
    g_updateManager.StartDownloadFirmware(&m_packageInfo, m_strPreparedPath);
}

void CFirmwareUpdateRow::onClickFirmwareOption(int nType)
{
    WriteConsoleLine(QStringLiteral("WTabPageInfo::onClickFirmwareOption ") + StateName(nType));
    switch (nType)
    {
    case OPT_UI_CHECK:
    case OPT_UI_NEWEST:
    case OPT_UI_RETRY:
        qDebug() << "OPT_UI_CHECKING";
        SetState(OPT_UI_CHECKING);
        g_updateManager.StartCheckFirmware(nullptr);
        break;
    case OPT_UI_CHECKING:
        qDebug() << "OPT_UI_CHECKING";
        break;
    case OPT_UI_NEWVER:
        qDebug() << "OPT_UI_NEWVER";
        StartDownload();
        break;
    case OPT_UI_DOWNLOADING:
    {
        qDebug() << "OPT_UI_DOWNLOADING";
        g_updateManager.StopDownload(0);
        // The question belongs to the main window, centred on it like every box of
        // the program, not to the page that holds the row.
        auto pBox = std::make_unique<QWrapperMsgBox>(
            QWrapperMsgBox::TYPE_NOTICE, tr("Do you really want to stop downloading the new version?"),
            tr("Yes"), tr("No"), 420, 240, g_pMainWindow ? g_pMainWindow : m_pDialogParent);
        pBox->setObjectName(QStringLiteral("msgbox_firmware_download"));
        pBox->exec();
        if (pBox->GetResult() == QWrapperMsgBox::RESULT_OK)
            SetState(OPT_UI_NEWVER);
        else
            StartDownload();
        break;
    }
    case OPT_UI_DOWNFAILED:
        qDebug() << "OPT_UI_DOWNFAILED";
        StartDownload();
        break;
    case OPT_UI_UPGRADE:
        qDebug() << "OPT_UI_UPGRADE";
        onExecFirmwareUpgradeDlg();
        break;
    case OPT_UI_UPFAILED:
        qDebug() << "OPT_UI_UPFAILED";
        OpenHelp();
        break;
    case OPT_UI_UPSUCCESS:
        qDebug() << "OPT_UI_UPSUCCESS";
        break;
    default:
        qDebug() << "default";
        break;
    }
}

void CFirmwareUpdateRow::onClickFirmwareInfo()
{
    auto pDialog = std::make_unique<WFirmwareInfoDlg>(m_strReleaseNotes, m_pDialogParent);
    pDialog->exec();
}

void CFirmwareUpdateRow::onStatusChangedCheckFirmware(int nCheckStatus)
{
    switch (nCheckStatus)
    {
    case UPDATE_CHECK_FAILED:
        SetState(OPT_UI_RETRY);
        break;
    case UPDATE_CHECK_RUNNING:
        SetState(OPT_UI_CHECKING);
        break;
    case UPDATE_CHECK_LATEST:
        SetState(OPT_UI_NEWEST);
        break;
    case UPDATE_CHECK_NEWER:
        g_updateManager.GetFirmwarePackageInfo(&m_packageInfo);
        m_strReleaseNotes = tr("###Version ") + PackageInfo::Text(m_packageInfo.version) +
                            PackageInfo::Text(m_packageInfo.ChangeLog);
        SetState(OPT_UI_NEWVER);
        break;
    default:
        break;
    }
}

void CFirmwareUpdateRow::onStatusChangedDownload(int nDownloadStatus, int nPercent)
{
    switch (nDownloadStatus)
    {
    case DOWNLOAD_FAILED:
        SetState(nPercent == DOWNLOAD_REFUSED_NO_DIGEST ? OPT_UI_REFUSED : OPT_UI_DOWNFAILED);
        break;
    case DOWNLOAD_RUNNING:
        SetState(OPT_UI_DOWNLOADING);
        emit downloadProgress(float(nPercent));
        break;
    case DOWNLOAD_FINISHED:
        SetState(OPT_UI_UPGRADE, PackageInfo::Text(m_packageInfo.version));
        // No periodic check while the prepared image waits.
        g_updateManager.StopRegularCheck(0);
        break;
    default:
        break;
    }
}

void CFirmwareUpdateRow::onExecFirmwareUpgradeDlg()
{
    const QString strCurrent = CurrentFirmwareText();
    // The version the image itself holds (major.minor: its header has no build number), so
    // the user sees what is written; the document's text while the image cannot be read.
    QString strNew = PackageInfo::Text(m_packageInfo.version);
    uint16_t u16Major = 0;
    uint16_t u16Minor = 0;
    if (!m_strPreparedPath.isEmpty() &&
        CFirmwareImage::PeekVersion(QFile::encodeName(m_strPreparedPath).toStdString(), &u16Major, &u16Minor))
        strNew = QStringLiteral("%1.%2").arg(u16Major).arg(u16Minor);
    qDebug().noquote() << "onExecFirmwareUpgradeDlg() " + strCurrent + " => " + strNew;
    auto pDialog = std::make_unique<WFirmwareUpgradeDlg>(strCurrent, strNew, m_pDialogParent);
    m_pDialog = pDialog.get();
    connect(m_pDialog, &WFirmwareUpgradeDlg::updateDlgUpdateButtonClickSignal, this,
            &CFirmwareUpdateRow::onUpdateButtonClicked);
    connect(m_pDialog, &WFirmwareUpgradeDlg::sigRetry, this, &CFirmwareUpdateRow::onUpdateButtonClicked);
    connect(m_pDialog, &WFirmwareUpgradeDlg::sigMinimum, this, &CFirmwareUpdateRow::OnMinimum);
    connect(m_pDialog, &WFirmwareUpgradeDlg::sigDevLost, this, &CFirmwareUpdateRow::OnDevLost);
    pDialog->exec();
    const int nPage = pDialog->GetPage();
    pDialog.reset();
    m_pDialog = nullptr;
    if (nPage == WFirmwareUpgradeDlg::PAGE_FAILED || nPage == WFirmwareUpgradeDlg::PAGE_DEVICE_LOST)
    {
        auto pBox = std::make_unique<QWrapperMsgBox>(
            QWrapperMsgBox::TYPE_NOTICE,
            tr("The device may have been damaged. For further information,click the 'Help' button."),
            tr("OK"), tr("Help"), 420, 240, m_pDialogParent);
        pBox->exec();
        if (pBox->GetResult() != QWrapperMsgBox::RESULT_OK)
            OpenHelp();
    }
}

void CFirmwareUpdateRow::BeginFlow()
{
    m_bFlowOpen = true;
    emit sigUpgradeStatus(1);
}

void CFirmwareUpdateRow::EndFlow()
{
    // Status 2 alone gives the tray and title-bar menu back, so every way a write
    // ends, or fails to start, comes through here.
    m_bFlowOpen = false;
    emit sigUpgradeStatus(2);
}

void CFirmwareUpdateRow::onUpdateButtonClicked()
{
    qDebug() << "WTabPageInfo::onUpdateButtonClicked()";
    BeginFlow();
    DeviceEntry entry;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
        if (!pEntry)
        {
            EndFlow();
            return;
        }
        entry = *pEntry;
    }
    if (!m_strPreparedPath.isEmpty() && QFile::exists(m_strPreparedPath))
    {
        if (!m_bUpgradeConnected)
        {
            connect(&g_updateManager, &CUpdateManager::upgradeStatusChangedSignal, this,
                    &CFirmwareUpdateRow::UI_OnStatusChangedUpgrade);
            m_bUpgradeConnected = true;
        }
        // The image is read and checked off the GUI thread (a large one takes a second);
        // the dialog says so meanwhile, and OnImageChecked goes on.
        if (m_pDialog)
        {
            m_pDialog->SetPage(WFirmwareUpgradeDlg::PAGE_CHECKING);
            m_pDialog->SetCloseButtonEnabled(false);
        }
        if (g_updateManager.BeginUpgradeFirmwareThread(&entry, m_strPreparedPath,
                                                       PackageInfo::Text(m_packageInfo.version)))
            return;
        // Refused at once: an earlier write still runs.
        OnImageChecked(false, int(CFirmwareImage::Fault::None));
        return;
    }
    qDebug().noquote() << "WTabPageInfo::onUpdateButtonClicked() not found ktf file! upgrade stop " +
                              m_strPreparedPath;
    APP_LOG(LogLevel_Error, "WTabPageInfo::onUpdateButtonClicked",
            "WTabPageInfo::onUpdateButtonClicked() not found ktf file! upgrade stop " << m_strPreparedPath);
    RefuseImage(WFirmwareUpgradeDlg::PAGE_NO_FILE);
}

void CFirmwareUpdateRow::OnImageChecked(bool bStarted, int nFault)
{
    // The outcome of a write flow that has ended meanwhile (the device was lost) is not ours.
    if (!m_bFlowOpen)
        return;
    if (bStarted)
    {
        if (m_pDialog)
        {
            m_pDialog->SetArrowVisible(false);
            m_pDialog->SetPage(WFirmwareUpgradeDlg::PAGE_WRITING);
            // The ring shows a percentage from the start, however soon the write ends.
            m_pDialog->SetStepText(0, QStringLiteral("0%"), kOverall);
            m_pDialog->SetCloseButtonEnabled(false);
        }
        return;
    }
    const auto fault = static_cast<CFirmwareImage::Fault>(nFault);
    APP_LOG(LogLevel_Error, "WTabPageInfo::onUpdateButtonClicked",
            "the firmware image was refused; nothing was written: " << m_strPreparedPath);
    if (fault != CFirmwareImage::Fault::None && fault != CFirmwareImage::Fault::Unreadable)
    {
        // Nothing was erased. The file is of no use, so it goes, and the next check
        // starts clean instead of fetching the same bad file again unasked.
        RefuseImage(fault == CFirmwareImage::Fault::Device ? WFirmwareUpgradeDlg::PAGE_OTHER_DEVICE
                                                           : WFirmwareUpgradeDlg::PAGE_DAMAGED);
        return;
    }
    RefuseImage(WFirmwareUpgradeDlg::PAGE_NO_FILE);
}

void CFirmwareUpdateRow::RefuseImage(int nPage)
{
    g_updateManager.StopUpgradeFirmwareThread();
    if (nPage != WFirmwareUpgradeDlg::PAGE_NO_FILE)
        CDownloadFolder::RemoveWithPartial(m_strPreparedPath);
    if (m_pDialog)
    {
        m_pDialog->SetPage(nPage);
        m_pDialog->SetCloseButtonEnabled(true);
    }
    SetState(OPT_UI_CHECK);
    EndFlow();
}

void CFirmwareUpdateRow::EndWrite()
{
    if (m_pDialog)
        m_pDialog->SetCloseButtonEnabled(true);
    g_updateManager.StopUpgradeFirmwareThread();
    EndFlow();
}

void CFirmwareUpdateRow::UI_OnStatusChangedUpgrade(int nUpgradeStatus, int nPercent)
{
    qDebug().nospace() << "WTabPageInfo::UI_OnStatusChangedUpgrade nUpgradeStatus " << nUpgradeStatus
                       << ", nPercent " << nPercent;
    switch (nUpgradeStatus)
    {
    case RESULT_ERASING:
    case RESULT_WRITTING:
    case RESULT_VERIFYING:
        if (m_pDialog)
            ShowProgress(nUpgradeStatus, nPercent);
        break;
    case RESULT_VERIFY_END:
    case RESULT_ERASE_FAILED:
    case RESULT_WRITE_FAILED:
    case RESULT_VERIFY_FAILED:
    case RESULT_NOT_NEEDED:
        // The end of the write is handled whether or not its dialog is still open:
        // the menu comes back and the manager stops repeating the status.
        if (m_pDialog || m_bFlowOpen)
            EndOfWrite(nUpgradeStatus);
        break;
    default:
        break;
    }
}

void CFirmwareUpdateRow::ShowProgress(int nUpgradeStatus, int nPercent)
{
    auto overallText = [](int nOverall) { return QString::number(nOverall) + QLatin1Char('%'); };
    switch (nUpgradeStatus)
    {
    case RESULT_ERASING:
    {
        const int nOverall = nPercent / 3;
        m_pDialog->SetStepText(0, overallText(nOverall), kOverall);
        m_pDialog->SetStepProgress(0, nPercent * 360 / 100 / 3);
        m_pDialog->SetStepProgress(1, nPercent);
        m_pDialog->SetStepProgress(3, 0);
        m_pDialog->SetStepProgress(2, 0);
        qDebug().noquote() << "WTabPageInfo::UI_OnStatusChangedUpgrade RESULT_ERASING " +
                                  overallText(nOverall);
        break;
    }
    case RESULT_WRITTING:
    {
        m_pDialog->SetStepText(1, WFirmwareUpgradeDlg::tr("Erasing"), kDone);
        m_pDialog->SetStepProgress(1, 100);
        const int nOverall = nPercent / 3 + 33;
        m_pDialog->SetStepText(0, overallText(nOverall), kOverall);
        m_pDialog->SetStepProgress(0, int(nOverall * 360.0 / 100));
        m_pDialog->SetStepProgress(2, nPercent);
        qDebug().noquote() << "WTabPageInfo::UI_OnStatusChangedUpgrade RESULT_WRITTING " +
                                  overallText(nOverall);
        break;
    }
    case RESULT_VERIFYING:
    {
        m_pDialog->SetStepText(1, WFirmwareUpgradeDlg::tr("Erasing"), kDone);
        m_pDialog->SetStepText(2, WFirmwareUpgradeDlg::tr("Writing"), kDone);
        m_pDialog->SetStepProgress(1, 100);
        m_pDialog->SetStepProgress(2, 100);
        const int nOverall = nPercent / 3 + 66;
        m_pDialog->SetStepText(0, overallText(nOverall), kOverall);
        m_pDialog->SetStepProgress(0, int(nOverall * 360.0 / 100));
        m_pDialog->SetStepProgress(3, nPercent);
        qDebug().noquote() << "WTabPageInfo::UI_OnStatusChangedUpgrade RESULT_VERIFYING " +
                                  overallText(nOverall);
        break;
    }
    default:
        break;
    }
}

void CFirmwareUpdateRow::EndOfWrite(int nUpgradeStatus)
{
    switch (nUpgradeStatus)
    {
    case RESULT_VERIFY_END:
    {
        if (m_pDialog)
        {
            m_pDialog->SetStepText(1, WFirmwareUpgradeDlg::tr("Erasing"), kDone);
            m_pDialog->SetStepText(2, WFirmwareUpgradeDlg::tr("Writing"), kDone);
            m_pDialog->SetStepText(3, WFirmwareUpgradeDlg::tr("Verifying"), kDone);
            for (int nStep = 1; nStep <= 3; ++nStep)
                m_pDialog->SetStepProgress(nStep, 100);
            m_pDialog->SetStepText(0, tr("100%"), kOverall);
            m_pDialog->SetStepProgress(0, 360);
            // The full ring stays a moment before the success page replaces it: a
            // small image is written between two polls, and would show no progress.
            m_pDialog->SetPageLater(WFirmwareUpgradeDlg::PAGE_SUCCESS, SUCCESS_HOLD_MS);
        }
        qDebug() << "WTabPageInfo::UI_OnStatusChangedUpgrade RESULT_VERIFY_END ";
        SetState(OPT_UI_UPSUCCESS);
        EndWrite();
        CKTAutoLock lock(g_presenter.GetLock());
        DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
        if (pEntry && pEntry->pDevice)
        {
            pEntry->bFirmwareUpdated = true;
            // The device restarts on its new firmware: the window stays with it.
            g_presenter.ExpectRestart(*pEntry);
        }
        break;
    }
    case RESULT_ERASE_FAILED:
    case RESULT_WRITE_FAILED:
    case RESULT_VERIFY_FAILED:
        if (m_pDialog)
            m_pDialog->SetPage(WFirmwareUpgradeDlg::PAGE_FAILED);
        SetState(OPT_UI_UPFAILED);
        EndWrite();
        break;
    case RESULT_NOT_NEEDED:
        // The image is not newer than what the device runs: nothing was written.
        SetState(OPT_UI_NEWEST);
        EndWrite();
        if (m_pDialog)
            m_pDialog->reject();
        break;
    default:
        break;
    }
}

void CFirmwareUpdateRow::OnMinimum()
{
    emit sigUpgradeStatus(3);
    if (m_pDialog)
        m_pDialog->showMinimized();
}

void CFirmwareUpdateRow::OnDevLost()
{
    if (!m_pDialog)
        return;
    const int nPage = m_pDialog->GetPage();
    if (nPage == WFirmwareUpgradeDlg::PAGE_CHECKING)
    {
        // Nothing was erased yet: the check is dropped and the dialog goes, as before Update.
        g_updateManager.StopUpgradeFirmwareThread();
        EndFlow();
        m_pDialog->SetCloseButtonEnabled(true);
        m_pDialog->close();
        return;
    }
    // A write that has ended well may still show its full ring for a moment.
    const bool bSucceeded = nPage == WFirmwareUpgradeDlg::PAGE_WRITING && !m_bFlowOpen;
    if (nPage == WFirmwareUpgradeDlg::PAGE_CONFIRM || nPage == WFirmwareUpgradeDlg::PAGE_SUCCESS ||
        bSucceeded)
    {
        m_pDialog->close();
        return;
    }
    g_updateManager.StopUpgradeFirmwareThread();
    m_pDialog->SetPage(WFirmwareUpgradeDlg::PAGE_DEVICE_LOST);
    m_pDialog->SetCloseButtonEnabled(true);
    // The write has ended with the device: the menu comes back.
    if (m_bFlowOpen)
        EndFlow();
    bool bGone = false;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
        bGone = !pEntry || !pEntry->pDevice;
    }
    if (bGone)
        m_pDialog->reject();
}
