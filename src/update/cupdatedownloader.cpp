/*
 * Runs one package download as a session of the update library and turns the library's state into
 * (status, percent) signals. StartDownload either refuses the package or opens a session and
 * starts the timer; each tick then reads the session. A final status first reaches the object's
 * own slot, which stops the timer and closes the session. The handle m_hDownload is the shared
 * state, and 0 means that no session is open. Outcomes are emitted from the event loop, never from
 * inside StartDownload.
 */
#include "update/cupdatedownloader.h"

#include "core/log/applogger.h"
#include "update/ktupdatemodule.h"
#include "update/cupdatechecker.h"
#include "core/logtext.h"

#include <QDebug>
#include <QFile>
#include <QTimer>

CUpdateDownloader::CUpdateDownloader(const PackageInfo* pInfo, const QString& strSavePath)
    : m_strSavePath(strSavePath)
{
    if (pInfo)
        m_packageInfo = *pInfo;
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(POLL_MS);
    connect(m_pTimer, &QTimer::timeout, this, &CUpdateDownloader::onTimerDownloader);
    // First connection: the session is closed before any listener hears a final pair.
    connect(this, &CUpdateDownloader::statusChanged, this, &CUpdateDownloader::onStatusChanged);
}

CUpdateDownloader::~CUpdateDownloader()
{
    // The timer is a child object and is deleted only after this body, in QObject's destructor.
    m_pTimer->stop();
    CloseSession();
}

void CUpdateDownloader::CloseSession()
{
    if (m_hDownload != 0)
    {
        // Zeroing the handle makes a second call do nothing, so a restart, a final status and the
        // destructor can each call this.
        KtUpdateModule::Close(m_hDownload);
        m_hDownload = 0;
    }
}

bool CUpdateDownloader::IsPolling() const
{
    return m_pTimer->isActive();
}

int CUpdateDownloader::Percent(long long llReceived, long long llTotal)
{
    // A negative count is treated like an unknown one and gives 0.
    if (llTotal <= 0 || llReceived <= 0)
        return 0;
    if (llReceived >= llTotal)
        return 100;
    // The division rounds down, so 100 is reported only when all bytes are there: 999 of 1000
    // gives 99.
    return static_cast<int>(static_cast<unsigned long long>(llReceived) * 100ULL /
                            static_cast<unsigned long long>(llTotal));
}

