#include "shell/settingsbar.h"

#include "core/log/applogger.h"
#include "core/cktautolock.h"
#include "core/log/consoleline.h"
#include "core/deviceentry.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "protocol/kt_hid_reports.h"
#include "core/productfirmware.h"
#include "shell/shellmessages.h"
#include "widgets/csystembutton.h"
#include "widgets/focusstate.h"
#include "widgets/qwrappermsgbox.h"
#include "widgets/stylesheetbuilder.h"
#include "widgets/wpushbutton.h"
#include "shell/wsetbtn.h"
#include "pages/wtabpageadvanced.h"
#include "pages/wtabpagehdmi.h"
#include "pages/wtabpageinfo.h"
#include "pages/wtabpageinput.h"
#include "pages/wtabpagetiming.h"
#include "pages/wtabpagevideo.h"
#include "pages/wtabpagevolume.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTabWidget>

namespace
{
QString ResetText()
{
    // One text for the translator: the blanks between the English sentences
    // are the English layout (37, then 21), and a translation has its own. There
    // is no driver to uninstall here: reconnecting the device is all that applies.
    return SettingsBar::tr("This operation will use default settings."
                           "                                     "
                           "Some options will only take effect after reconnecting the device."
                           "                     "
                           "Do you want to continue this operation?");
}
} // namespace

SettingsBar::SettingsBar(QWidget* pParent)
    : QWidget(pParent), m_writer(g_presenter), m_notify(g_presenter, this)
{
    setFixedHeight(40);
    setStyleSheet(QStringLiteral("QWidget{outline: none;}"));
    m_pReportBtn = new WSetBtn(tr("Save Report..."), this);
    m_pDefaultBtn = new WSetBtn(tr("Reset to Defaults"), this);
    m_pSaveBtn = new WSetBtn(tr("Save to Device"), this);
    for (WSetBtn* pButton : {m_pReportBtn, m_pDefaultBtn, m_pSaveBtn})
    {
        connect(pButton, &QPushButton::clicked, this, &SettingsBar::OnButtonClicked);
        pButton->installEventFilter(this);
    }
    SetButtonEnabled(m_pSaveBtn, false);

    auto* pLayout = new QHBoxLayout(this);
    pLayout->setSpacing(12);
    pLayout->setContentsMargins(12, 0, 12, 4);
    pLayout->addWidget(m_pReportBtn);
    pLayout->addWidget(m_pDefaultBtn);
    pLayout->addStretch();
    pLayout->addWidget(m_pSaveBtn);

    m_notify.Attach();
    connect(this, &SettingsBar::settingBarDeviceComeOrLostSignal, this,
            &SettingsBar::OnSettingBarDeviceComeOrLost, Qt::QueuedConnection);
}

QPushButton* SettingsBar::GetSaveButton() const
{
    return m_pSaveBtn;
}

QPushButton* SettingsBar::GetReportButton() const
{
    return m_pReportBtn;
}

QPushButton* SettingsBar::GetDefaultButton() const
{
    return m_pDefaultBtn;
}

void SettingsBar::OnDeviceComeOrLost(bool bUIChanged)
{
    (void)bUIChanged;
    emit settingBarDeviceComeOrLostSignal();
}

void SettingsBar::OnOtherDeviceChanged(bool bLost, const QString& strProductName)
{
    (void)bLost;
    (void)strProductName;
    emit settingBarDeviceComeOrLostSignal();
}

void SettingsBar::OnSettingsModified(bool bModified)
{
    // While a save or reset is on its way both stay disabled; its end sets them.
    if (!m_bWriting)
        SetButtonEnabled(m_pSaveBtn, bModified);
}

QPushButton* SettingsBar::GetFirstEnabledButton() const
{
    for (WSetBtn* pButton : {m_pSaveBtn, m_pDefaultBtn, m_pReportBtn})
    {
        if (pButton->isEnabled())
            return pButton;
    }
    return nullptr;
}

void SettingsBar::SetButtonEnabled(WSetBtn* pButton, bool bEnable)
{
    if (!bEnable && pButton->hasFocus() && GetFirstEnabledButton() == pButton && m_pForwardTarget)
        m_pForwardTarget->setFocus(Qt::OtherFocusReason);
    pButton->setEnabled(bEnable);
}

