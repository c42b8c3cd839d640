#pragma once
// The page container: decides which property pages the current device gets,
// reloads them and assembles the body of the HTML report from their sections.

#include <QString>
#include <QWidget>

class QTabWidget;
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

    // Rebuilds the tabs for the current device (only "Info", disabled, without
    // one) and reloads the pages. The shell always passes true.
    void ReloadAllTabPages(bool bResetCurrent);
    // Reloads every present page from the device; bDefault after a reset.
    void ReloadPropertyPage(bool bDefault);
    // The report body: the page sections, the closing tags and the side bar.
    QString ExportHtml();

    QTabWidget* GetTabWidget() const { return m_pTabWidget; }
    // Whether the current device has a Volume page.
    bool HasVolumePage() const;
    // The Info page, to read what it shows.
    const WTabPageInfo* GetInfoPage() const { return m_pInfoPage; }
    // Targets of keyboard focus, set by the main window after it built its bars.
    void SetFocusTargets(QWidget* pSettingsBar, QWidget* pTitleCenter);

signals:
    // Relayed from the Info page: 1 a firmware update starts, 2 it is over or was
    // declined, 3 minimise request.
    void sigUpgradeStatus(int nStatus);
    // Relayed from the HDMI and Timing pages: a page disabled its controls while
    // one of them had the keyboard focus.
    void signal_resetFocus();

public slots:
    void OnTabCurChanged(int nIndex);
    // The Advanced page adapts to the device that just became current.
    void UpdateUI_ByProduct();
    // The Volume page, when the device has one, returns to the default volumes.
    void SetDefaultVolume();
    // The Info page's periodic refreshes, stopped while the device restarts.
    void StopRefreshTimers();
    void StartRefreshTimers();

protected:
    // The tab bar's focus is kept in the presenter for the focus routing.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    WTabPageInfo* m_pInfoPage = nullptr;
    WTabPageVideo* m_pVideoPage = nullptr;
    WTabPageInput* m_pInputPage = nullptr;
    WTabPageVolume* m_pVolumePage = nullptr;
    WTabPageHdmi* m_pHdmiPage = nullptr;
    WTabPageTiming* m_pTimingPage = nullptr;
    WTabPageAdvanced* m_pAdvancedPage = nullptr;
    QWidget* m_pSettingsBar = nullptr;
    QWidget* m_pTitleCenter = nullptr;
    QTabWidget* m_pTabWidget = nullptr;
};
