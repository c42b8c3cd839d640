#pragma once
// The top strip of the main window: logo, the current device with the device
// menu, minimise and close. It decides which device is current: it switches
// devices when the user picks one and follows devices arriving and leaving.

#include "core/cdevicewriter.h"
#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"

#include <QPoint>
#include <QString>
#include <QWidget>

class CRestartingView;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class WCenterWid;
struct DeviceEntry;

class TitleBar : public QWidget, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit TitleBar(QWidget* pParent = nullptr);

    // Device-list thread: only queued signals.
    void OnDeviceComeOrLost(bool bUIChanged) override;
    void OnOtherDeviceChanged(bool bLost, const QString& strProductName) override;

    QWidget* GetCenterWidget() const;
    QMenu* GetDeviceMenu() const { return m_pMenu; }
    QLabel* GetDeviceLabel() const { return m_pDeviceLabel; }
    QAction* GetSelectedAction() const { return m_pSelectedAction; }
    CRestartingView* GetRestartingView() const { return m_pRestarting; }

    // "%1 (%2)": product name and serial number of an entry.
    static QString DeviceRowText(const DeviceEntry& entry);

signals:
    void minBtnClicked();
    void closeBtnClicked();
    void reloadAllTabPages();
    void allDevicesRemoved();
    void titleBarDeviceComeOrLost(bool bUIChanged);
    void updateOtherDeviceChanged(bool bLost, QString strProductName);
    // A device just became current (device lock held): the product-dependent
    // parts of the pages adapt before the pages are reloaded.
    void updateUIByProduct();
    // The current device was lost with unsaved changes: the main window comes
    // up before the notice is shown.
    void restoreMainWindow();
    // A right click on the bar or a click on the logo: the program's menu (the
    // tray menu) at that point, so it is at hand where no tray shows it.
    void trayMenuRequested(const QPoint& globalPos);
    // True while the current device is away restarting (its pages to be greyed); the
    // next reload of the pages follows its return.
    void currentDeviceRestarting(bool bAway);

public slots:
    void OnDropBtnClicked();
    void OnSelectMenuItem(QAction* pAction);
    void OnTitleBarDeviceComeOrLost(bool bUIChanged);
    void OnUpdateOtherDeviceChanged(bool bLost, QString strProductName);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Rebuilds the menu from the device list (device lock held); the row of
    // nCheckIndex becomes the selected one.
    void RebuildMenu(int nCheckIndex);
    // Empties the device menu and lets its rows go.
    void ClearMenu();
    void ShowDevicePresent(bool bPresent);
    // With the device lock held: the menu and the label from the device list, and the
    // device to show made current; false when the list is empty.
    bool ShowListedDevices();
    // Asks Save first when there are unsaved changes, then (once the save is answered)
    // switches to pAction's device; without a save asked it switches at once. Abandoned
    // (the user said no, or the save failed), the menu shows the current device again.
    void SaveBeforeSwitch(QAction* pAction);
    // Makes pAction's device current and reads its pages.
    void SwitchTo(QAction* pAction);
    // The menu marks the current device's row alone.
    void KeepSelection(QAction* pAction);

    QLabel* m_pLogo = nullptr;
    WCenterWid* m_pCenter = nullptr;
    QLabel* m_pDeviceLabel = nullptr;
    QPushButton* m_pDropButton = nullptr;
    QPushButton* m_pMinButton = nullptr;
    QPushButton* m_pCloseButton = nullptr;
    QMenu* m_pMenu = nullptr;
    QAction* m_pSelectedAction = nullptr;
    CRestartingView* m_pRestarting = nullptr;
    QPoint m_logoPress;        // where a left press on the logo began (global), null without one
    QPoint m_labelPress;       // the same for the device's name
    bool m_bSwitching = false; // a switch waits for queued writes or its save
    CDeviceWriter m_writer;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