QString CUpdateDownloader::Refusal(const PackageInfo& info, bool* pbNoDigest)
{
    // Cleared first, so it stays false both for an accepted package and for one refused because of
    // its URL.
    if (pbNoDigest)
        *pbNoDigest = false;
    const QString strUrl = PackageInfo::Text(info.url);
    if (!strUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return QStringLiteral("it is not offered by an https server");
    const QString strDigest = PackageInfo::Text(info.MD5).trimmed();
    // The length decides first and the loop can only turn the result to false, so an empty digest
    // fails without entering it.
    bool bHex = strDigest.size() == 32;
    for (const QChar ch : strDigest)
        bHex = bHex && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F'));
    if (!bHex)
    {
        if (pbNoDigest)
            *pbNoDigest = true;
        return QStringLiteral("its MD5 digest is not 32 hexadecimal digits");
    }
    return QString();
}

bool CUpdateDownloader::StartDownload()
{
    // A restart gives up the session before it; otherwise its handle would be overwritten below
    // and never closed.
    m_pTimer->stop();
    CloseSession();
    const QString strUrl = PackageInfo::Text(m_packageInfo.url);
    bool bNoDigest = false;
    const QString strRefusal = Refusal(m_packageInfo, &bNoDigest);
    if (!strRefusal.isEmpty())
    {
        // Nothing unchecked is fetched; the user is told, once the caller is ready to hear it,
        // that this is a refusal (a package without a digest never becomes one with it).
        APP_LOG(LogLevel_Error, "CUpdateDownloader::StartDownload",
                "the package " << LogText(PackageInfo::Text(m_packageInfo.version)) << " at "
                               << LogText(strUrl) << " (MD5 \""
                               << LogText(PackageInfo::Text(m_packageInfo.MD5))
                               << "\") is refused: " << strRefusal << "; nothing is fetched");
        // The URL is tested before the digest, so a package that fails both is reported with -3,
        // not with DOWNLOAD_REFUSED_NO_DIGEST.
        const int nCode = bNoDigest ? DOWNLOAD_REFUSED_NO_DIGEST : -3;
        // With this as the context object, the pending call is dropped if the downloader is
        // destroyed first.
        QTimer::singleShot(0, this, [this, nCode] { emit statusChanged(DOWNLOAD_FAILED, nCode); });
        return false;
    }
    qDebug().noquote() << "KTU_Download from PackageURL=" + strUrl + ", to=" + m_strSavePath;
    // The digest text goes to the library as the document gave it; the library reads it.
    m_hDownload = KtUpdateModule::Download(m_packageInfo.url, QFile::encodeName(m_strSavePath).constData(), 1,
                                           m_packageInfo.MD5, nullptr, nullptr);
    if (m_hDownload != 0)
    {
        APP_LOG(LogLevel_Info, "CUpdateDownloader::StartDownload",
                "KTU_Download success. from PackageURL=" << LogText(strUrl) << ", to=" << m_strSavePath);
        // The first status comes one full interval later, after 2 seconds.
        m_pTimer->start();
        return true;
    }
    // The library refused it (its temporary file cannot be written): the download has ended,
    // and its owner hears so, as of any failed download.
    APP_LOG(LogLevel_Error, "CUpdateDownloader::StartDownload",
            "KTU_Download failed. from PackageURL=" << LogText(strUrl) << ", to=" << m_strSavePath);
    m_pTimer->stop();
    QTimer::singleShot(0, this, [this] { emit statusChanged(DOWNLOAD_FAILED, -1); });
    return false;
}

void CUpdateDownloader::onTimerDownloader()
{
    qDebug() << "onTimerDownloader()";
    if (m_hDownload == 0)
    {
        emit statusChanged(DOWNLOAD_FAILED, -1);
        return;
    }
    const int nStatus = KtUpdateModule::GetStatus(m_hDownload);
    switch (nStatus)
    {
    // Nothing to report yet; the timer keeps running and the next tick asks again.
    case KT_UPDATE_NONE:
        return;
    case KT_UPDATE_START:
    case KT_UPDATE_PROGRESS:
    {
        int nTotal = 0;
        int nRecv = 0;
        if (KtUpdateModule::GetDownloadResult(m_hDownload, &nTotal, &nRecv) != 0)
        {
            emit statusChanged(DOWNLOAD_FAILED, -2);
            return;
        }
        // A total still at 0 is reported as 0 percent, so a listener cannot tell it from a
        // download that has just begun.
        emit statusChanged(DOWNLOAD_RUNNING, Percent(nRecv, nTotal));
        qDebug().nospace() << "onTimerDownloader() nTotal=" << nTotal << ", nRecv=" << nRecv;
        return;
    }
    case KT_UPDATE_SUCCESS:
        // The second value is no percentage here; listeners must go by the status, not wait for
        // 100.
        emit statusChanged(DOWNLOAD_FINISHED, 0);
        return;
    case KT_UPDATE_CHECK_FILE_MD5_ERROR:
    {
        const QString strLine = QStringLiteral("KT_UPDATE_CHECK_FILE_MD5_ERROR!, MD5=") +
                                LogText(PackageInfo::Text(m_packageInfo.MD5)) +
                                ", URL=" + LogText(PackageInfo::Text(m_packageInfo.url)) +
                                ", Version=" + LogText(PackageInfo::Text(m_packageInfo.version));
        APP_LOG(LogLevel_Error, "CUpdateDownloader::onTimerDownloader", strLine);
        qDebug().noquote() << strLine;
        emit statusChanged(DOWNLOAD_FAILED, -3);
        return;
    }
    default:
        // This needs the open session, so it has to come before the emit, which closes the session
        // and clears the handle.
        CUpdateChecker::LogFailureReason(m_hDownload, QStringLiteral("the download of ") +
                                                          LogText(PackageInfo::Text(m_packageInfo.url)));
        emit statusChanged(DOWNLOAD_FAILED, -3);
        return;
    }
}

void CUpdateDownloader::onStatusChanged(int nDownloadStatus, int)
{
    // DOWNLOAD_RUNNING leaves both the timer and the session alone.
    if (nDownloadStatus == DOWNLOAD_FAILED || nDownloadStatus == DOWNLOAD_FINISHED)
    {
        m_pTimer->stop();
        CloseSession();
    }
}
