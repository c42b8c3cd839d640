#include "pages/allpropertypage.h"

#include "core/ccurrentdevice.h"
#include "core/log/applogger.h"
#include "core/const_value.h"
#include "core/displaysnapshot.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "pages/wtabbar.h"
#include "pages/wtabpageadvanced.h"
#include "pages/wtabpagehdmi.h"
#include "pages/wtabpageinfo.h"
#include "pages/wtabpageinput.h"
#include "pages/wtabpagetiming.h"
#include "pages/wtabpagevideo.h"
#include "pages/wtabpagevolume.h"
#include "pages/wtabwidget.h"
#include "protocol/kt_report_identity.h"
#include "widgets/focusstate.h"
#include "widgets/stylesheetbuilder.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedWidget>

namespace
{
// One page of the report and the side bar, in tab order.
struct ReportPage
{
    WPageBase* pPage;
    QString strTitle;
};
} // namespace

AllPropertyPage::AllPropertyPage(QWidget* pParent) : QWidget(pParent)
{
    m_pTabWidget = new WTabWidget(this);
    m_pTabWidget->setFixedHeight(628);
    QFont tabFont = font();
    tabFont.setWeight(63);
    m_pTabWidget->GetTabBar()->setFont(tabFont);
    m_pTabWidget->setFocusPolicy(Qt::TabFocus);
    // The page of a tab shown for the first time is made before the focus is settled.
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &AllPropertyPage::OnCurrentTabChanged);
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &AllPropertyPage::OnTabCurChanged);
    m_pTabWidget->setStyleSheet(PropertyTabStyleText());

    // Only the Info page is made up front; each other page when its tab is first shown
    // (or something asks for it), so neither a start nor a device switch waits for pages
    // the user has not opened.
    m_pInfoPage = new WTabPageInfo(PageParent());
    m_pInfoPage->hide();
    connect(m_pInfoPage, &WTabPageInfo::sigUpgradeStatus, this, &AllPropertyPage::sigUpgradeStatus);

    ReloadAllTabPages(true);

    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(12, 8, 12, 4);
    pLayout->addWidget(m_pTabWidget);
}

QTabWidget* AllPropertyPage::GetTabWidget() const
{
    return m_pTabWidget;
}

QWidget* AllPropertyPage::PageParent() const
{
    // Made inside the tab widget's page stack, a page is not moved there by its
    // first addTab: a move re-polishes the whole page under the new parent's style.
    auto* pStack = m_pTabWidget->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    return pStack ? static_cast<QWidget*>(pStack) : const_cast<AllPropertyPage*>(this);
}

QWidget* AllPropertyPage::Page(PageKind kind) const
{
    switch (kind)
    {
    case kVideo:
        return m_pVideoPage;
    case kInput:
        return m_pInputPage;
    case kVolume:
        return m_pVolumePage;
    case kHdmi:
        return m_pHdmiPage;
    case kTiming:
        return m_pTimingPage;
    case kAdvanced:
        return m_pAdvancedPage;
    case kPageKinds:
        break;
    }
    return nullptr;
}

QWidget* AllPropertyPage::TabContent(PageKind kind)
{
    if (QWidget* pPage = Page(kind))
        return pPage;
    if (!m_apStandIns[kind])
    {
        m_apStandIns[kind] = new QWidget(PageParent());
        m_apStandIns[kind]->hide();
    }
    return m_apStandIns[kind];
}

bool AllPropertyPage::HasTab(PageKind kind) const
{
    QWidget* pContent = Page(kind) ? Page(kind) : m_apStandIns[kind];
    return pContent && m_pTabWidget->indexOf(pContent) >= 0;
}

QWidget* AllPropertyPage::EnsurePage(PageKind kind)
{
    if (QWidget* pPage = Page(kind))
        return pPage;
    // A page reads what it shows when it is made and again when it is loaded: one
    // snapshot spans both, so a report it only shows is read from the device once.
    const DisplaySnapshot snapshot(g_presenter.GetCurrentDevice());
    // The HDMI page learns from the Input page whether the video input is HDMI.
    if (kind == kHdmi)
        EnsurePage(kInput);
    MakePage(kind);
    QWidget* pPage = Page(kind);
    QWidget* pStandIn = m_apStandIns[kind];
    const int nIndex = pStandIn ? m_pTabWidget->indexOf(pStandIn) : -1;
    if (nIndex >= 0)
    {
        const bool bCurrent = m_pTabWidget->currentIndex() == nIndex;
        const QString strTitle = m_pTabWidget->tabText(nIndex);
        m_bTabsChanging = true;
        m_pTabWidget->insertTab(nIndex, pPage, strTitle);
        m_pTabWidget->removeTab(nIndex + 1);
        if (bCurrent)
            m_pTabWidget->setCurrentIndex(nIndex);
        m_bTabsChanging = false;
    }
    LoadNewPage(kind);
    return pPage;
}

