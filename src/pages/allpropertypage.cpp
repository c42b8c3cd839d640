#include "pages/allpropertypage.h"

#include "core/applogger.h"
#include "core/cktautolock.h"
#include "widgets/focusstate.h"
#include "core/framegatepresenter.h"
#include "pages/wtabpageadvanced.h"
#include "pages/wtabpagehdmi.h"
#include "pages/wtabpageinfo.h"
#include "pages/wtabpageinput.h"
#include "pages/wtabpagetiming.h"
#include "pages/wtabpagevideo.h"
#include "pages/wtabpagevolume.h"

#include <QApplication>
#include <QEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

AllPropertyPage::AllPropertyPage(QWidget* pParent) : QWidget(pParent)
{
    m_pInfoPage = new WTabPageInfo(this);
    m_pVideoPage = new WTabPageVideo(this);
    m_pInputPage = new WTabPageInput(this);
    m_pVolumePage = new WTabPageVolume(this);
    m_pHdmiPage = new WTabPageHdmi(this);
    m_pTimingPage = new WTabPageTiming(this);
    m_pAdvancedPage = new WTabPageAdvanced(this);
    for (QWidget* pPage : {static_cast<QWidget*>(m_pVideoPage), static_cast<QWidget*>(m_pInputPage),
                           static_cast<QWidget*>(m_pVolumePage), static_cast<QWidget*>(m_pHdmiPage),
                           static_cast<QWidget*>(m_pTimingPage), static_cast<QWidget*>(m_pAdvancedPage)})
        pPage->hide();

    m_pTabWidget = new QTabWidget(this);
    m_pTabWidget->setFixedHeight(628);
    connect(m_pInputPage, &WTabPageInput::inputVideoChanged, m_pHdmiPage, &WTabPageHdmi::videoSignalChanged);
    connect(m_pInfoPage, &WTabPageInfo::sigUpgradeStatus, this, &AllPropertyPage::sigUpgradeStatus);
    connect(m_pTimingPage, &WTabPageTiming::signal_resetFocus, this, &AllPropertyPage::signal_resetFocus);
    connect(m_pHdmiPage, &WTabPageHdmi::signal_resetFocus, this, &AllPropertyPage::signal_resetFocus);
    m_pTabWidget->tabBar()->installEventFilter(this);
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &AllPropertyPage::OnTabCurChanged);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    pLayout->addWidget(m_pTabWidget);
}

void AllPropertyPage::ReloadAllTabPages(bool bResetCurrent)
{
    CKTAutoLock lock(g_presenter.GetLock());
    const int nPrevious = m_pTabWidget->currentIndex();
    m_pTabWidget->blockSignals(true);
    m_pTabWidget->clear();
    m_pTabWidget->addTab(m_pInfoPage, tr("Info"));
    m_pTabWidget->blockSignals(false);
    if (!g_presenter.GetCurrentDevice())
    {
        m_pTabWidget->setCurrentIndex(0);
        m_pTabWidget->setEnabled(false);
        m_pInfoPage->SetNoDevice();
        g_presenter.NotifySettingChanged(false, 0);
        return;
    }
    // The other pages join the tabs by the device's feature bits once they have
    // their controls; until then the Info page is the one page.
    if (bResetCurrent || nPrevious < 0 || nPrevious >= m_pTabWidget->count())
        m_pTabWidget->setCurrentIndex(0);
    m_pTabWidget->setEnabled(true);
    ReloadPropertyPage(!bResetCurrent);
}

void AllPropertyPage::ReloadPropertyPage(bool bDefault)
{
    APP_LOG(LogLevel_Info, "AllPropertyPage::ReloadPropertyPage", "bDefault=" << bDefault);
    {
        CKTAutoLock lock(g_presenter.GetLock());
        if (!g_presenter.GetCurrentDevice())
            return;
        if (!bDefault)
            m_pInfoPage->ReloadBaseInfo();
        if (!bDefault)
            g_presenter.NotifySettingChanged(false, 0);
    }
    update();
}

bool AllPropertyPage::HasVolumePage() const
{
    return m_pTabWidget->indexOf(m_pVolumePage) >= 0;
}

void AllPropertyPage::SetFocusTargets(QWidget* pSettingsBar, QWidget* pTitleCenter)
{
    m_pSettingsBar = pSettingsBar;
    m_pTitleCenter = pTitleCenter;
}

void AllPropertyPage::UpdateUI_ByProduct()
{
    m_pAdvancedPage->UpdateUI_ByProduct();
}

void AllPropertyPage::SetDefaultVolume()
{
    if (HasVolumePage())
        m_pVolumePage->SetDefaultVolume();
}

void AllPropertyPage::StopRefreshTimers()
{
    m_pInfoPage->StopTimers();
}

void AllPropertyPage::StartRefreshTimers()
{
    m_pInfoPage->StartTimers();
}

QString AllPropertyPage::ExportHtml()
{
    CKTAutoLock lock(g_presenter.GetLock());
    if (!g_presenter.GetCurrentDevice())
        return QString();
    QString strHtml;
    QStringList captions;
    for (int i = 0; i < m_pTabWidget->count(); ++i)
    {
        QWidget* pPage = m_pTabWidget->widget(i);
        auto* pBase = dynamic_cast<WPageBase*>(pPage);
        const QString strSection = pBase ? pBase->GetReportHtml() : QString();
        if (!strSection.isEmpty())
        {
            strHtml += strSection;
            captions << m_pTabWidget->tabText(i);
        }
    }
    strHtml += QStringLiteral("</div>\r\n</div>\r\n");
    strHtml += QStringLiteral("</div>\r\n");
    strHtml += QStringLiteral("<div class=\"siderBar\" id=\"siderBar\">\r\n<ul id=\"nav\">\r\n");
    for (int i = 0; i < captions.size(); ++i)
    {
        const QString strCaption = captions.at(i).toHtmlEscaped();
        if (i == 0)
            strHtml += QStringLiteral("<li><a href=\"#%1\" class=\"focus\">%1</a></li>\r\n").arg(strCaption);
        else
            strHtml += QStringLiteral("<li><a href=\"#%1\">%1</a></li>\r\n").arg(strCaption);
    }
    strHtml += QStringLiteral("<li class=\"top\">\r\n<a href=\"#main\">\r\n<div class=\"caret\">\r\n<div "
                              "class=\"caret-in\"></div>\r\n"
                              "</div>\r\n<p>Top</p>\r\n</a>\r\n</li>\r\n</ul>\r\n</div>\r\n");
    return strHtml;
}

void AllPropertyPage::OnTabCurChanged(int nIndex)
{
    (void)nIndex;
    QWidget* pFocus = QApplication::focusWidget();
    const bool bTabFocused = pFocus && (pFocus->inherits("QTabWidget") || pFocus->inherits("QTabBar")) &&
                             g_presenter.IsTabBarFocused();
    if (bTabFocused)
        return;
    FocusState::FocusMainWidget();
    FocusState::SetKeyboardFocus(false);
}

bool AllPropertyPage::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pTabWidget->tabBar())
    {
        if (pEvent->type() == QEvent::FocusIn)
            g_presenter.SetTabBarFocused(true);
        else if (pEvent->type() == QEvent::FocusOut)
            g_presenter.SetTabBarFocused(false);
    }
    return QWidget::eventFilter(pWatched, pEvent);
}
