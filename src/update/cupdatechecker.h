#pragma once
// The check cycle both update checkers share: open a check session with the update
// library, poll it every 2 seconds, restart a check that fails or hangs (three
// restarts until a definite answer), pick the newest version newer than the
// current one, and repeat the whole check every 24 hours when asked to.

#include "update/packageinfo.h"

#include <QObject>
#include <QString>

class QTimer;

// Check statuses.
enum
{
    UPDATE_CHECK_FAILED = 0,
    UPDATE_CHECK_RUNNING = 1,
    UPDATE_CHECK_LATEST = 2,
    UPDATE_CHECK_NEWER = 3,
};

class CUpdateChecker : public QObject
{
    Q_OBJECT
public:
    static constexpr int STATUS_POLL_MS = 2000;
    static constexpr int REGULAR_CHECK_MS = 86400000;
    static constexpr int RESTART_LIMIT = 3;

    CUpdateChecker();
    ~CUpdateChecker() override;

    bool StartCheckForUpdate();
    bool StartRegularCheck();
    void StopCheck();
    void StopRegularCheck();

    // 1 when the server's version is newer, 0 when equal, -1 when older. Parts
    // compare as numbers one by one, a missing part counting as 0, so 1.2.3 and
    // 1.2.3.0 are the same version and 1.10 is newer than 1.9.
    static int CompareVersion(const QString& strServer, const QString& strLocal);
    // Reads the results of a finished session; the newest of those newer than
    // strCurVersion goes into pInfo. Returns its index, or -1.
    static int parsePackageInfoBase(int hUpdate, PackageInfo* pInfo, const QString& strVersionKey,
                                    QString strCurVersion);
    // The major.minor form of a full version ("2.6.10385" gives "2.6"; one part gives "").
    static QString MajorMinor(const QString& strVersion);
    // Writes why the library's session failed (cause and server address) into the log.
    static void LogFailureReason(int hSession, const QString& strWhat);

    const PackageInfo& GetPackageInfo() const { return m_packageInfo; }
    int RestartCount() const { return m_nRestartCount; }
    bool IsPolling() const;
    bool IsRegular() const;
    int SessionId() const { return m_hUpdate; }

signals:
    void statusChanged(int nCheckStatus);

protected:
    virtual int CreateCheckInstance() = 0;
    virtual int ParsePackageInfo(int hUpdate, PackageInfo* pInfo) = 0;

    QString m_strCheckName;

private slots:
    void onTimerCheckUpdateStatus();
    void onTimerRegular();
    void onStatusChanged(int nStatus);

private:
    void CloseSession();

    PackageInfo m_packageInfo;
    int m_nRestartCount = 0;
    int m_nBusyCount = 0;
    int m_nBusyLimit = 10;
    QTimer* m_pStatusTimer = nullptr;
    QTimer* m_pRegularTimer = nullptr;
    int m_hUpdate = 0;
};
