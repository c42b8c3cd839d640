#include "pages/allpropertypage.h"

#include "core/ccurrentdevice.h"
#include "core/applogger.h"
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

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedWidget>

namespace
{
const char kTabStyle[] =
    "QTabWidget{border: 4px solid rgb(255,0,0);}"
    "QTabWidget::pane{border-top: 4px solid #1b9dff; background-color: #343434;}"
    "QTabWidget::tab-bar{alignment: left;}"
    "WTabBar::tab{border-top-left-radius: 4px; border-top-right-radius: 4px; "
    "max-width: 80px; min-width: 80px; max-height: 32px; min-height: 32px;}"
    "WTabBar::tab:first:selected{color: #feffff; background: #1b9dff; margin-right: 1px;}"
    "WTabBar::tab:first:!selected{color: #a7acaf; background: #2f3237; margin-right: 1px;}"
    "WTabBar::tab:first:hover:!selected{color: #feffff; background: #2f3237; "
    "margin-right: 1px;}"
    "WTabBar::tab:middle:selected{color: #feffff; background: #1b9dff; margin-right: 1px;}"
    "WTabBar::tab:middle:!selected{color: #a7acaf; background: #2f3237; margin-right: 1px;}"
    "WTabBar::tab:middle:hover:!selected{color: #feffff; background: #2f3237; "
    "margin-right: 1px;}"
    "WTabBar::tab:last:selected{color: #feffff; background: #1b9dff; margin-right: 0px;}"
    "WTabBar::tab:last:!selected{color: #a7acaf; background: #2f3237; margin-right: 0px;}"
    "WTabBar::tab:last:hover:!selected{color: #feffff; background: #2f3237; "
    "margin-right: 0px;}"
    "WTabBar::tab:only-one{color: #feffff; background: #1b9dff; margin-right: 1px;}";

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
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &AllPropertyPage::OnTabCurChanged);
    m_pTabWidget->setStyleSheet(QString::fromLatin1(kTabStyle));

    // Without a device only the Info page shows; the others are made with the
    // first device (EnsureDevicePages), so a start without one does not wait for them.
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

void AllPropertyPage::EnsureDevicePages() const
{
    if (m_pVideoPage)
        return;
    auto* pSelf = const_cast<AllPropertyPage*>(this);
    QWidget* pParent = PageParent();
    // The pages listen in the order they are made: Info (made first), Video, Input,
    // Volume, HDMI, Timing (Advanced does not listen).
    m_pVideoPage = new WTabPageVideo(pParent);
    m_pInputPage = new WTabPageInput(pParent);
    m_pVolumePage = new WTabPageVolume(pParent);
    m_pHdmiPage = new WTabPageHdmi(pParent);
    m_pTimingPage = new WTabPageTiming(pParent);
    m_pAdvancedPage = new WTabPageAdvanced(pParent);
    for (QWidget* pPage : {static_cast<QWidget*>(m_pVideoPage), static_cast<QWidget*>(m_pInputPage),
                           static_cast<QWidget*>(m_pVolumePage), static_cast<QWidget*>(m_pHdmiPage),
                           static_cast<QWidget*>(m_pTimingPage), static_cast<QWidget*>(m_pAdvancedPage)})
        pPage->hide();

    connect(m_pInputPage, &WTabPageInput::inputVideoChanged, m_pHdmiPage, &WTabPageHdmi::videoSignalChanged);
    connect(m_pInputPage, &WTabPageInput::inputVideoChanged, m_pHdmiPage, &WTabPageHdmi::OnVideoChanged);
    connect(m_pInputPage, &WTabPageInput::inputVideoChanged, pSelf,
            [pSelf](bool bHDMI) { pSelf->m_bHdmiReloaded = bHDMI; });
    connect(m_pTimingPage, &WTabPageTiming::signal_resetFocus, pSelf, &AllPropertyPage::OnResetFocus);
    connect(m_pHdmiPage, &WTabPageHdmi::signal_resetFocus, pSelf, &AllPropertyPage::OnResetFocus);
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
    m_pTabWidget->clear();
    if (!pDevice)
    {
        m_pTabWidget->addTab(m_pInfoPage, tr("Info"));
        m_pTabWidget->setCurrentIndex(0);
        m_pTabWidget->setEnabled(false);
        m_pInfoPage->InitPage(true);
        g_presenter.NotifySettingChanged(false, 0);
        return;
    }
    EnsureDevicePages();
    // The reports several pages show are read from the device once in this reload.
    const DisplaySnapshot snapshot(g_presenter.GetCurrentDevice());
    const uint32_t u32Features = ReadFeatures();
    m_pTabWidget->addTab(m_pInfoPage, tr("Info"));
    m_pTabWidget->addTab(m_pVideoPage, tr("Video"));
    if (u32Features & KTCAP_FEATURE_AUDIO)
        m_pTabWidget->addTab(m_pVolumePage, tr("Volume"));
    m_pTabWidget->addTab(m_pInputPage, tr("Input"));
    if (u32Features & KTCAP_FEATURE_HDMI)
        m_pTabWidget->addTab(m_pHdmiPage, g_strHDMI);
    if (u32Features & KTCAP_FEATURE_TIMING)
        m_pTabWidget->addTab(m_pTimingPage, tr("Timing"));
    m_pTabWidget->addTab(m_pAdvancedPage, tr("Advanced"));
    // A device without the HDMI page gets no InfoFrame or loop-through notices there.
    m_pHdmiPage->SetListening((u32Features & KTCAP_FEATURE_HDMI) != 0);
    m_pTabWidget->setCurrentIndex(0);
    m_pTabWidget->setEnabled(true);
    ReloadPropertyPage(false);
}