void AllPropertyPage::MakePage(PageKind kind)
{
    QWidget* pParent = PageParent();
    QWidget* pPage = nullptr;
    switch (kind)
    {
    case kVideo:
        pPage = m_pVideoPage = new WTabPageVideo(pParent);
        break;
    case kInput:
        pPage = m_pInputPage = new WTabPageInput(pParent);
        connect(m_pInputPage, &WTabPageInput::inputVideoChanged, this,
                [this](bool bHDMI) { m_bHdmiReloaded = bHDMI && m_pHdmiPage; });
        break;
    case kVolume:
        pPage = m_pVolumePage = new WTabPageVolume(pParent);
        break;
    case kHdmi:
        pPage = m_pHdmiPage = new WTabPageHdmi(pParent);
        connect(m_pInputPage, &WTabPageInput::inputVideoChanged, m_pHdmiPage,
                &WTabPageHdmi::videoSignalChanged);
        connect(m_pInputPage, &WTabPageInput::inputVideoChanged, m_pHdmiPage, &WTabPageHdmi::OnVideoChanged);
        connect(m_pHdmiPage, &WTabPageHdmi::signal_resetFocus, this, &AllPropertyPage::OnResetFocus);
        // Only a device with the HDMI page sends it InfoFrame and loop-through notices.
        m_pHdmiPage->SetListening(HasTab(kHdmi));
        break;
    case kTiming:
        pPage = m_pTimingPage = new WTabPageTiming(pParent);
        connect(m_pTimingPage, &WTabPageTiming::signal_resetFocus, this, &AllPropertyPage::OnResetFocus);
        break;
    case kAdvanced:
        pPage = m_pAdvancedPage = new WTabPageAdvanced(pParent);
        break;
    case kPageKinds:
        return;
    }
    pPage->hide();
}

void AllPropertyPage::LoadNewPage(PageKind kind)
{
    const CCurrentDevice device;
    if (!device || !HasTab(kind))
        return;
    const DisplaySnapshot snapshot(g_presenter.GetCurrentDevice());
    switch (kind)
    {
    case kVideo:
        m_pVideoPage->ReloadPage(0, false);
        break;
    case kInput:
        m_pInputPage->ReloadPage(0, false);
        break;
    case kVolume:
        m_pVolumePage->ReloadPage(-1, false);
        break;
    case kHdmi:
        // The Input page tells the new HDMI page the video input, which on an HDMI
        // input also loads it.
        m_bHdmiReloaded = false;
        m_pInputPage->ReloadPage(0, false);
        if (!m_bHdmiReloaded)
            m_pHdmiPage->ReloadPage(0, false);
        break;
    case kTiming:
        m_pTimingPage->ReloadPage(0, false);
        break;
    case kAdvanced:
        m_pAdvancedPage->UpdateUI_ByProduct();
        m_pAdvancedPage->ReloadPage(0, false);
        break;
    case kPageKinds:
        break;
    }
}

void AllPropertyPage::OnCurrentTabChanged(int nIndex)
{
    if (m_bTabsChanging)
        return;
    QWidget* pCurrent = m_pTabWidget->widget(nIndex);
    for (int k = 0; k < kPageKinds; ++k)
        if (pCurrent && pCurrent == m_apStandIns[k] && !Page(static_cast<PageKind>(k)))
        {
            EnsurePage(static_cast<PageKind>(k));
            return;
        }
}

WTabPageVideo* AllPropertyPage::GetVideoPage()
{
    EnsurePage(kVideo);
    return m_pVideoPage;
}

WTabPageInput* AllPropertyPage::GetInputPage()
{
    EnsurePage(kInput);
    return m_pInputPage;
}

