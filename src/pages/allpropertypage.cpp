#include "pages/allpropertypage.h"

#include "core/ccurrentdevice.h"
#include "core/log/applogger.h"
#include "core/const_value.h"
#include "core/displaysnapshot.h"
#include "core/framegatedevice.h"
#include "core/framegatepresenter.h"
#include "pages/guithreadhop.h"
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
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>

namespace
{
// One page of the report and the side bar, in tab order.
struct ReportPage
{
    WPageBase* pPage;
    QString strTitle;
};

// Outside a request of the pages, what is shown at once comes from what the device said
// before (its last answers), never from an exchange: a page made then, or the Info page
// while a reload's reads are on their way. A report never read shows as not read.
class LastAnswersOnly
{
public:
    LastAnswersOnly() : m_pDevice(g_presenter.GetCurrentDevice())
    {
        if (m_pDevice && !m_pDevice->BeginServedReads({}, m_pDevice->LastAnswers()))
            m_pDevice.reset();
    }
    ~LastAnswersOnly()
    {
        if (m_pDevice)
            (void)m_pDevice->EndServedReads();
    }
    LastAnswersOnly(const LastAnswersOnly&) = delete;
    LastAnswersOnly& operator=(const LastAnswersOnly&) = delete;

private:
    std::shared_ptr<FramegateDevice> m_pDevice;
};

const char* const kTabReadKinds[] = {"video page", "input page",  "volume page",
                                     "hdmi page",  "timing page", "advanced page"};

// A wait past this shows a busy cursor over the pages.
constexpr int kBusyCursorMs = 300;
} // namespace

AllPropertyPage::AllPropertyPage(QWidget* pParent)
    : QWidget(pParent), m_pageReads("pages", g_presenter), m_reportReads("report", g_presenter)
{
    for (int k = 0; k < kPageKinds; ++k)
        m_apTabReads[k] = std::make_unique<CDisplayRequest>(kTabReadKinds[k], g_presenter);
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

    m_pReadingLabel = new QLabel(tr("Reading…"), this);
    m_pReadingLabel->setObjectName(QStringLiteral("label_reading"));
    m_pReadingLabel->setStyleSheet(
        QStringLiteral("color: rgb(220, 220, 220); background-color: rgba(20, 20, 20, 230);"
                       "border: 1px solid rgb(90, 90, 90); border-radius: 4px; padding: 8px 18px;"));
    m_pReadingLabel->hide();
    m_pBusyCursorTimer = new QTimer(this);
    m_pBusyCursorTimer->setSingleShot(true);
    m_pBusyCursorTimer->setInterval(kBusyCursorMs);
    connect(m_pBusyCursorTimer, &QTimer::timeout, this,
            [this]
            {
                if (QWidget* pStack = PageParent(); pStack != this && IsReading())
                    pStack->setCursor(Qt::BusyCursor);
            });

    ReloadAllTabPages(true);

    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(12, 8, 12, 4);
    pLayout->addWidget(m_pTabWidget);
}

bool AllPropertyPage::IsReading() const
{
    if (m_pageReads.IsBusy() || m_reportReads.IsBusy())
        return true;
    for (const auto& pReads : m_apTabReads)
        if (pReads->IsBusy())
            return true;
    return false;
}

void AllPropertyPage::OnReadsStarted()
{
    QWidget* pStack = PageParent();
    if (pStack != this)
        pStack->setEnabled(false);
    // In the middle of the greyed page, clear of the tabs.
    m_pReadingLabel->adjustSize();
    const QRect page = pStack != this ? QRect(pStack->mapTo(this, QPoint(0, 0)), pStack->size()) : rect();
    m_pReadingLabel->move(page.center() - m_pReadingLabel->rect().center());
    m_pReadingLabel->raise();
    m_pReadingLabel->show();
    if (!m_pBusyCursorTimer->isActive())
        m_pBusyCursorTimer->start();
}

void AllPropertyPage::OnReadsDone(CDisplayRequest::Outcome outcome)
{
    if (IsReading())
        return;
    m_pBusyCursorTimer->stop();
    QWidget* pStack = PageParent();
    if (pStack != this)
        pStack->unsetCursor();
    m_pReadingLabel->hide();
    // A device that did not answer keeps its pages greyed: nothing there may be
    // changed until it answers again and its pages are read.
    if (pStack != this && outcome != CDisplayRequest::Outcome::NotAnswering)
        pStack->setEnabled(true);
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
    // Inside a request of the pages the page is made and loaded from its answers (and
    // loaded again in the request's later rounds); asked for outside one (the default
    // volumes, which write), it reads what it shows now, once for making and loading.
    const bool bInRequest = CDisplayRequest::IsFilling();
    std::unique_ptr<DisplaySnapshot> pSnapshot;
    if (!bInRequest)
        pSnapshot = std::make_unique<DisplaySnapshot>(g_presenter.GetCurrentDevice());
    // The HDMI page learns from the Input page whether the video input is HDMI.
    if (kind == kHdmi && !m_pInputPage)
    {
        MakePage(kInput);
        SwapInPage(kInput);
    }
    MakePage(kind);
    QWidget* pPage = SwapInPage(kind);
    if (bInRequest)
        m_madeInRequest.push_back(kind);
    LoadNewPage(kind);
    return pPage;
}

void AllPropertyPage::ShowTabFirstTime(PageKind kind)
{
    if (Page(kind))
        return;
    {
        // Made from what the device said before; its request reads it now.
        const LastAnswersOnly lastAnswers;
        if (kind == kHdmi && !m_pInputPage)
        {
            MakePage(kInput);
            SwapInPage(kInput);
        }
        MakePage(kind);
    }
    SwapInPage(kind);
    if (!HasTab(kind) || !g_presenter.GetCurrentDevice())
        return;
    OnReadsStarted();
    m_apTabReads[kind]->Start([this, kind] { LoadNewPage(kind); },
                              [this](CDisplayRequest::Outcome outcome) { OnReadsDone(outcome); });
}

