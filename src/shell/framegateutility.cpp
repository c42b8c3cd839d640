#include "shell/framegateutility.h"

#include "shell/aboutdialog.h"
#include "pages/allpropertypage.h"
#include "core/log/applogger.h"
#include "shell/chandoffrun.h"
#include "shell/cinstallerhandoff.h"
#include "shell/cnotansweringnotice.h"
#include "core/cktautolock.h"
#include "shell/creportfile.h"
#include "platform/cscreenfacts.h"
#include "update/appupgradedialog.h"
#include "update/cupdatemanager.h"
#include "shell/customactionwidget.h"
#include "core/deviceentry.h"
#include "shell/displayscale.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "shell/screenscale.h"
#include "shell/settingsbar.h"
#include "shell/shellmessages.h"
#include "shell/titlebar.h"
#include "widgets/csystembutton.h"
#include "widgets/fgpalette.h"
#include "widgets/focusstate.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"
#include "widgets/imageformatplugins.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPainter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <cstdio>
#include <memory>

namespace
{
// The four texts of a firmware check, each at most 31 characters.
struct FirmwareCheckTexts
{
    char szProductId[32] = {};
    char szFirmwareId[32] = {};
    char szHardwareVersion[32] = {};
    char szFirmwareVersion[32] = {};
};

void FillFirmwareCheckTexts(const ChannelInfo& info, FirmwareCheckTexts& texts)
{
    std::snprintf(texts.szProductId, sizeof(texts.szProductId), "%d", static_cast<int>(info.u16ProductId));
    std::snprintf(texts.szFirmwareId, sizeof(texts.szFirmwareId), "%d", static_cast<int>(info.u8FirmwareId));
    std::snprintf(texts.szHardwareVersion, sizeof(texts.szHardwareVersion), "%c", info.chHardwareVersion);
    std::snprintf(texts.szFirmwareVersion, sizeof(texts.szFirmwareVersion), "%d.%d.%d",
                  static_cast<int>(info.FirmwareMajor()), static_cast<int>(info.FirmwareMinor()),
                  static_cast<int>(info.FirmwareBuild()));
}

bool HasTrayHost()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}
} // namespace

