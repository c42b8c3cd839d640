#pragma once
// The program's one entry to software and firmware updates. Until the update
// service is part of the program, Init fails, so every update feature stays
// hidden for the run and no other operation is ever reached.

#include "ktupdate/kt_update.h"

#include <QObject>
#include <QString>

struct DeviceEntry;

class CUpdateManager : public QObject
{
    Q_OBJECT
public:
    CUpdateManager() = default;
    ~CUpdateManager() override;

    // Reads the INI file's update settings and starts the update service; sets
    // and returns m_bInitOk.
    bool Init(const QString& strIniPath);
    void UnInit();

    QString GetLanguage() const { return m_strLanguage; }
    QString GetHelpURL() const;

    bool StartRegularCheckSoftware();
    bool StartRegularCheckFirmware(const KTU_FIRMWARE_CHECK_PARAM* pParam);
    bool StartUpgradeFirmwareThread(const DeviceEntry* pEntry, const QString& strImagePath);
    void StopCheck(int nType);
    void StopDownload();
    void StopRegularCheck(int nType);
    void StopUpgradeFirmwareThread();

    // Read by the main window and the Info page before they offer any update feature.
    bool m_bInitOk = false;

signals:
    void statusChangedCheckSoftware(int nCheckStatus);
    void statusChangedCheckFirmware(int nCheckStatus);
    void statusChangedDownloadSoftware(int nDownloadStatus, int nPercent);
    void statusChangedDownloadFirmware(int nDownloadStatus, int nPercent);
    void upgradeStatusChangedSignal(int nUpgradeStatus, int nPercent);

private:
    QString m_strLanguage;
};

extern CUpdateManager g_updateManager;
