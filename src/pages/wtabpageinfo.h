#pragma once
// The Info page: the current device's identity, or the no-device notice. It owns
// the two periodic refresh timers the settings bar stops before a Rev3 restart.

#include "core/cscopednotify.h"
#include "core/iframegatenotify.h"

#include "widgets/wpagebase.h"

#include <QString>
#include <QWidget>

class QLabel;
class QTimer;

class WTabPageInfo : public QWidget, public WPageBase, public IFramegateNotify
{
    Q_OBJECT
public:
    explicit WTabPageInfo(QWidget* pParent = nullptr);

    // Shows the no-device notice and stops the refresh timers.
    void SetNoDevice();
    // Reads the current device's identity (under the device lock).
    void ReloadBaseInfo();
    void ReloadPage(int nMask, bool bDefault);
    QString GetReportHtml() override;

    // The 5-second device status and 30-second frame rate refreshes.
    void StartTimers();
    void StopTimers();
    bool AreTimersActive() const;

    QString ProductText() const;
    QString SerialText() const;
    QString FirmwareText() const;

signals:
    // 1 a firmware update starts, 2 it is over or was declined, 3 minimise request.
    void sigUpgradeStatus(int nStatus);

private:
    QLabel* m_pNoDevice = nullptr;
    QWidget* m_pIdentity = nullptr;
    QLabel* m_pProduct = nullptr;
    QLabel* m_pSerial = nullptr;
    QLabel* m_pFirmware = nullptr;
    QTimer* m_pStatusTimer = nullptr;
    QTimer* m_pFpsTimer = nullptr;
    // Last member: the registration ends before the rest of the listener goes.
    CScopedNotify m_notify;
};