FramegateUtility::FramegateUtility(QWidget* pParent) : QDialog(pParent), m_exitWriter(g_presenter)
{
    setFixedSize(592, 720);
    setFocusPolicy(Qt::NoFocus);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    setWindowTitle(QStringLiteral("Framegate Utility"));
    m_settings.LoadSettings();

    m_pTitleBar = new TitleBar(this);
    connect(m_pTitleBar, &TitleBar::allDevicesRemoved, this, &FramegateUtility::OnAllDeviceRemoved);
    connect(m_pTitleBar, &TitleBar::minBtnClicked, this, &FramegateUtility::OnMinBtnClicked);
    connect(m_pTitleBar, &TitleBar::closeBtnClicked, this, &FramegateUtility::OnCloseBtnClicked);
    connect(m_pTitleBar, &TitleBar::reloadAllTabPages, this, &FramegateUtility::OnReloadAllTabPages);
    connect(m_pTitleBar, &TitleBar::restoreMainWindow, this, &FramegateUtility::OnRestoreMainWindow);
    connect(m_pTitleBar, &TitleBar::trayMenuRequested, this, &FramegateUtility::OnTrayMenuRequested);

    m_pSettingsBar = new SettingsBar(this);
    connect(m_pSettingsBar, &SettingsBar::exportBtnClicked, this, &FramegateUtility::OnExportBtnClicked);
    connect(m_pSettingsBar, &SettingsBar::defaultBtnClicked, this, &FramegateUtility::OnDefaultBtnClicked);

    // Made in the window, after the bars: a page container made without a parent would be
    // worked out by the style again, all of it, when the layout moves it in; after the bars,
    // it follows them in the focus chain as it did when it was moved in.
    m_pPropertyPage = new AllPropertyPage(this);
    connect(m_pPropertyPage, &AllPropertyPage::sigUpgradeStatus, this,
            &FramegateUtility::OnUpgradeFirmwareStatus);
    // Direct: the title bar emits under the device lock, before it has the pages reloaded.
    connect(m_pTitleBar, &TitleBar::updateUIByProduct, m_pPropertyPage, &AllPropertyPage::UpdateUI_ByProduct);
    // A device away restarting keeps its pages, greyed, until they are read from it again.
    connect(m_pTitleBar, &TitleBar::currentDeviceRestarting, m_pPropertyPage,
            [this](bool bAway) { m_pPropertyPage->GetTabWidget()->setEnabled(!bAway); });
    // Direct: the timers stop before the restart request goes out.
    connect(m_pSettingsBar, &SettingsBar::stopRefreshTimers, m_pPropertyPage,
            &AllPropertyPage::StopRefreshTimers);
    connect(m_pSettingsBar, &SettingsBar::startRefreshTimers, m_pPropertyPage,
            &AllPropertyPage::StartRefreshTimers);

    BuildTray();

    m_pNotAnswering = new CNotAnsweringNotice(this);
    connect(m_pNotAnswering, &CNotAnsweringNotice::deviceAnswersAgain, this,
            &FramegateUtility::OnCurrentDeviceAnswersAgain);
    // The notice names the device that does not answer, whichever is current.
    connect(m_pTitleBar, &TitleBar::reloadAllTabPages, m_pNotAnswering,
            &CNotAnsweringNotice::OnCurrentDeviceChanged);
    connect(m_pTitleBar, &TitleBar::allDevicesRemoved, m_pNotAnswering,
            &CNotAnsweringNotice::OnCurrentDeviceChanged);

    m_pPropertyPage->SetFocusTargets(m_pSettingsBar, m_pTitleBar->GetCenterWidget());
    m_pSettingsBar->SetForwardTarget(m_pTitleBar->GetCenterWidget());
    m_pSettingsBar->SetBackwardTarget(m_pPropertyPage->GetTabWidget());

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pTitleBar, 32);
    pLayout->addWidget(m_pPropertyPage);
    pLayout->addWidget(m_pSettingsBar);

    if (g_updateManager.m_bInitOk)
    {
        g_updateManager.StartRegularCheckSoftware();
        connect(&g_updateManager, &CUpdateManager::statusChangedCheckSoftware, this,
                &FramegateUtility::OnCheckingSoftwareStatus);
    }

    // The first device selection runs here, not queued for the event loop: the window
    // is then shown filled, instead of painted empty and again once filled.
    m_pTitleBar->OnTitleBarDeviceComeOrLost(false);
    m_pSettingsBar->OnSettingBarDeviceComeOrLost();

    connect(this, &FramegateUtility::signal_showMainWindow, this, &FramegateUtility::OnShowMainWindow);
    connect(this, &FramegateUtility::signal_closeMainWindow, this, &FramegateUtility::OnExitClicked);

    auto* pScreenFacts = new CScreenFacts(this);
    connect(pScreenFacts, &CScreenFacts::dpiChanged, this, &FramegateUtility::OnDpiChanged);
}

FramegateUtility::~FramegateUtility()
{
    if (!m_settings.SaveSettings())
        APP_LOG(LogLevel_Error, "FramegateUtility::~FramegateUtility",
                "per-user settings could not be written");
}

QWidgetAction* FramegateUtility::AddTrayRow(const QString& strText, const QString& strIconPath,
                                            CustomActionWidget** ppRow)
{
    auto* pAction = new QWidgetAction(this);
    auto* pRow = new CustomActionWidget(strText, nullptr, strIconPath);
    pAction->setDefaultWidget(pRow);
    pRow->SetAction(pAction);
    *ppRow = pRow;
    return pAction;
}