WTabPageVolume* AllPropertyPage::GetVolumePage()
{
    EnsurePage(kVolume);
    return m_pVolumePage;
}

WTabPageHdmi* AllPropertyPage::GetHdmiPage()
{
    EnsurePage(kHdmi);
    return m_pHdmiPage;
}

WTabPageTiming* AllPropertyPage::GetTimingPage()
{
    EnsurePage(kTiming);
    return m_pTimingPage;
}

WTabPageAdvanced* AllPropertyPage::GetAdvancedPage()
{
    EnsurePage(kAdvanced);
    return m_pAdvancedPage;
}

void AllPropertyPage::OnResetFocus()
{
    if (m_pTabWidget->isEnabled())
        m_pTabWidget->setFocus(Qt::OtherFocusReason);
}

uint32_t AllPropertyPage::ReadFeatures()
{
    std::shared_ptr<FramegateDevice> pDevice = g_presenter.GetCurrentDevice();
    FeatureBits features;
    if (!pDevice || !pDevice->ReadForDisplay(KTCAP_HID_FEATURES, features))
        return 0;
    return features.u32Features;
}

void AllPropertyPage::ReloadAllTabPages(bool bResetCurrent)
{
    (void)bResetCurrent; // every caller rebuilds from the first tab
    CCurrentDevice pDevice;
    // While the tabs are taken away and added, the current tab passes over stand-ins:
    // that makes no page.
    m_bTabsChanging = true;
    if (!pDevice)
    {
        // Without a device the Info page is the only tab. When it is already, it stays in
        // place: taken out and put back, all of it would be shown and painted once more.
        if (m_pTabWidget->count() == 1 && m_pTabWidget->widget(0) == m_pInfoPage)
        {
            // A tab's text set, even to the same, lays out and paints the tab widget again.
            if (m_pTabWidget->tabText(0) != tr("Info"))
                m_pTabWidget->setTabText(0, tr("Info"));
        }
        else
        {
            m_pTabWidget->clear();
            m_pTabWidget->addTab(m_pInfoPage, tr("Info"));
        }
        m_pTabWidget->setCurrentIndex(0);
        m_bTabsChanging = false;
        m_pTabWidget->setEnabled(false);
        m_pInfoPage->InitPage(true);
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
        return;
    }
    m_pTabWidget->clear();
    // The reports several pages show are read from the device once in this reload.
    const DisplaySnapshot snapshot(g_presenter.GetCurrentDevice());
    const uint32_t u32Features = ReadFeatures();
    m_pTabWidget->addTab(m_pInfoPage, tr("Info"));
    m_pTabWidget->addTab(TabContent(kVideo), tr("Video"));
    if (u32Features & KTCAP_FEATURE_AUDIO)
        m_pTabWidget->addTab(TabContent(kVolume), tr("Volume"));
    m_pTabWidget->addTab(TabContent(kInput), tr("Input"));
    if (u32Features & KTCAP_FEATURE_HDMI)
        m_pTabWidget->addTab(TabContent(kHdmi), g_strHDMI);
    if (u32Features & KTCAP_FEATURE_TIMING)
        m_pTabWidget->addTab(TabContent(kTiming), tr("Timing"));
    m_pTabWidget->addTab(TabContent(kAdvanced), tr("Advanced"));
    // A device without the HDMI page gets no InfoFrame or loop-through notices there.
    if (m_pHdmiPage)
        m_pHdmiPage->SetListening((u32Features & KTCAP_FEATURE_HDMI) != 0);
    m_pTabWidget->setCurrentIndex(0);
    m_bTabsChanging = false;
    m_pTabWidget->setEnabled(true);
    ReloadPropertyPage(false);
}

