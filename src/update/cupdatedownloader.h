#pragma once
// Fetches one package through an update library download session and reports
// its progress every 2 seconds as a (status, percent) pair. The library writes
// the file, resumes a partial one and checks the MD5 digest. A package without a
// digest, or not from an https server, is never fetched.

#include "update/packageinfo.h"

#include <QObject>
#include <QString>

class QTimer;

// Download statuses; DOWNLOAD_FAILED comes with -1 (no session: the library refused or
// could not start it), -2 (no byte counts), -3 (the session failed, a wrong digest included)
// or DOWNLOAD_REFUSED_NO_DIGEST (the document gave no valid digest: nothing was fetched, and
// asking again cannot mend it).
enum
{
    DOWNLOAD_FAILED = 0,
    DOWNLOAD_RUNNING = 1,
    DOWNLOAD_FINISHED = 2,
};
constexpr int DOWNLOAD_REFUSED_NO_DIGEST = -4;

class CUpdateDownloader : public QObject
{
    Q_OBJECT
public:
    static constexpr int POLL_MS = 2000;

    CUpdateDownloader(const PackageInfo* pInfo, const QString& strSavePath);
    ~CUpdateDownloader() override;

    bool StartDownload();
    bool IsPolling() const;
    int SessionId() const { return m_hDownload; }

    // done × 100 / total in 64 bits; 0 for an unknown total.
    static int Percent(long long llReceived, long long llTotal);
    // Why a package is not to be fetched at all (empty when it may be): it must come over
    // https and with an MD5 digest of 32 hexadecimal digits (blanks around it dropped).
    // *pbNoDigest tells the second.
    static QString Refusal(const PackageInfo& info, bool* pbNoDigest = nullptr);

signals:
    void statusChanged(int nDownloadStatus, int nPercent);

private slots:
    void onTimerDownloader();
    void onStatusChanged(int nDownloadStatus, int nPercent);

private:
    void CloseSession();

    QTimer* m_pTimer = nullptr;
    QString m_strSavePath;
    PackageInfo m_packageInfo;
    int m_hDownload = 0;
};