void FramegateUtility::BuildTray()
{
    m_pTrayMenu = new QMenu(this);
    m_pTrayMenu->setFixedWidth(220);
    SetMenuStyle(m_pTrayMenu);

    m_pOpenAction = AddTrayRow(tr("Open main window"), QString(), &m_pOpenRow);
    m_pAutoRunAction = AddTrayRow(tr("Boot to run"), QString(), &m_pAutoRunRow);
    m_pAutoRunRow->m_bCheckable = true;
    m_pAutoRunRow->m_bChecked = m_settings.m_nAutoRun != 0;
    m_pAutoRunRow->UpdateCheckMark();
    m_pAcceptMessageAction = AddTrayRow(tr("Accept prompt message"), QString(), &m_pAcceptMessageRow);
    m_pAcceptMessageRow->m_bCheckable = true;
    m_pAcceptMessageRow->m_bChecked = m_settings.m_nAcceptMessage != 0;
    m_pAcceptMessageRow->UpdateCheckMark();
    m_pUpdateAction =
        AddTrayRow(tr("Check for updates..."), QStringLiteral(":/app_upgrade/update_tips"), &m_pUpdateRow);
    m_pAboutAction = AddTrayRow(tr("About"), QString(), &m_pAboutRow);
    m_pExitAction = AddTrayRow(tr("Exit"), QString(), &m_pExitRow);

    m_pTrayMenu->addAction(m_pOpenAction);
    m_pTrayMenu->addSeparator();
    m_pTrayMenu->addAction(m_pAutoRunAction);
    m_pTrayMenu->addAction(m_pAcceptMessageAction);
    m_pTrayMenu->addSeparator();
    if (g_updateManager.m_bInitOk)
        m_pTrayMenu->addAction(m_pUpdateAction);
    m_pTrayMenu->addAction(m_pAboutAction);
    m_pTrayMenu->addSeparator();
    m_pTrayMenu->addAction(m_pExitAction);

    connect(m_pOpenAction, &QAction::triggered, this, &FramegateUtility::OnShowMainWindow);
    connect(m_pAutoRunAction, &QAction::triggered, this, &FramegateUtility::OnSetAutoRun);
    connect(m_pAcceptMessageAction, &QAction::triggered, this, &FramegateUtility::OnSetAcceptMessage);
    connect(m_pUpdateAction, &QAction::triggered, this, &FramegateUtility::OnUpgradeDialog);
    connect(m_pAboutAction, &QAction::triggered, this, &FramegateUtility::OnShowAboutDialog);
    connect(m_pExitAction, &QAction::triggered, this, &FramegateUtility::OnExitClicked);
    // However the menu opens: from the tray, from the title bar, or drawn by a
    // D-Bus tray host, which asks for it before it shows it.
    connect(m_pTrayMenu, &QMenu::aboutToShow, this, &FramegateUtility::RefreshAutoRunRow);

    m_pTrayIcon = new QSystemTrayIcon(this);
    m_pTrayIcon->setToolTip(tr("Kestrine Framegate Utility"));
    // Read as a picture: an icon made from a file name without a suffix has Qt work out
    // the file's type from its contents first, with the whole MIME database.
    m_pTrayIcon->setIcon(QIcon(QPixmap(QStringLiteral(":/FramegateUtility/framegateutility_24"))));
    m_pTrayIcon->setContextMenu(m_pTrayMenu);
    m_pTrayIcon->setVisible(true);
    connect(m_pTrayIcon, &QSystemTrayIcon::activated, this, &FramegateUtility::OnActivedSysTrayIcon);
    connect(m_pTrayIcon, &QSystemTrayIcon::messageClicked, this, &FramegateUtility::OnMessageClicked);
}

