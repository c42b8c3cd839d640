#pragma once
// The bottom strip of the main window: "Save Report...", "Reset to Defaults" and
// "Save to Device". The enabled "Save to Device" shows that changes are unsaved;
// a save or reset makes them permanent and restarts a Rev3 device when needed.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"

#include <QWidget>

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
    // The checks and the notice before a save; false when the save must not happen.
    bool ConfirmSave();
    // Restarts a Rev3 device whose pending changes need a reconnection. False
    // when the restart was needed and could not be requested.
    bool DoAfterSaveOption();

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
    void OnSaveClicked();
    void OnResetClicked();
    // Disabling the focused first button first hands the focus on.
    void SetButtonEnabled(WSetBtn* pButton, bool bEnable);

    WSetBtn* m_pSaveBtn = nullptr;
    WSetBtn* m_pReportBtn = nullptr;
    WSetBtn* m_pDefaultBtn = nullptr;
    QWidget* m_pForwardTarget = nullptr;
    QWidget* m_pBackwardTarget = nullptr;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