void AllPropertyPage::ReloadPropertyPage(bool bDefault)
{
    APP_LOG(LogLevel_Info, "AllPropertyPage::ReloadPropertyPage", "bDefault=" << (bDefault ? 1 : 0));
    const CCurrentDevice device;
    if (!device)
        return;
    EnsureDevicePages();
    const DisplaySnapshot snapshot(g_presenter.GetCurrentDevice());
    const uint32_t u32Features = ReadFeatures();
    if (!bDefault)
        m_pInfoPage->InitPage(true);
    m_pVideoPage->ReloadPage(0, false);
    if (u32Features & KTCAP_FEATURE_AUDIO)
        m_pVolumePage->ReloadPage(-1, false);
    // The Input page tells the HDMI page its video input; on an HDMI input that reloads
    // the HDMI page, which then is not loaded a second time here.
    m_bHdmiReloaded = false;
    m_pInputPage->ReloadPage(0, false);
    if ((u32Features & KTCAP_FEATURE_HDMI) && !m_bHdmiReloaded)
        m_pHdmiPage->ReloadPage(0, false);
    if (u32Features & KTCAP_FEATURE_TIMING)
        m_pTimingPage->ReloadPage(0, bDefault);
    m_pAdvancedPage->ReloadPage(0, bDefault);
    if (!bDefault)
        g_presenter.NotifySettingChanged(false, 0);
    repaint();
}

bool AllPropertyPage::HasVolumePage() const
{
    return m_pVolumePage && m_pTabWidget->indexOf(m_pVolumePage) >= 0;
}

void AllPropertyPage::SetFocusTargets(QWidget* pSettingsBar, QWidget* pTitleCenter)
{
    m_pSettingsBar = pSettingsBar;
    m_pTitleCenter = pTitleCenter;
}

void AllPropertyPage::UpdateUI_ByProduct()
{
    EnsureDevicePages();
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
    const CCurrentDevice device;
    if (!device)
        return QString();
    EnsureDevicePages();
    const uint32_t u32Features = ReadFeatures();
    std::vector<ReportPage> pages;
    pages.push_back({m_pInfoPage, tr("Info")});
    pages.push_back({m_pVideoPage, tr("Video")});
    if (u32Features & KTCAP_FEATURE_AUDIO)
        pages.push_back({m_pVolumePage, tr("Volume")});
    pages.push_back({m_pInputPage, tr("Input")});
    if (u32Features & KTCAP_FEATURE_HDMI)
        pages.push_back({m_pHdmiPage, g_strHDMI});
    if (u32Features & KTCAP_FEATURE_TIMING)
        pages.push_back({m_pTimingPage, tr("Timing")});
    pages.push_back({m_pAdvancedPage, tr("Advanced")});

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