QList<CustomActionWidget*> FramegateUtility::GetTrayRows() const
{
    QList<CustomActionWidget*> rows;
    for (QAction* pAction : m_pTrayMenu->actions())
    {
        if (auto* pWidgetAction = qobject_cast<QWidgetAction*>(pAction))
            rows << qobject_cast<CustomActionWidget*>(pWidgetAction->defaultWidget());
    }
    return rows;
}

void FramegateUtility::OnUpgradeFirmwareStatus(int nStatus)
{
    if (nStatus == 1)
        m_pTrayMenu->setEnabled(false);
    else if (nStatus == 2)
        m_pTrayMenu->setEnabled(true);
    else if (nStatus == 3)
        showMinimized();
}

void FramegateUtility::OnAllDeviceRemoved()
{
    m_pPropertyPage->ReloadAllTabPages(true);
}

void FramegateUtility::OnRestoreMainWindow()
{
    if (!isVisible())
        showNormal();
}

void FramegateUtility::OnMinBtnClicked()
{
    showMinimized();
}

void FramegateUtility::OnCloseBtnClicked()
{
    if (!HasTrayHost())
    {
        // Without a tray there would be no way back to a hidden window.
        showMinimized();
        return;
    }
    hide();
    if (m_settings.m_nAcceptMessage)
        m_pTrayIcon->showMessage(
            QString(),
            tr("Click on the icon to restore the window.\n(Click here to disable showing this message.)"),
            QSystemTrayIcon::Information, 10000);
}

void FramegateUtility::OnExportBtnClicked()
{
    QString strDefaultPath;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
        if (!pEntry)
            return;
        const QString strDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        strDefaultPath =
            strDocuments + QStringLiteral("/") +
            CReportFile::DefaultFileName(QString::fromStdString(pEntry->channelInfo.strProductName),
                                         QString::fromStdString(pEntry->channelInfo.strSerialNumber));
    }
    if (!m_fnAskReportPath)
        ImageFormatPlugins::Allow(); // the dialog's themed icons
    const QString strPath = m_fnAskReportPath
                                ? m_fnAskReportPath(strDefaultPath)
                                : QFileDialog::getSaveFileName(this, tr("Export"), strDefaultPath,
                                                               QStringLiteral("HTML Files(*.htm)"));
    if (strPath.isEmpty())
        return;
    // The file is written once every report has come from the device; meanwhile the
    // pages say they are reading and the window goes on.
    QPointer<FramegateUtility> pThis(this);
    m_pPropertyPage->RequestReport(
        [pThis, strPath](bool bRead, const QString& strBody)
        {
            if (!pThis)
                return;
            QString strError;
            if (!bRead)
                strError = QStringLiteral("the device did not answer");
            else if (CReportFile::Write(strPath, strBody, QDateTime::currentDateTime(), &strError))
                return;
            APP_LOG(LogLevel_Error, "FramegateUtility::OnExportBtnClicked",
                    "report not written: " << strPath << ": " << strError);
            ShowShellMessage(pThis, ShellMessage::ReportFailed);
        });
}

void FramegateUtility::OnDefaultBtnClicked()
{
    m_pPropertyPage->SetDefaultVolume();
    m_pPropertyPage->ReloadPropertyPage(true);
    g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
}

void FramegateUtility::OnShowMainWindow()
{
    APP_LOG(LogLevel_Info, "FramegateUtility::OnShowMainWindow", "show main window");
    showNormal();
    show();
    raise();
    activateWindow();
    if (auto* pBox = findChild<QWidget*>(QStringLiteral("dialog_msgbox")))
        pBox->activateWindow();
    if (auto* pDialog = findChild<QWidget*>(QStringLiteral("dialog_customdlg")))
        pDialog->activateWindow();
}

void FramegateUtility::OnExitClicked()
{
    // A firmware write must never be cut off.
    if (g_presenter.IsUpgrading())
        return;
    m_bExit = true;
    close();
}