void AllPropertyPage::ReloadPropertyPage(bool bDefault)
{
    APP_LOG(LogLevel_Info, "AllPropertyPage::ReloadPropertyPage", "bDefault=" << (bDefault ? 1 : 0));
    const CCurrentDevice device;
    if (!device)
        return;
    const DisplaySnapshot snapshot(g_presenter.GetCurrentDevice());
    const uint32_t u32Features = ReadFeatures();
    if (!bDefault)
        m_pInfoPage->InitPage(true);
    // A page not made yet is loaded when it is made.
    if (m_pVideoPage)
        m_pVideoPage->ReloadPage(0, false);
    if ((u32Features & KTCAP_FEATURE_AUDIO) && m_pVolumePage)
        m_pVolumePage->ReloadPage(-1, false);
    // The Input page tells the HDMI page its video input; on an HDMI input that reloads
    // the HDMI page, which then is not loaded a second time here.
    m_bHdmiReloaded = false;
    if (m_pInputPage)
        m_pInputPage->ReloadPage(0, false);
    if ((u32Features & KTCAP_FEATURE_HDMI) && m_pHdmiPage && !m_bHdmiReloaded)
        m_pHdmiPage->ReloadPage(0, false);
    if ((u32Features & KTCAP_FEATURE_TIMING) && m_pTimingPage)
        m_pTimingPage->ReloadPage(0, bDefault);
    if (m_pAdvancedPage)
        m_pAdvancedPage->ReloadPage(0, bDefault);
    if (!bDefault)
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
    repaint();
}

bool AllPropertyPage::HasVolumePage() const
{
    return HasTab(kVolume);
}

void AllPropertyPage::SetFocusTargets(QWidget* pSettingsBar, QWidget* pTitleCenter)
{
    m_pSettingsBar = pSettingsBar;
    m_pTitleCenter = pTitleCenter;
}

void AllPropertyPage::UpdateUI_ByProduct()
{
    // An Advanced page made later adapts to the device then.
    if (m_pAdvancedPage)
        m_pAdvancedPage->UpdateUI_ByProduct();
}

void AllPropertyPage::SetDefaultVolume()
{
    // The default volumes go to the device even when the Volume tab was never opened.
    if (HasVolumePage())
        GetVolumePage()->SetDefaultVolume();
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
    const CCurrentDevice device;
    if (!device)
        return QString();
    const uint32_t u32Features = ReadFeatures();
    // The report has every page of the device, also those whose tab was never opened.
    std::vector<ReportPage> pages;
    pages.push_back({m_pInfoPage, tr("Info")});
    pages.push_back({GetVideoPage(), tr("Video")});
    if (u32Features & KTCAP_FEATURE_AUDIO)
        pages.push_back({GetVolumePage(), tr("Volume")});
    pages.push_back({GetInputPage(), tr("Input")});
    if (u32Features & KTCAP_FEATURE_HDMI)
        pages.push_back({GetHdmiPage(), g_strHDMI});
    if (u32Features & KTCAP_FEATURE_TIMING)
        pages.push_back({GetTimingPage(), tr("Timing")});
    pages.push_back({GetAdvancedPage(), tr("Advanced")});

    QString strBody;
    QString strNav = QStringLiteral("<div class=\"siderBar\" id=\"siderBar\">\r\n<ul id=\"nav\">\r\n");
    bool bFirst = true;
    for (const ReportPage& page : pages)
    {
        // The side bar links only the sections the body has, so that every link leads
        // somewhere.
        const QString strSection = page.pPage->GetReportHtml();
        if (strSection.isEmpty())
            continue;
        strBody += strSection;
        const QString strTitle = page.strTitle.toHtmlEscaped();
        if (bFirst)
            strNav += QStringLiteral("<li><a href=\"#%1\" class=\"focus\">%1</a></li>\r\n").arg(strTitle);
        else
            strNav += QStringLiteral("<li><a href=\"#%1\">%1</a></li>\r\n").arg(strTitle);
        bFirst = false;
    }
    strBody += QStringLiteral("</div>\r\n</div>\r\n");
    strBody += QStringLiteral("</div>\r\n");
    strNav += QStringLiteral("<li class=\"top\">\r\n<a href=\"#main\">\r\n<div class=\"caret\">\r\n<div "
                             "class=\"caret-in\"></div>\r\n</div>\r\n<p>Top</p>\r\n</a>\r\n</li>\r\n</ul>\r\n"
                             "</div>\r\n");
    return strBody + strNav;
}

void AllPropertyPage::OnTabCurChanged(int nIndex)
{
    (void)nIndex;
    QWidget* pFocus = QApplication::focusWidget();
    const bool bOnTabs = pFocus && (pFocus->inherits("QTabWidget") || pFocus->inherits("QTabBar"));
    if (bOnTabs && g_presenter.IsTabBarFocused())
        return;
    FocusState::FocusMainWidget();
    FocusState::SetKeyboardFocus(false);
}
