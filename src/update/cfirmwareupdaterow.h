#pragma once
// What drives the Info page's firmware update row: its state, the checks, the
// download and the stop question, the firmware update dialog and the progress of
// the write fed into it, and the mark on the device entry after a verified write.
// The page owns it, shows the states it announces in its table and passes the
// table's presses on; the row itself touches no widget of the page.

#include "update/packageinfo.h"
#include "widgets/qwrappertablewidget.h"

#include <QObject>
#include <QPointer>
#include <QString>

class WFirmwareUpgradeDlg;

class CFirmwareUpdateRow : public QObject
{
    Q_OBJECT
public:
    // How long the full ring stays after a verified write before the success page.
    static constexpr int SUCCESS_HOLD_MS = 1000;

    explicit CFirmwareUpdateRow(QWidget* pDialogParent);
    // Deletes the prepared image.
    ~CFirmwareUpdateRow() override;

    // The full refresh of the page: no row without the update manager or a device,
    // the success state for an entry already updated, else a fresh start. The
    // prepared image is deleted.
    void Reset();
    int GetState() const { return m_nState; }
    QString GetReleaseNotes() const { return m_strReleaseNotes; }
    QString GetPreparedPath() const { return m_strPreparedPath; }
    WFirmwareUpgradeDlg* GetOpenDialog() const;
    static const char* StateName(int nState);

signals:
    // The row shows nState; strVersion only with OPT_UI_UPGRADE.
    void stateChanged(int nState, const QString& strVersion);
    void downloadProgress(float fPercent);
    // 1 a write is about to start, 2 it ended or will not start, 3 the dialog is minimised.
    void sigUpgradeStatus(int nStatus);

public slots:
    void onClickFirmwareOption(int nType);
    void onClickFirmwareInfo();
    void onStatusChangedCheckFirmware(int nCheckStatus);
    void onStatusChangedDownload(int nDownloadStatus, int nPercent);
    void onUpdateButtonClicked();
    void UI_OnStatusChangedUpgrade(int nUpgradeStatus, int nPercent);
    void OnMinimum();
    void OnDevLost();
    // The manager has checked the image: the write runs, or the image was refused (nFault).
    void OnImageChecked(bool bStarted, int nFault);

private:
    void SetState(int nState, const QString& strVersion = QString());
    void StartDownload();
    void onExecFirmwareUpgradeDlg();
    void EndWrite();
    void BeginFlow();
    void EndFlow();
    // The image cannot be written (missing, damaged, for another device): the dialog's
    // nPage, the row starts over, the write flow ends.
    void RefuseImage(int nPage);
    void ShowProgress(int nUpgradeStatus, int nPercent);
    void EndOfWrite(int nUpgradeStatus);
    QString CurrentFirmwareText() const;

    QWidget* m_pDialogParent = nullptr;
    int m_nState = OPT_UI_CHECK;
    QPointer<WFirmwareUpgradeDlg> m_pDialog;
    QString m_strReleaseNotes;
    QString m_strPreparedPath;
    PackageInfo m_packageInfo;
    bool m_bUpgradeConnected = false;
    // Between sigUpgradeStatus 1 and 2: a write was asked for and has not ended.
    bool m_bFlowOpen = false;
};