void FramegateUtility::OnReloadAllTabPages()
{
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
        if (pEntry && g_updateManager.m_bInitOk)
        {
            g_updateManager.StopCheck(0);
            g_updateManager.StopDownload(0);
            g_updateManager.StopUpgradeFirmwareThread();
            if (pEntry->bFirmwareUpdated)
            {
                g_updateManager.StopRegularCheck(0);
            }
            else
            {
                FirmwareCheckTexts texts;
                FillFirmwareCheckTexts(pEntry->channelInfo, texts);
                const KTU_FIRMWARE_CHECK_PARAM param{texts.szProductId, texts.szFirmwareId,
                                                     texts.szHardwareVersion, texts.szFirmwareVersion};
                g_updateManager.StartRegularCheckFirmware(&param);
            }
        }
    }
    m_pPropertyPage->ReloadAllTabPages(true);
}

void FramegateUtility::OnCurrentDeviceAnswersAgain()
{
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const int nIndex = g_presenter.GetCurrentIndex();
        if (nIndex < 0)
            return;
        // Its notification thread found no answer either: it starts anew.
        g_presenter.SetCurrentDevice(nIndex, true);
    }
    // Not a reload: the tab and what is unsaved stay as they are.
    m_pPropertyPage->ReadPagesAgain();
}

void FramegateUtility::OnShowAboutDialog()
{
    if (g_presenter.HasOpenDialog() || m_bAboutOpen)
        return;
    m_bAboutOpen = true;
    {
        AboutDialog about(this);
        if (!isVisible())
            showNormal();
        about.exec();
    }
    m_bAboutOpen = false;
}

void FramegateUtility::AskExitWithChanges()
{
    const ChangeLevel nLevel = g_presenter.GetChangeLevel();
    QString strText = tr("Are you sure to discard these changes?");
    int nHeight = 240;
    // Both levels ask the same here: there is no driver to uninstall, only the
    // device to reconnect.
    if (nLevel == ChangeLevel::Reconnect || nLevel == ChangeLevel::Reinstall)
    {
        strText = tr("Are you sure to discard these changes? If you clicked \"No\" and some options will "
                     "only take effect after reconnecting the device.");
        nHeight = 260;
    }
    int nResult = 0;
    {
        QWrapperMsgBox box(QWrapperMsgBox::TYPE_CHANGES_LOST, strText, tr("Yes"), tr("No"), 420, nHeight,
                           this);
        box.exec();
        nResult = box.GetResult();
    }
    if (nResult != 1 && nResult != 2)
    {
        std::fputs("do not exit main\n", stdout);
        std::fflush(stdout);
        return;
    }
    const bool bReload = nResult == 1;
    m_bExitWriting = true;
    m_exitWriter.Write(
        std::string(),
        [bReload](FramegateDevice& device)
        { return bReload ? device.ReloadOptions() : device.SaveOptions(); },
        [this, bReload](CDeviceWriter::Outcome outcome)
        {
            m_bExitWriting = false;
            if (outcome == CDeviceWriter::Outcome::Done || outcome == CDeviceWriter::Outcome::Dropped)
            {
                m_bExitWritten = true;
                close();
                return;
            }
            // The program stays: leaving would lose the user's changes.
            APP_LOG(LogLevel_Error, "FramegateUtility::closeEvent",
                    (bReload ? "reload" : "save") << " options failed at exit");
            ShowShellMessage(this, outcome == CDeviceWriter::Outcome::Unconfirmed ? ShellMessage::Unconfirmed
                                   : bReload                                      ? ShellMessage::ReloadFailed
                                                                                  : ShellMessage::SaveFailed);
        });
}

