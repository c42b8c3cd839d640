#pragma once
// The program's one entry to software and firmware updates: starts and configures
// the update library from the INI file's [UPGRADE] section, owns the two checkers,
// the current downloader and the current firmware write thread, and passes their
// statuses on as its own signals. GUI thread only.

#include "ktupdate/kt_update_types.h"
#include "update/cconfigfile.h"
#include "update/packageinfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct DeviceEntry;
class QTimer;
class CUpdateSoftwareChecker;
class CUpdateFirmwareChecker;
class CUpdateDownloader;
class CUpgradeFirmwareQThread;

class CUpdateManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int STATUS_TIMER_MS = 2000;
    static constexpr int DEFAULT_TIMEOUT_S = 5;
    // A private authority is one certificate or a few; the whole system bundle is some 200 KiB.
    static constexpr qint64 MAX_CA_FILE_BYTES = 1024 * 1024;

    CUpdateManager();
    ~CUpdateManager() override;

    // Reads the INI file's update settings and starts the update service; sets
    // and returns m_bInitOk.
    bool Init(const QString& strIniPath);
    void UnInit();

    QString GetLanguage() const { return m_strLanguage; }
    QString GetHelpURL() const;
    // The server list for the library: the https entries of ServerURL split at commas, as a
    // JSON array of at most KTU_MAX_UPDATE_SERVERS (empty when there is none); *pnListed
    // (when given) is how many https servers the INI lists, *pSkipped the entries skipped.
    QString getDestServerURL(int* pnListed = nullptr, QStringList* pSkipped = nullptr) const;

    bool GetFirmwarePackageInfo(PackageInfo* pInfo) const;
    bool GetSoftwarePackageInfo(PackageInfo* pInfo) const;
    bool StartCheckFirmware(const KTU_FIRMWARE_CHECK_PARAM* pParam);
    bool StartCheckSoftware();
    bool StartRegularCheckFirmware(const KTU_FIRMWARE_CHECK_PARAM* pParam);
    bool StartRegularCheckSoftware();
    bool StartDownloadFirmware(const PackageInfo* pInfo, const QString& strSavePath);
    bool StartDownloadSoftware(const PackageInfo* pInfo, const QString& strSavePath);
    // Refused (false) while an earlier write still runs.
    // strAnnouncedVersion: the version the update document offered (the image must hold it).
    bool StartUpgradeFirmwareThread(const DeviceEntry* pEntry, const QString& strImagePath,
                                    const QString& strAnnouncedVersion = QString());
    // The same with the image read, summed and matched on a thread of the pool, so the window
    // keeps answering however large the image is. True when the check has started (false at
    // once while a write runs or another image is being checked); upgradeImageChecked follows
    // on the GUI thread, unless StopUpgradeFirmwareThread or UnInit comes first.
    bool BeginUpgradeFirmwareThread(const DeviceEntry* pEntry, const QString& strImagePath,
                                    const QString& strAnnouncedVersion = QString());
    bool IsImageBeingChecked() const { return m_bImageChecking; }
    void StopCheck(int nType);
    // Stops the download of that type only (0 firmware, 1 the program's installer):
    // the two flows download at the same time, and neither cuts the other's off.
    void StopDownload(int nType);
    void StopRegularCheck(int nType);
    void StopUpgradeFirmwareThread();

    // True while a firmware write thread of this manager is still running.
    bool IsWriteRunning() const;
    CUpdateFirmwareChecker* FirmwareChecker() const { return m_pFirmwareChecker.get(); }
    CUpdateSoftwareChecker* SoftwareChecker() const { return m_pSoftwareChecker.get(); }
    CUpdateDownloader* Downloader(int nType) const;
    CUpgradeFirmwareQThread* UpgradeThread() const { return m_pUpgradeFirmware.get(); }
    bool IsStatusTimerActive() const;

    // Read by the main window and the Info page before they offer any update feature.
    bool m_bInitOk = false;

signals:
    void statusChangedCheckSoftware(int nCheckStatus);
    void statusChangedCheckFirmware(int nCheckStatus);
    void statusChangedDownloadSoftware(int nDownloadStatus, int nPercent);
    void statusChangedDownloadFirmware(int nDownloadStatus, int nPercent);
    void upgradeStatusChangedSignal(int nUpgradeStatus, int nPercent);
    // The image of BeginUpgradeFirmwareThread was checked: the write has started, or it was
    // refused for nFault (a CFirmwareImage::Fault).
    void upgradeImageChecked(bool bStarted, int nFault);

private slots:
    void onTimer();

private:
    // Opens the update library, when the INI names a server, and hands it the settings.
    bool StartLibrary();
    bool MakeFirmwareChecker();
    bool MakeSoftwareChecker();
    void StoreFirmwareParam(const KTU_FIRMWARE_CHECK_PARAM* pParam);
    bool StartDownload(const PackageInfo* pInfo, const QString& strSavePath, bool bFirmware);
    // Lets go of the write thread; one that still runs is kept until it ends.
    void ReleaseUpgradeThread();
    // True (with a log line) while a write runs or an image is being checked.
    bool RefusesNewWrite() const;
    // A check on its way is dropped: its outcome no longer counts.
    void DropImageCheck();
    void FreeEndedThreads();

    CConfigFile m_config;
    QString m_strLanguage;
    QString m_strFirmwareURL;
    QString m_strSoftwareURL;
    std::unique_ptr<QTimer> m_pTimer; // made by Init, gone after UnInit
    char m_szProductIDParam[32] = {};
    char m_szFirmwareIDParam[32] = {};
    char m_szHardwareVersionParam[32] = {};
    char m_szFirmwareVersionParam[32] = {};
    KTU_FIRMWARE_CHECK_PARAM m_firmwareParam{m_szProductIDParam, m_szFirmwareIDParam,
                                             m_szHardwareVersionParam, m_szFirmwareVersionParam};
    const char* m_szProductID = nullptr;
    const char* m_szVersion = nullptr;
    std::unique_ptr<CUpdateSoftwareChecker> m_pSoftwareChecker;
    std::unique_ptr<CUpdateFirmwareChecker> m_pFirmwareChecker;
    // One downloader per flow: the Info page's firmware and the program's installer.
    std::unique_ptr<CUpdateDownloader> m_pFirmwareDownloader;
    std::unique_ptr<CUpdateDownloader> m_pSoftwareDownloader;
    std::unique_ptr<CUpgradeFirmwareQThread> m_pUpgradeFirmware;
    // Write threads let go of while still running; each is freed when it ends.
    std::vector<std::unique_ptr<CUpgradeFirmwareQThread>> m_retiredThreads;
    // Which image check counts: a check whose number is no longer this one is dropped.
    quint64 m_nImageCheck = 0;
    bool m_bImageChecking = false;
};

extern CUpdateManager g_updateManager;