bool SettingsBar::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::KeyPress)
    {
        const int nKey = static_cast<QKeyEvent*>(pEvent)->key();
        QPushButton* pFirst = GetFirstEnabledButton();
        if ((nKey == Qt::Key_Left || nKey == Qt::Key_Up) && pWatched == m_pReportBtn && pFirst)
        {
            pFirst->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if ((nKey == Qt::Key_Right || nKey == Qt::Key_Down) && pWatched == pFirst)
        {
            m_pReportBtn->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void SettingsBar::OnSettingBarDeviceComeOrLost()
{
    int nCount = 0;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        nCount = g_presenter.GetDeviceCount();
    }
    if (nCount > 0)
    {
        SetButtonEnabled(m_pReportBtn, true);
        SetButtonEnabled(m_pDefaultBtn, !m_bWriting);
        return;
    }
    SetButtonEnabled(m_pReportBtn, false);
    SetButtonEnabled(m_pDefaultBtn, false);
    SetButtonEnabled(m_pSaveBtn, false);
}

void SettingsBar::OnButtonClicked()
{
    QObject* pSender = sender();
    if (pSender == m_pReportBtn)
        emit exportBtnClicked();
    else if (pSender == m_pDefaultBtn)
        OnResetClicked();
    else if (pSender == m_pSaveBtn)
        OnSaveClicked();
}

void SettingsBar::OnResetClicked()
{
    if (m_bWriting)
        return;
    {
        QWrapperMsgBox box(QWrapperMsgBox::TYPE_NOTICE, ResetText(), tr("Yes"), tr("No"), 420, 260, this);
        if (!box.exec())
            return;
    }
    auto pResult = std::make_shared<ResetResult>();
    SetWriting(true);
    m_writer.Write(
        std::string(),
        [pResult](FramegateDevice& device)
        {
            pResult->bReset = device.ResetOptions();
            if (pResult->bReset)
                pResult->bSaved = device.SaveOptions();
            return pResult->bReset && pResult->bSaved;
        },
        [this, pResult](CDeviceWriter::Outcome outcome)
        {
            if (outcome == CDeviceWriter::Outcome::Dropped)
                return SetWriting(false);
            // A command that reached the device without an answer may have been carried out.
            const bool bUnconfirmed = outcome == CDeviceWriter::Outcome::Unconfirmed;
            // The device now runs with its defaults: the pages show them either way (read
            // when the device answers again, if it did not answer now).
            if (pResult->bReset)
                emit defaultBtnClicked();
            if (outcome == CDeviceWriter::Outcome::Done)
            {
                g_presenter.NotifySettingChanged(false, ChangeLevel::Reinstall);
                RestartAfterSave(
                    [this](bool bRestarted)
                    {
                        SetWriting(false);
                        if (!bRestarted)
                            ShowShellMessage(this, ShellMessage::RebootFailed);
                    });
                return;
            }
            SetWriting(false);
            // The defaults may be in use but are not stored: they are unsaved changes, and
            // no restart is asked before a save is answered. A refused reset changed nothing.
            if (pResult->bReset || bUnconfirmed)
                g_presenter.NotifySettingChanged(true, ChangeLevel::Reinstall);
            if (bUnconfirmed)
            {
                APP_LOG(LogLevel_Error, "SettingsBar::OnButtonClicked", "reset to defaults not confirmed.");
                ShowShellMessage(this, ShellMessage::Unconfirmed);
            }
            else if (!pResult->bReset)
            {
                APP_LOG(LogLevel_Error, "SettingsBar::OnButtonClicked", "reset to defaults failed.");
                ShowShellMessage(this, ShellMessage::ResetFailed);
            }
            else
            {
                APP_LOG(LogLevel_Error, "SettingsBar::OnButtonClicked",
                        "save after reset to defaults failed.");
                ShowShellMessage(this, ShellMessage::SaveFailed);
            }
        });
}

void SettingsBar::OnSaveClicked()
{
    if (m_bWriting)
        return;
    // The device's name is checked as the device holds it, read fresh.
    auto pName = std::make_shared<NameRead>();
    SetWriting(true);
    m_writer.Write(
        std::string(),
        [pName](FramegateDevice& device)
        {
            pName->bRead = device.GetDeviceNameMode(&pName->nMode, &pName->strName);
            return pName->bRead;
        },
        [this, pName](CDeviceWriter::Outcome outcome)
        {
            if (outcome == CDeviceWriter::Outcome::Dropped)
            {
                APP_LOG(LogLevel_Error, "SettingsBar::OnButtonClicked",
                        "oh NO! pDevice is null before save options to device.");
                return SetWriting(false);
            }
            if (!ConfirmSave(*pName))
            {
                APP_LOG(LogLevel_Info, "SettingsBar::OnButtonClicked", "user rejected save to device.");
                return SetWriting(false);
            }
            SaveNow();
        });
}

void SettingsBar::SaveNow()
{
    m_writer.Write(
        std::string(), [](FramegateDevice& device) { return device.SaveOptions(); },
        [this](CDeviceWriter::Outcome outcome)
        {
            if (outcome == CDeviceWriter::Outcome::Done)
            {
                const auto finish = [this](bool bRestarted)
                {
                    g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
                    SetWriting(false);
                    if (!bRestarted)
                        ShowShellMessage(this, ShellMessage::RebootFailed);
                };
                if (g_productFirmware.IsRev3Product())
                    RestartAfterSave(finish);
                else
                    finish(true);
                return;
            }
            SetWriting(false);
            if (outcome == CDeviceWriter::Outcome::Unconfirmed)
            {
                // The changes stay unsaved and no restart is asked until a save is answered.
                APP_LOG(LogLevel_Error, "SettingsBar::OnButtonClicked",
                        "save options to device not confirmed.");
                ShowShellMessage(this, ShellMessage::Unconfirmed);
            }
            else if (outcome == CDeviceWriter::Outcome::Failed)
            {
                // "Save to Device" stays enabled: the changes are still unsaved.
                APP_LOG(LogLevel_Error, "SettingsBar::OnButtonClicked", "save options to device failed.");
                ShowShellMessage(this, ShellMessage::SaveFailed);
            }
        });
}

bool SettingsBar::ConfirmSave(const NameRead& name)
{
    bool bRev3 = false;
    bool bNameKept = false;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
        if (!pEntry || !pEntry->pDevice || !pEntry->pDevice->IsOpen())
            return false;
        bRev3 = g_productFirmware.IsRev3Product();
        // Only these products keep a name text; the others store the mode alone.
        bNameKept = g_productFirmware.IsNewProduct();
    }
    if (name.bRead && bNameKept && name.nMode == 2 && name.strName.size() < 2)
    {
        QWrapperMsgBox box(QWrapperMsgBox::TYPE_NOTICE, tr("The device name does not meet the requirements!"),
                           tr("OK"), QString(), 420, 240, this);
        box.exec();
        return false;
    }
    const ChangeLevel nLevel = g_presenter.GetChangeLevel();
    if (nLevel == ChangeLevel::Immediate)
        return true;
    QString strText;
    if (nLevel == ChangeLevel::Reconnect || nLevel == ChangeLevel::Reinstall)
        strText = bRev3 ? tr("Now the device is about to reboot.")
                        : tr("Some options will only take effect after reconnecting the device.");
    QWrapperMsgBox box(QWrapperMsgBox::TYPE_NOTICE, strText, tr("OK"), QString(), 420, 240, this);
    return box.exec() != 0;
}

void SettingsBar::RestartAfterSave(std::function<void(bool)> then)
{
    APP_LOG(LogLevel_Debug, "SettingsBar::DoAfterSaveOption", "begin");
    std::shared_ptr<FramegateDevice> pDevice;
    {
        CKTAutoLock lock(g_presenter.GetLock());
        pDevice = g_presenter.GetCurrentDevice();
    }
    const ChangeLevel nLevel = g_presenter.GetChangeLevel();
    if (!pDevice || !((nLevel == ChangeLevel::Reconnect || nLevel == ChangeLevel::Reinstall) &&
                      g_productFirmware.IsRev3Product()))
    {
        APP_LOG(LogLevel_Debug, "SettingsBar::DoAfterSaveOption", "end");
        then(true);
        return;
    }
    g_presenter.StopNotifyThread();
    emit stopRefreshTimers();
    APP_LOG(LogLevel_Info, "SettingsBar::DoAfterSaveOption", "reboot device now");
    m_writer.WriteTo(
        pDevice, std::string(),
        [](FramegateDevice& device)
        { return device.SetPostReconfig(KTCAP_POST_RECONFIG_MODE_REBOOT, KTCAP_POST_RECONFIG_DELAY_MS); },
        [this, pDevice, then = std::move(then)](CDeviceWriter::Outcome outcome)
        {
            if (outcome != CDeviceWriter::Outcome::Done)
            {
                // The device keeps running: follow it again as before.
                APP_LOG(LogLevel_Error, "SettingsBar::DoAfterSaveOption", "reboot request failed");
                g_presenter.StartNotifyThread();
                emit startRefreshTimers();
                then(false);
                return;
            }
            WriteConsoleLine(QStringLiteral("reboot now ") + QString(42, QLatin1Char('>')));
            {
                // The window stays with the device while it restarts.
                CKTAutoLock lock(g_presenter.GetLock());
                const DeviceEntry* pEntry = g_presenter.GetCurrentDeviceEntry();
                if (pEntry && pEntry->pDevice == pDevice)
                    g_presenter.ExpectRestart(*pEntry);
            }
            APP_LOG(LogLevel_Debug, "SettingsBar::DoAfterSaveOption", "end");
            then(true);
        });
}

void SettingsBar::SetWriting(bool bWriting)
{
    m_bWriting = bWriting;
    if (bWriting)
    {
        SetButtonEnabled(m_pSaveBtn, false);
        SetButtonEnabled(m_pDefaultBtn, false);
        return;
    }
    SetButtonEnabled(m_pSaveBtn, g_presenter.HasUnsavedChanges());
    OnSettingBarDeviceComeOrLost();
}

bool SettingsBar::focusNextPrevChild(bool bNext)
{
    QWidget* pFocus = QApplication::focusWidget();
    if (!pFocus)
        return QWidget::focusNextPrevChild(bNext);
    QPushButton* pFirst = GetFirstEnabledButton();
    if (bNext)
    {
        if (pFocus != pFirst)
        {
            if (!pFocus->isEnabled())
                return false;
            if (pFocus == m_pReportBtn)
            {
                m_pDefaultBtn->setFocus(Qt::OtherFocusReason);
                return true;
            }
            if (pFocus == m_pDefaultBtn)
            {
                m_pSaveBtn->setFocus(Qt::OtherFocusReason);
                return true;
            }
            return QWidget::focusNextPrevChild(bNext);
        }
        if (m_pForwardTarget)
        {
            m_pForwardTarget->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return QWidget::focusNextPrevChild(bNext);
    }
    if (pFocus == m_pSaveBtn)
    {
        m_pDefaultBtn->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (pFocus == m_pDefaultBtn)
    {
        m_pReportBtn->setFocus(Qt::OtherFocusReason);
        return true;
    }
    auto* pTabs = qobject_cast<QTabWidget*>(m_pBackwardTarget);
    if (pFocus == m_pReportBtn && pTabs)
    {
        QWidget* pPage = pTabs->currentWidget();
        if (auto* p = qobject_cast<WTabPageInfo*>(pPage))
            return p->FocusLast();
        if (auto* p = qobject_cast<WTabPageVideo*>(pPage))
            return p->FocusLast();
        if (auto* p = qobject_cast<WTabPageVolume*>(pPage))
            return p->FocusLast();
        if (auto* p = qobject_cast<WTabPageInput*>(pPage))
            return p->FocusLast();
        if (auto* p = qobject_cast<WTabPageAdvanced*>(pPage))
            return p->FocusLast();
        bool bFocused = false;
        if (auto* p = qobject_cast<WTabPageHdmi*>(pPage))
            bFocused = p->FocusLast();
        else if (auto* p = qobject_cast<WTabPageTiming*>(pPage))
            bFocused = p->FocusLast();
        else
            return QWidget::focusNextPrevChild(bNext);
        if (!bFocused)
            pTabs->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(bNext);
}