void FramegateUtility::closeEvent(QCloseEvent* pEvent)
{
    if (!m_bExit)
    {
        OnCloseBtnClicked();
        pEvent->ignore();
        return;
    }
    // The exit mark stays for the rest of the run: once the user asked to
    // exit, every later close request (Alt+F4 too) is an exit again and asks
    // again about unsaved changes. A firmware write is never cut off.
    if (g_presenter.IsUpgrading() || m_bExitWriting)
    {
        pEvent->ignore();
        return;
    }
    if (m_bExitWritten)
    {
        // Once: a window shown again (the tray) asks again at its next exit.
        m_bExitWritten = false;
        pEvent->accept();
        return;
    }
    // The writes already on their way are answered first, with the window painting.
    const std::shared_ptr<FramegateDevice> pCurrent = g_presenter.GetCurrentDevice();
    if (CDeviceWriter::PendingAll() > 0 && pCurrent)
    {
        pEvent->ignore();
        m_bExitWriting = true;
        m_exitWriter.AfterQueued(pCurrent,
                                 [this]
                                 {
                                     m_bExitWriting = false;
                                     close();
                                 });
        return;
    }
    // A failed save or reload keeps the program open (AskExitWithChanges says so):
    // leaving would lose the user's changes.
    if (!g_presenter.HasUnsavedChanges())
    {
        pEvent->accept();
        return;
    }
    pEvent->ignore();
    AskExitWithChanges();
}

void FramegateUtility::mousePressEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() != Qt::LeftButton)
        return;
    const QPoint offset = pEvent->globalPos() - frameGeometry().topLeft();
    m_nDragX = offset.x();
    m_nDragY = offset.y();
    m_bDragging = QRect(0, 0, m_pTitleBar->width(), m_pTitleBar->height()).contains(m_nDragX, m_nDragY - 6);
}

void FramegateUtility::mouseMoveEvent(QMouseEvent* pEvent)
{
    if (m_bDragging && (pEvent->buttons() & Qt::LeftButton))
    {
        move(pEvent->globalPos() - QPoint(m_nDragX, m_nDragY));
        pEvent->accept();
    }
}

void FramegateUtility::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::LeftButton)
        m_bDragging = false;
}

void FramegateUtility::keyPressEvent(QKeyEvent* pEvent)
{
    // Escape in particular never rejects the window.
    pEvent->ignore();
}

void FramegateUtility::paintEvent(QPaintEvent* pEvent)
{
    (void)pEvent;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), FgPalette::kWindow);
}

bool FramegateUtility::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress)
    {
        auto* pKey = static_cast<QKeyEvent*>(pEvent);
        const Qt::KeyboardModifiers mods = pKey->modifiers();
        QTabWidget* pTabs = m_pPropertyPage->GetTabWidget();
        if (pKey->key() == Qt::Key_Backtab && (mods & Qt::ControlModifier) && (mods & Qt::ShiftModifier))
        {
            FocusState::SetKeyboardFocus(true);
            if (!g_presenter.HasOpenDialog() && pTabs->count() > 0)
            {
                const int nBefore = pTabs->currentIndex();
                pTabs->setCurrentIndex((nBefore + pTabs->count() - 1) % pTabs->count());
                if (pTabs->currentIndex() != nBefore)
                    return true;
            }
        }
        else if (pKey->key() == Qt::Key_Tab && mods == Qt::ControlModifier)
        {
            FocusState::SetKeyboardFocus(true);
            if (!g_presenter.HasOpenDialog() && pTabs->count() > 0)
            {
                const int nBefore = pTabs->currentIndex();
                pTabs->setCurrentIndex((nBefore + 1) % pTabs->count());
                if (pTabs->currentIndex() != nBefore)
                    return true;
            }
        }
        else if (pKey->key() == Qt::Key_Backtab && mods == Qt::ShiftModifier)
        {
            m_bForward = false;
            FocusState::SetKeyboardFocus(true);
        }
        else if (pKey->key() == Qt::Key_Tab)
        {
            m_bForward = true;
            FocusState::SetKeyboardFocus(true);
        }
        else if (pKey->key() == Qt::Key_Escape && IsOwnKeyTarget(pWatched))
        {
            // Only Escape pressed in this window or its device menu: another
            // window (a file dialog, say) closes by its own Escape.
            m_pTitleBar->GetDeviceMenu()->hide();
            if (!g_presenter.HasOpenDialog())
            {
                OnCloseBtnClicked();
                return true;
            }
        }
    }
    return QDialog::eventFilter(pWatched, pEvent);
}

