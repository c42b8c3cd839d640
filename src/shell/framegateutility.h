#pragma once
// The program's one main window: title bar, page container and settings bar,
// the tray icon and its menu, the per-user settings. It routes the keyboard
// between its three zones and runs the close, exit and report flows.

#include "core/cdevicewriter.h"
#include "shell/registrysettings.h"

#include <QDialog>
#include <QSystemTrayIcon>
#include <functional>

class AllPropertyPage;
class CHandOffRun;
class CNotAnsweringNotice;
class CustomActionWidget;
class QMenu;
class QWidgetAction;
class SettingsBar;
class TitleBar;

class FramegateUtility : public QDialog
{
    Q_OBJECT
public:
    explicit FramegateUtility(QWidget* pParent = nullptr);
    ~FramegateUtility() override;

    AllPropertyPage* GetPropertyPage() const { return m_pPropertyPage; }
    SettingsBar* GetSettingsBar() const { return m_pSettingsBar; }
    TitleBar* GetTitleBar() const { return m_pTitleBar; }
    CNotAnsweringNotice* GetNotAnsweringNotice() const { return m_pNotAnswering; }
    QSystemTrayIcon* GetTrayIcon() const { return m_pTrayIcon; }
    QMenu* GetTrayMenu() const { return m_pTrayMenu; }
    RegistrySettings& GetSettings() { return m_settings; }
    bool IsExitMarked() const { return m_bExit; }
    // The tray rows in menu order (the update row only when it is shown).
    QList<CustomActionWidget*> GetTrayRows() const;

    // Asks for the report file name (the save dialog unless replaced, by tests).
    std::function<QString(const QString& strDefaultPath)> m_fnAskReportPath;

signals:
    void signal_closeMainWindow();
    void signal_showMainWindow();

public slots:
    void OnUpgradeFirmwareStatus(int nStatus);
    void OnAllDeviceRemoved();
    // Shows the window normal when it is hidden (in the tray).
    void OnRestoreMainWindow();
    void OnMinBtnClicked();
    void OnCloseBtnClicked();
    void OnExportBtnClicked();
    void OnDefaultBtnClicked();
    void OnShowMainWindow();
    void OnExitClicked();
    void OnReloadAllTabPages();
    // The current device answers again after a silence: its notices start again and
    // the pages show what it holds now.
    void OnCurrentDeviceAnswersAgain();
    void OnShowAboutDialog();
    // Tray.
    void OnCheckingSoftwareStatus(int nStatus);
    void OnActivedSysTrayIcon(QSystemTrayIcon::ActivationReason reason);
    void OnSetAutoRun();
    void OnSetAcceptMessage();
    void OnMessageClicked();
    void OnUpgradeDialog();
    // The tray menu opened from the title bar (the only place a desktop without
    // a tray host shows it).
    void OnTrayMenuRequested(const QPoint& globalPos);
    // Starts handing the verified package to the system's installer (CHandOffRun); when the
    // opener reports success the user is told what comes next and the program ends,
    // otherwise it stays and names where the package is kept. False while one still runs.
    bool StartInstaller(const QString& strPath);
    // The primary screen's DPI changed.
    void OnDpiChanged(int nDpi);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    bool focusNextPrevChild(bool bNext) override;

private:
    CHandOffRun* m_pHandOff = nullptr; // made on the first hand-off, a child
    void BuildTray();
    // Row 2's check mark from the start-at-login state, as the menu opens.
    void RefreshAutoRunRow();
    QWidgetAction* AddTrayRow(const QString& strText, const QString& strIconPath, CustomActionWidget** ppRow);
    // Whether a key event's receiver lies in this window or its device menu.
    bool IsOwnKeyTarget(QObject* pWatched) const;
    // The exit question with unsaved changes; true when the program may end.
    // Asks about the unsaved changes at exit, then saves or reloads them on the device's
    // request thread; the window closes once that is answered.
    void AskExitWithChanges();

    AllPropertyPage* m_pPropertyPage = nullptr;
    SettingsBar* m_pSettingsBar = nullptr;
    TitleBar* m_pTitleBar = nullptr;
    CNotAnsweringNotice* m_pNotAnswering = nullptr;

    QSystemTrayIcon* m_pTrayIcon = nullptr;
    QWidgetAction* m_pOpenAction = nullptr;
    QWidgetAction* m_pAutoRunAction = nullptr;
    QWidgetAction* m_pAcceptMessageAction = nullptr;
    QWidgetAction* m_pUpdateAction = nullptr;
    QWidgetAction* m_pAboutAction = nullptr;
    QWidgetAction* m_pExitAction = nullptr;
    CustomActionWidget* m_pOpenRow = nullptr;
    CustomActionWidget* m_pAutoRunRow = nullptr;
    CustomActionWidget* m_pAcceptMessageRow = nullptr;
    CustomActionWidget* m_pUpdateRow = nullptr;
    CustomActionWidget* m_pAboutRow = nullptr;
    CustomActionWidget* m_pExitRow = nullptr;
    QMenu* m_pTrayMenu = nullptr;

    RegistrySettings m_settings;
    bool m_bDragging = false;
    int m_nDragX = 0;
    int m_nDragY = 0;
    bool m_bAboutOpen = false;
    bool m_bExit = false;
    bool m_bExitWriting = false; // the save or reload at exit, or the queued writes, are on their way
    bool m_bExitWritten = false; // answered: the close goes ahead
    CDeviceWriter m_exitWriter;
    bool m_bForward = true;
};
