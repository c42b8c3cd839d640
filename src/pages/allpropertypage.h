#pragma once
// The page container: decides from the current device's feature bits which property
// pages it shows, reloads them and assembles the body of the HTML report from their
// sections, followed by the side bar that links to them.

#include "core/cdisplayrequest.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTabWidget;
class QTimer;
class WTabWidget;
class WTabPageInfo;
class WTabPageVideo;
class WTabPageInput;
class WTabPageVolume;
class WTabPageHdmi;
class WTabPageTiming;
class WTabPageAdvanced;

class AllPropertyPage : public QWidget
{
    Q_OBJECT
public:
    explicit AllPropertyPage(QWidget* pParent = nullptr);

    // How a page asks its device: the reads go to the device's request thread and the
    // pages are filled when the answers are in (CDisplayRequest); meanwhile they show
    // their last values greyed with "Reading…", and the window goes on answering.

    // Rebuilds the tabs for the current device (only "Info", disabled, without one),
    // makes Info current and reloads the pages. The shell always passes true.
    void ReloadAllTabPages(bool bResetCurrent);
    // Re-reads every shown page; bDefault after the device was reset to its defaults
    // (the Info page and the unsaved state are then left to the caller).
    void ReloadPropertyPage(bool bDefault);
    // Re-reads the shown pages of a device that answers again: the tab the user is on
    // and the unsaved changes stay as they are.
    void ReadPagesAgain();
    // The report body: the page sections, the closing tags and the side bar, from what
    // the device answers now.
    QString ExportHtml();
    // The report read as one request, each report of the device once; onReady gets the
    // body, or false when the device did not answer or went.
    void RequestReport(std::function<void(bool bRead, const QString& strBody)> onReady);
    // Reads of the pages are on their way.
    bool IsReading() const;

    QTabWidget* GetTabWidget() const;
    // Whether the current device has a Volume page.
    bool HasVolumePage() const;
    // The pages. A page besides Info is made, and loaded from the current device when
    // its tab is shown, the first time its tab is shown or it is asked for here.
    const WTabPageInfo* GetInfoPage() const { return m_pInfoPage; }
    WTabPageVideo* GetVideoPage();
    WTabPageInput* GetInputPage();
    WTabPageVolume* GetVolumePage();
    WTabPageHdmi* GetHdmiPage();
    WTabPageTiming* GetTimingPage();
    WTabPageAdvanced* GetAdvancedPage();
    // Targets of keyboard focus, set by the main window after it built its bars.
    void SetFocusTargets(QWidget* pSettingsBar, QWidget* pTitleCenter);

signals:
    // Relayed from the Info page: 1 a firmware update starts, 2 it is over or was
    // declined, 3 minimise request.
    void sigUpgradeStatus(int nStatus);

public slots:
    void OnTabCurChanged(int nIndex);
    // The HDMI or Timing page is about to disable the control that has the keyboard
    // focus: the page's tab takes it, so the focus stays with the pages.
    void OnResetFocus();
    // The Advanced page adapts to the device that just became current.
    void UpdateUI_ByProduct();
    // The Volume page, when the device has one, returns to the default volumes.
    void SetDefaultVolume();
    // The Info page's periodic refreshes, stopped while the device restarts.
    void StopRefreshTimers();
    void StartRefreshTimers();

private:
    // The pages besides Info, in the order they listen to the device when all are made.
    enum PageKind
    {
        kVideo,
        kInput,
        kVolume,
        kHdmi,
        kTiming,
        kAdvanced,
        kPageKinds
    };

    // The feature bits of the current device; 0 when the read fails.
    static uint32_t ReadFeatures();
    void BuildTabs();
    // Loads the shown pages; bMarkSaved: what they show is what the device holds.
    void LoadShownPages(bool bDefault, bool bMarkSaved);
    void ShowNoDevice();
    // The log's line of a reload whose pages were filled.
    static void NoteReloaded(bool bDefault);
    // Greys the pages and says "Reading…" while a request of the pages is on its way.
    void OnReadsStarted();
    void OnReadsDone(CDisplayRequest::Outcome outcome);
    QWidget* PageParent() const;
    QWidget* Page(PageKind kind) const;
    // What the page's tab holds: the page, or until it is made an empty stand-in.
    QWidget* TabContent(PageKind kind);
    bool HasTab(PageKind kind) const;
    // Makes the page once (the HDMI page after the Input page, which tells it the
    // video input), puts it in its tab in place of the stand-in and, when its tab
    // shows for the current device, loads it from the device.
    QWidget* EnsurePage(PageKind kind);
    // The user shows a tab whose page is not made: made at once from the last answers,
    // loaded by its own request.
    void ShowTabFirstTime(PageKind kind);
    void MakePage(PageKind kind);
    // Puts a made page into its tab in place of the stand-in.
    QWidget* SwapInPage(PageKind kind);
    void LoadNewPage(PageKind kind);
    void OnCurrentTabChanged(int nIndex);

    WTabPageAdvanced* m_pAdvancedPage = nullptr;
    WTabPageInfo* m_pInfoPage = nullptr;
    WTabWidget* m_pTabWidget = nullptr;
    WTabPageVideo* m_pVideoPage = nullptr;
    WTabPageVolume* m_pVolumePage = nullptr;
    WTabPageInput* m_pInputPage = nullptr;
    WTabPageHdmi* m_pHdmiPage = nullptr;
    WTabPageTiming* m_pTimingPage = nullptr;
    QWidget* m_apStandIns[kPageKinds] = {};
    // The tabs are being rebuilt, or a stand-in exchanged for its page: the tab changes
    // this makes build nothing.
    bool m_bTabsChanging = false;
    // Set when the Input page's notice of an HDMI input reloaded the HDMI page.
    bool m_bHdmiReloaded = false;
    QWidget* m_pSettingsBar = nullptr;
    QWidget* m_pTitleCenter = nullptr;
    // The device became current: the Advanced page adapts at the next reload's fill.
    bool m_bProductChanged = false;
    // The tabs of the current device were built from its answers.
    bool m_bTabsBuilt = false;
    // One request per kind of read, each with what it learnt of the reads it needs.
    CDisplayRequest m_pageReads;
    std::unique_ptr<CDisplayRequest> m_apTabReads[kPageKinds];
    CDisplayRequest m_reportReads;
    std::vector<PageKind> m_madeInRequest; // pages the report's request made

    QLabel* m_pReadingLabel = nullptr;
    QTimer* m_pBusyCursorTimer = nullptr;
    int m_nReadsOnTheWay = 0;
};