bool FramegateUtility::IsOwnKeyTarget(QObject* pWatched) const
{
    auto* pWidget = qobject_cast<QWidget*>(pWatched);
    if (!pWidget)
        return false;
    QWidget* pWindow = pWidget->window();
    return pWindow == this || pWindow == m_pTitleBar->GetDeviceMenu();
}

bool FramegateUtility::focusNextPrevChild(bool bNext)
{
    QWidget* pFocus = QApplication::focusWidget();
    QTabWidget* pTabs = m_pPropertyPage->GetTabWidget();
    if (!pFocus || pTabs->count() == 0)
        return QDialog::focusNextPrevChild(bNext);
    if (m_pTitleBar->isAncestorOf(pFocus))
    {
        if (bNext)
        {
            pTabs->setFocus(Qt::OtherFocusReason);
        }
        else if (QPushButton* pFirst = m_pSettingsBar->GetFirstEnabledButton())
        {
            pFirst->setFocus(Qt::OtherFocusReason);
        }
        return true;
    }
    if (!m_bForward && isAncestorOf(pFocus))
    {
        QPushButton* pFirst = m_pSettingsBar->GetFirstEnabledButton();
        if (pFirst && !m_pSettingsBar->isAncestorOf(pFocus))
        {
            pFirst->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return QDialog::focusNextPrevChild(bNext);
    }
    if (m_bForward && isAncestorOf(pFocus))
    {
        m_pTitleBar->GetCenterWidget()->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QDialog::focusNextPrevChild(bNext);
}

void FramegateUtility::OnDpiChanged(int nDpi)
{
    double dScale = ScaleFromDpi(nDpi);
    const QRect area = CScreenFacts::PrimaryAvailableGeometry();
    FitScaleToScreen(&dScale, area.width(), area.height());
    const double dKept = g_presenter.GetScaleFactor();
    if (dScale == dKept)
        return;
    ApplyPrimaryScreenScale(dScale);
    if (dScale > dKept)
    {
        setFixedSize(static_cast<int>(608 * dScale), static_cast<int>(736 * dScale));
        repaint();
    }
    setFixedSize(608, 736);
    repaint();
    move(static_cast<int>((area.width() / dScale - width()) * 0.5),
         static_cast<int>((area.height() / dScale - height()) * 0.5));
    g_presenter.SetScaleFactor(dScale);
    m_pTrayIcon->setIcon(m_pTrayIcon->icon());
}

void FramegateUtility::OnCheckingSoftwareStatus(int nStatus)
{
    // The action carries the update mark for trays that show actions (D-Bus).
    if (nStatus == 3)
    {
        m_pUpdateRow->GetIconLabel()->show();
        m_pUpdateRow->GetIconLabel()->repaint();
        m_pUpdateAction->setIcon(QIcon(QStringLiteral(":/app_upgrade/update_tips")));
        g_updateManager.StopRegularCheck(1);
        return;
    }
    m_pUpdateRow->GetIconLabel()->hide();
    m_pUpdateRow->GetIconLabel()->repaint();
    m_pUpdateAction->setIcon(QIcon());
}

void FramegateUtility::RefreshAutoRunRow()
{
    m_pAutoRunRow->m_bChecked = m_settings.m_nAutoRun != 0;
    m_pAutoRunRow->UpdateCheckMark();
}

void FramegateUtility::OnTrayMenuRequested(const QPoint& globalPos)
{
    m_pTrayMenu->popup(globalPos);
}

void FramegateUtility::OnActivedSysTrayIcon(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Context)
        RefreshAutoRunRow();
    else if (reason == QSystemTrayIcon::Trigger)
    {
        OnShowMainWindow();
    }
}

void FramegateUtility::OnSetAutoRun()
{
    QString strError;
    if (!m_settings.SetAutoRun(m_settings.m_nAutoRun == 0, &strError))
    {
        APP_LOG(LogLevel_Error, "FramegateUtility::OnSetAutoRun", "start at login not changed: " << strError);
        ShowShellMessage(this, ShellMessage::AutoRunFailed);
    }
}

void FramegateUtility::OnSetAcceptMessage()
{
    m_settings.m_nAcceptMessage = m_settings.m_nAcceptMessage ? 0 : 1;
    m_pAcceptMessageRow->m_bChecked = m_settings.m_nAcceptMessage != 0;
    m_pAcceptMessageRow->UpdateCheckMark();
}

void FramegateUtility::OnMessageClicked()
{
    m_settings.m_nAcceptMessage = 0;
    m_pAcceptMessageRow->m_bChecked = false;
    m_pAcceptMessageRow->UpdateCheckMark();
    m_pAutoRunRow->m_bChecked = m_settings.m_nAutoRun != 0;
    m_pAutoRunRow->UpdateCheckMark();
}

void FramegateUtility::OnUpgradeDialog()
{
    if (g_presenter.HasOpenDialog() || !g_updateManager.m_bInitOk)
        return;
    if (isHidden())
        showNormal();
    auto pDialog = std::make_unique<AppUpgradeDialog>(this);
    if (pDialog->exec() != QDialog::Accepted)
        return;
    // The installer runs only with the digest the update document gave, checked
    // again now: a file changed since the download is never started.
    if (!pDialog->WasInstallerIntact())
    {
        APP_LOG(LogLevel_Error, "FramegateUtility::OnUpgradeDialog",
                "installer not started: its digest no longer matches the update document");
        ShowShellMessage(this, ShellMessage::InstallerFailed, pDialog->GetInstallerPath());
        return;
    }
    StartInstaller(pDialog->GetInstallerPath());
}

bool FramegateUtility::StartInstaller(const QString& strPath)
{
    if (!m_pHandOff)
    {
        m_pHandOff = new CHandOffRun(this);
        connect(m_pHandOff, &CHandOffRun::finished, this,
                [this](CInstallerHandOff::Outcome outcome, const QString& strKept, const QString& strError)
                {
                    using Outcome = CInstallerHandOff::Outcome;
                    if (outcome != Outcome::PackageOpened && outcome != Outcome::FolderShown)
                    {
                        // Not known to be handed over: the program stays, and says where the
                        // package is, so that it can be installed by hand.
                        APP_LOG(LogLevel_Error, "FramegateUtility::StartInstaller",
                                "update not handed over: " << strError << "; the package is kept at "
                                                           << strKept);
                        ShowShellMessage(this,
                                         outcome == Outcome::NotConfirmed ? ShellMessage::UpdateNotConfirmed
                                                                          : ShellMessage::InstallerFailed,
                                         strKept);
                        return;
                    }
                    APP_LOG(LogLevel_Info, "FramegateUtility::StartInstaller",
                            (outcome == Outcome::PackageOpened ? "package handed to the software installer: "
                                                               : "package folder shown: ")
                                << strKept);
                    // The opener reported success: the user learns what comes next, then the
                    // program makes way for the update.
                    ShowShellMessage(this,
                                     outcome == Outcome::PackageOpened ? ShellMessage::UpdateHandedOver
                                                                       : ShellMessage::UpdateInFolder,
                                     strKept);
                    m_bExit = true;
                    close();
                });
    }
    return m_pHandOff->Start(strPath, CInstallerHandOff::DownloadFolder(),
                             CInstallerHandOff::OriginOf(QCoreApplication::applicationFilePath()));
}
