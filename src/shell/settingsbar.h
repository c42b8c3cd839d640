#pragma once
// The bottom strip of the main window: "Save Report...", "Reset to Defaults" and
// "Save to Device". The enabled "Save to Device" shows that changes are unsaved;
// a save or reset makes them permanent and restarts a Rev3 device when needed.

#include "core/cdevicewriter.h"
#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"

#include <QWidget>

#include <functional>
#include <string>

class QPushButton;
class WSetBtn;

class SettingsBar : public QWidget, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit SettingsBar(QWidget* pParent = nullptr);

    void OnDeviceComeOrLost(bool bUIChanged) override;
    void OnOtherDeviceChanged(bool bLost, const QString& strProductName) override;
    void OnSettingsModified(bool bModified) override;

    // "Save to Device", else "Reset to Defaults", else "Save Report...", when
    // enabled; null when none is.
    QPushButton* GetFirstEnabledButton() const;
    // Restarts a Rev3 device whose pending changes need a reconnection, on the device's
    // request thread; then(false) when the restart was needed and could not be requested.
    void RestartAfterSave(std::function<void(bool)> then);
    // True while a save or reset is on its way: both buttons are disabled meanwhile.
    bool IsWriting() const { return m_bWriting; }

    void SetForwardTarget(QWidget* pWidget) { m_pForwardTarget = pWidget; }
    void SetBackwardTarget(QWidget* pWidget) { m_pBackwardTarget = pWidget; }

    QPushButton* GetSaveButton() const;
    QPushButton* GetReportButton() const;
    QPushButton* GetDefaultButton() const;

signals:
    void exportBtnClicked();
    void defaultBtnClicked();
    void settingBarDeviceComeOrLostSignal();
    // The device restarts after a save: the pages' periodic refreshes stop
    // before the request goes out, and start again when it could not be sent.
    void stopRefreshTimers();
    void startRefreshTimers();

public slots:
    void OnButtonClicked();
    void OnSettingBarDeviceComeOrLost();

protected:
    bool focusNextPrevChild(bool bNext) override;
    // The arrow keys move between "Save Report..." and the first enabled button.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The device's name and its mode, read for the checks before a save.
    struct NameRead
    {
        bool bRead = false;
        int nMode = 0;
        std::string strName;
    };
    struct ResetResult
    {
        bool bReset = false;
        bool bSaved = false;
    };
    void OnSaveClicked();
    void OnResetClicked();
    // The checks and the notice before a save; false when the save must not happen.
    bool ConfirmSave(const NameRead& name);
    void SaveNow();
    void SetWriting(bool bWriting);
    // Disabling the focused first button first hands the focus on.
    void SetButtonEnabled(WSetBtn* pButton, bool bEnable);

    WSetBtn* m_pSaveBtn = nullptr;
    WSetBtn* m_pReportBtn = nullptr;
    WSetBtn* m_pDefaultBtn = nullptr;
    QWidget* m_pForwardTarget = nullptr;
    QWidget* m_pBackwardTarget = nullptr;
    bool m_bWriting = false;
    CDeviceWriter m_writer;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