QWidget* AllPropertyPage::SwapInPage(PageKind kind)
{
    QWidget* pPage = Page(kind);
    if (!pPage)
        return nullptr;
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
            ShowTabFirstTime(static_cast<PageKind>(k));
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
    if (!g_presenter.GetCurrentDevice())
    {
        m_pageReads.Cancel();
        ShowNoDevice();
        OnReadsDone(CDisplayRequest::Outcome::Dropped);
        return;
    }
    m_bTabsBuilt = false;
    // What another device or an earlier reading held is not the user's to save.
    g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
    // The device's name and identity show at once, its readings as last read.
    {
        const LastAnswersOnly lastAnswers;
        m_pInfoPage->InitPage(true);
    }
    OnReadsStarted();
    m_pageReads.Start(
        [this]
        {
            BuildTabs();
            LoadShownPages(false, true);
        },
        [this](CDisplayRequest::Outcome outcome)
        {
            if (outcome == CDisplayRequest::Outcome::Shown)
            {
                m_bProductChanged = false;
                m_bTabsBuilt = true;
                NoteReloaded(false);
            }
            OnReadsDone(outcome);
        });
}

void AllPropertyPage::ShowNoDevice()
{
    // While the tabs are taken away and added, the current tab passes over stand-ins:
    // that makes no page.
    m_bTabsChanging = true;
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
}

void AllPropertyPage::BuildTabs()
{
    const CCurrentDevice pDevice;
    if (!pDevice)
        return;
    // A device that became current has its Advanced page adapted before it is loaded.
    if (m_bProductChanged && m_pAdvancedPage)
        m_pAdvancedPage->UpdateUI_ByProduct();
    m_bTabsChanging = true;
    m_pTabWidget->clear();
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
}

void AllPropertyPage::ReloadPropertyPage(bool bDefault)
{
    if (!g_presenter.GetCurrentDevice())
        return;
    OnReadsStarted();
    m_pageReads.Start([this, bDefault] { LoadShownPages(bDefault, !bDefault); },
                      [this, bDefault](CDisplayRequest::Outcome outcome)
                      {
                          if (outcome == CDisplayRequest::Outcome::Shown)
                              NoteReloaded(bDefault);
                          OnReadsDone(outcome);
                      });
}

void AllPropertyPage::NoteReloaded(bool bDefault)
{
    APP_LOG(LogLevel_Info, "AllPropertyPage::ReloadPropertyPage", "bDefault=" << (bDefault ? 1 : 0));
}

void AllPropertyPage::ReadPagesAgain()
{
    if (!g_presenter.GetCurrentDevice())
        return;
    // A device that fell silent before its tabs were ever built gets them now.
    if (!m_bTabsBuilt)
    {
        ReloadAllTabPages(true);
        return;
    }
    OnReadsStarted();
    m_pageReads.Start(
        [this]
        {
            if (m_bProductChanged && m_pAdvancedPage)
                m_pAdvancedPage->UpdateUI_ByProduct();
            LoadShownPages(false, false);
        },
        [this](CDisplayRequest::Outcome outcome)
        {
            if (outcome == CDisplayRequest::Outcome::Shown)
                m_bProductChanged = false;
            OnReadsDone(outcome);
        });
}

void AllPropertyPage::LoadShownPages(bool bDefault, bool bMarkSaved)
{
    const CCurrentDevice device;
    if (!device)
        return;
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
    if (bMarkSaved)
        g_presenter.NotifySettingChanged(false, ChangeLevel::Immediate);
    update();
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
    // An Advanced page made later adapts to the device then; one made already adapts
    // inside the reload that follows a change of device, from its answers.
    if (CDisplayRequest::IsFilling())
    {
        if (m_pAdvancedPage)
            m_pAdvancedPage->UpdateUI_ByProduct();
        return;
    }
    m_bProductChanged = true;
}

void AllPropertyPage::SetDefaultVolume()
{
    // The default volumes go to the device even when the Volume tab was never opened;
    // a page made for it now reads what it shows from the device's answers, never by
    // waiting for the device.
    if (HasVolumePage())
        ReadForPage(this, [this] { GetVolumePage()->SetDefaultVolume(); });
}

void AllPropertyPage::StopRefreshTimers()
{
    m_pInfoPage->StopTimers();
}

void AllPropertyPage::StartRefreshTimers()
{
    m_pInfoPage->StartTimers();
}

void AllPropertyPage::RequestReport(std::function<void(bool bRead, const QString& strBody)> onReady)
{
    if (!g_presenter.GetCurrentDevice())
    {
        onReady(false, QString());
        return;
    }
    auto pBody = std::make_shared<QString>();
    m_madeInRequest.clear();
    OnReadsStarted();
    m_reportReads.Start(
        [this, pBody]
        {
            // A page made for the report in an earlier round of its reads is loaded
            // again from this round's answers.
            for (const PageKind kind : m_madeInRequest)
                LoadNewPage(kind);
            *pBody = ExportHtml();
        },
        [this, pBody, onReady](CDisplayRequest::Outcome outcome)
        {
            OnReadsDone(outcome == CDisplayRequest::Outcome::NotAnswering ? outcome
                                                                          : CDisplayRequest::Outcome::Shown);
            const bool bRead = outcome == CDisplayRequest::Outcome::Shown && !pBody->isEmpty();
            onReady(bRead, bRead ? *pBody : QString());
        });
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
