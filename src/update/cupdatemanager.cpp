/*
 * Ties the update parts together: it reads the INI settings, starts the update library, makes
 * checkers and downloaders on demand, relays their signals and lets one firmware write run at a
 * time. Init comes first, as it sets the URLs, the library and the status timer; UnInit takes this
 * down again. A write has its image checked either in the calling thread or on the thread pool,
 * then runs in its own thread, which the timer polls for progress. A thread let go of while it
 * still writes moves to a retired list until it ends.
 */
#include "update/cupdatemanager.h"

#include "core/log/applogger.h"
#include "core/log/consoleline.h"
#include "core/deviceentry.h"
#include "core/fgversion.h"
#include "core/framegatepresenter.h"
#include "platform/ctrustedfile.h"
#include "update/checktext.h"
#include "update/cupdatedownloader.h"
#include "update/cupdatefirmwarechecker.h"
#include "update/cupdatesoftwarechecker.h"
#include "update/cupgradefirmwareqthread.h"
#include "update/ktupdatemodule.h"
#include "core/logtext.h"

#include <QDebug>
#include <QFile>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

CUpdateManager g_updateManager;

namespace
{
// Values of nType in the Stop methods and Downloader. Any other value is ignored there, or gives a
// null downloader.
enum
{
    CHECK_FIRMWARE = 0,
    CHECK_SOFTWARE = 1,
};
} // namespace

CUpdateManager::CUpdateManager() = default;

CUpdateManager::~CUpdateManager()
{
    UnInit();
}

bool CUpdateManager::Init(const QString& strIniPath)
{
    // A repeated Init starts from nothing: checkers, downloads and an image check left from the
    // last one are dropped, and a running write is waited for.
    UnInit();
    m_bInitOk = false;
    APP_LOG(LogLevel_Info, "CUpdateManager::Init", "ready to init from config file " << strIniPath);
    if (!m_config.Init(strIniPath))
    {
        APP_LOG(LogLevel_Error, "CUpdateManager::Init", "can not open ini file:" << strIniPath);
        WriteConsoleLine("ERROR can not open ini file:" + strIniPath);
    }
    else
    {
        m_strLanguage = m_config.GetText(QStringLiteral("SETTINGS/Language"));
        // The timer exists only between here and UnInit, which is why the other methods test the
        // pointer before they use it.
        m_pTimer = std::make_unique<QTimer>();
        m_pTimer->setInterval(STATUS_TIMER_MS);
        connect(m_pTimer.get(), &QTimer::timeout, this, &CUpdateManager::onTimer);
        StoreFirmwareParam(nullptr);

        m_strSoftwareURL = m_config.GetText(QStringLiteral("UPGRADE/SoftwareURL"));
        APP_LOG(LogLevel_Info, "CUpdateManager::Init",
                "m_strSoftwareURL from config file=" << LogText(m_strSoftwareURL));
        m_strFirmwareURL = m_config.GetText(QStringLiteral("UPGRADE/FirmwareURL"));
        APP_LOG(LogLevel_Info, "CUpdateManager::Init",
                "m_strFirmwareURL from config file=" << LogText(m_strFirmwareURL));
        m_szProductID = FG_UPDATE_PRODUCT_CODE;
        m_szVersion = FG_VERSION_STRING;
        m_bInitOk = StartLibrary();
    }
    // A failure part of the way leaves the timer and perhaps an opened library behind; this
    // releases them.
    if (!m_bInitOk)
        UnInit();
    return m_bInitOk;
}

bool CUpdateManager::StartLibrary()
{
    int nConnect = m_config.GetNumber(QStringLiteral("UPGRADE/DnsTimeout"), DEFAULT_TIMEOUT_S);
    int nResponse = m_config.GetNumber(QStringLiteral("UPGRADE/ReqTimeout"), DEFAULT_TIMEOUT_S);
    // Only 0 is replaced: DnsTimeout=0 with ReqTimeout=20 gives 5 and 20 seconds.
    if (nConnect == 0)
        nConnect = DEFAULT_TIMEOUT_S;
    if (nResponse == 0)
        nResponse = DEFAULT_TIMEOUT_S;
    int nListed = 0;
    QStringList skipped;
    const QString strServers = getDestServerURL(&nListed, &skipped);
    // What is installed or written into a device comes only from authenticated servers.
    for (const QString& strSkipped : skipped)
        APP_LOG(LogLevel_Error, "CUpdateManager::Init",
                "ServerURL entry \"" << LogText(strSkipped)
                                     << "\" is skipped: updates come only from https servers");
    if (nListed > KTU_MAX_UPDATE_SERVERS)
        APP_LOG(LogLevel_Error, "CUpdateManager::Init",
                "ServerURL lists " << nListed << " servers; only the first " << KTU_MAX_UPDATE_SERVERS
                                   << " are used");
    APP_LOG(LogLevel_Info, "CUpdateManager::Init", "getDestServerURL=" << strServers);
    // Without a server there is nothing to ask, and the update library (curl, OpenSSL) is not
    // even loaded.
    if (strServers.isEmpty())
        return false;
    // A private server's authority, read once here under the rules of a file the program
    // trusts, and handed on as bytes: no transfer opens it. A refused one means no update check
    // at all, never the system's authorities in its place. The system's otherwise.
    const QString strCAFile = m_config.GetText(QStringLiteral("UPGRADE/CAFile"));
    QByteArray caBundle;
    if (!strCAFile.isEmpty())
    {
        APP_LOG(LogLevel_Info, "CUpdateManager::Init", "CAFile=" << LogText(strCAFile));
        QString strWhy;
        // An empty file has to stop here. An empty caBundle is also what is handed on when no
        // CAFile is set, so it would otherwise stand for the system's authorities.
        if (!CTrustedFile::ReadAll(strCAFile, MAX_CA_FILE_BYTES, caBundle, &strWhy) || caBundle.isEmpty())
        {
            APP_LOG(LogLevel_Error, "CUpdateManager::Init",
                    "the update servers' authority (CAFile) is refused, so no update check is made: "
                        << LogText(strWhy.isEmpty() ? strCAFile + QStringLiteral(": empty") : strWhy));
            return false;
        }
    }
    QString strError;
    // From here on, a step that fails just returns false; Init then calls UnInit, which shuts the
    // library down.
    if (!KtUpdateModule::Open(&strError))
    {
        APP_LOG(LogLevel_Error, "CUpdateManager::Init",
                "the update library cannot be opened: " << LogText(strError));
        return false;
    }
    if (KtUpdateModule::Init() != 0)
        return false;
    KtUpdateModule::SetLogLevel(3);
    KtUpdateModule::SetCABundle(caBundle);
    // The server list is not handed over when the timeouts are refused.
    return KtUpdateModule::SetTimeout(nConnect, nResponse) == 0 &&
           KtUpdateModule::SetUpdateServer(strServers.toLatin1().constData()) == 0;
}

// Runs at the start of Init, after a failed one and from the destructor, so each step must also
// work when nothing has been made yet. The library is shut down last, because destroying a
// downloader still closes its session there.
void CUpdateManager::UnInit()
{
    if (m_pTimer)
        m_pTimer->stop();
    m_pTimer.reset();
    // The check's job on the pool is neither stopped nor waited for; only its result is ignored.
    DropImageCheck();
    // At shut-down a write that still runs is waited for: it ends soon once the
    // device stops answering, and its buffers must outlive it.
    m_pUpgradeFirmware.reset();
    m_retiredThreads.clear();
    m_pFirmwareChecker.reset();
    m_pSoftwareChecker.reset();
    m_pFirmwareDownloader.reset();
    m_pSoftwareDownloader.reset();
    StoreFirmwareParam(nullptr);
    m_config.UnInit();
    m_strLanguage.clear();
    m_bInitOk = false;
    KtUpdateModule::UnInit();
}

QString CUpdateManager::GetHelpURL() const
{
    const QString strUrl = m_config.GetText(QStringLiteral("UPGRADE/HelpURL"));
    return strUrl.isEmpty() ? QStringLiteral(FG_UPDATE_HELP_URL) : strUrl;
}

QString CUpdateManager::getDestServerURL(int* pnListed, QStringList* pSkipped) const
{
    if (pnListed)
        *pnListed = 0;
    const QString strTime = m_config.GetText(QStringLiteral("UPGRADE/ServerURLUpdateTime"));
    const QString strServers = m_config.GetText(QStringLiteral("UPGRADE/ServerURL"));
    // Both keys are needed: a ServerURL without ServerURLUpdateTime counts as no server at all,
    // and Init fails.
    if (strTime.isEmpty() || strServers.isEmpty())
        return QString();
    // Only https servers are used (an entry that is not one is skipped, and named in at most
    // as many lines as servers are used), and of them the first KTU_MAX_UPDATE_SERVERS: every
    // server costs a transfer on each check. Entries past what is needed are not made.
    QJsonArray servers;
    int nListed = 0;
    int nSkipped = 0;
    int nFrom = 0;
    for (;;)
    {
        const int nComma = strServers.indexOf(QLatin1Char(','), nFrom);
        const QStringRef entry = strServers.midRef(nFrom, nComma < 0 ? -1 : nComma - nFrom);
        if (entry.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        {
            // Counting goes on past the limit, so that StartLibrary can log how many servers were
            // listed.
            if (++nListed <= KTU_MAX_UPDATE_SERVERS)
                servers.append(entry.toString());
        }
        else if (pSkipped && ++nSkipped <= KTU_MAX_UPDATE_SERVERS)
        {
            // The cut at 256 characters bounds what one entry can add to the log.
            pSkipped->append(entry.left(256).toString());
        }
        if (nComma < 0)
            break;
        nFrom = nComma + 1;
    }
    // With three skipped entries above the limit, the list ends with "(3 more entries)".
    if (pSkipped && nSkipped > KTU_MAX_UPDATE_SERVERS)
        pSkipped->append(QStringLiteral("(%1 more entries)").arg(nSkipped - KTU_MAX_UPDATE_SERVERS));
    if (pnListed)
        *pnListed = nListed;
    // An empty string rather than an empty JSON array, because StartLibrary recognises the missing
    // server by isEmpty.
    if (servers.isEmpty())
        return QString();
    return QString::fromUtf8(QJsonDocument(servers).toJson(QJsonDocument::Indented));
}

void CUpdateManager::StoreFirmwareParam(const KTU_FIRMWARE_CHECK_PARAM* pParam)
{
    // m_firmwareParam points at these four buffers, so rewriting them is all it takes to change
    // what the next SetParam gets.
    CopyCheckText(m_szProductIDParam, pParam ? pParam->ProductID : nullptr);
    CopyCheckText(m_szFirmwareIDParam, pParam ? pParam->FirmwareID : nullptr);
    CopyCheckText(m_szHardwareVersionParam, pParam ? pParam->HardwareVersion : nullptr);
    CopyCheckText(m_szFirmwareVersionParam, pParam ? pParam->FirmwareVersion : nullptr);
}

bool CUpdateManager::GetFirmwarePackageInfo(PackageInfo* pInfo) const
{
    // True only says that a checker exists, not that a check has ended or found an update.
    if (!m_pFirmwareChecker || !pInfo)
        return false;
    *pInfo = m_pFirmwareChecker->GetPackageInfo();
    return true;
}

bool CUpdateManager::GetSoftwarePackageInfo(PackageInfo* pInfo) const
{
    if (!m_pSoftwareChecker || !pInfo)
        return false;
    *pInfo = m_pSoftwareChecker->GetPackageInfo();
    return true;
}

bool CUpdateManager::MakeFirmwareChecker()
{
    // The checker is made once and kept until UnInit, so its signal is connected once; a second
    // connection would relay each status twice.
    if (m_pFirmwareChecker)
        return true;
    m_pFirmwareChecker = std::make_unique<CUpdateFirmwareChecker>(m_strFirmwareURL);
    connect(m_pFirmwareChecker.get(), &CUpdateChecker::statusChanged, this,
            &CUpdateManager::statusChangedCheckFirmware);
    return true;
}

bool CUpdateManager::MakeSoftwareChecker()
{
    if (m_pSoftwareChecker)
        return true;
    // The product code and version are set by Init, so they are null before it has read a
    // configuration.
    const KTU_SOFTWARE_CHECK_PARAM param{m_szProductID, m_szVersion};
    m_pSoftwareChecker = std::make_unique<CUpdateSoftwareChecker>(m_strSoftwareURL, &param);
    connect(m_pSoftwareChecker.get(), &CUpdateChecker::statusChanged, this,
            &CUpdateManager::statusChangedCheckSoftware);
    return true;
}

bool CUpdateManager::StartCheckFirmware(const KTU_FIRMWARE_CHECK_PARAM* pParam)
{
    qDebug() << "CUpdateManager::StartCheckFirmware";
    // A check under way is stopped before SetParam rewrites the buffers whose addresses the
    // library call was given.
    if (m_pFirmwareChecker)
        m_pFirmwareChecker->StopCheck();
    else if (!MakeFirmwareChecker())
        return false;
    // A null pParam repeats the check with the texts stored last; storing it would clear them
    // instead.
    if (pParam)
        StoreFirmwareParam(pParam);
    m_pFirmwareChecker->SetParam(&m_firmwareParam);
    m_pFirmwareChecker->StartCheckForUpdate();
    return true;
}

bool CUpdateManager::StartCheckSoftware()
{
    if (m_pSoftwareChecker)
        m_pSoftwareChecker->StopCheck();
    else if (!MakeSoftwareChecker())
        return false;
    m_pSoftwareChecker->StartCheckForUpdate();
    return true;
}

bool CUpdateManager::StartRegularCheckFirmware(const KTU_FIRMWARE_CHECK_PARAM* pParam)
{
    // Unlike StartCheckFirmware, this does not fall back on the stored texts.
    if (!pParam)
        return false;
    if (m_pFirmwareChecker)
        m_pFirmwareChecker->StopRegularCheck();
    else if (!MakeFirmwareChecker())
        return false;
    StoreFirmwareParam(pParam);
    m_pFirmwareChecker->SetParam(&m_firmwareParam);
    m_pFirmwareChecker->StartRegularCheck();
    return true;
}

bool CUpdateManager::StartRegularCheckSoftware()
{
    // The repeated check is stopped first, so that starting it again does not add to one already
    // running.
    if (m_pSoftwareChecker)
        m_pSoftwareChecker->StopRegularCheck();
    else if (!MakeSoftwareChecker())
        return false;
    m_pSoftwareChecker->StartRegularCheck();
    return true;
}

bool CUpdateManager::StartDownload(const PackageInfo* pInfo, const QString& strSavePath, bool bFirmware)
{
    if (bFirmware)
        APP_LOG(LogLevel_Info, "CUpdateManager::StartDownloadFirmware", "file path=" << strSavePath);
    std::unique_ptr<CUpdateDownloader>& pDownloader =
        bFirmware ? m_pFirmwareDownloader : m_pSoftwareDownloader;
    // Ends this flow's earlier download: the destructor closes its session, and its connections go
    // with it, so no late status from it reaches the listeners. The other flow's downloader is not
    // touched.
    pDownloader.reset();
    pDownloader = std::make_unique<CUpdateDownloader>(pInfo, strSavePath);
    if (bFirmware)
        connect(pDownloader.get(), &CUpdateDownloader::statusChanged, this,
                &CUpdateManager::statusChangedDownloadFirmware);
    else
        connect(pDownloader.get(), &CUpdateDownloader::statusChanged, this,
                &CUpdateManager::statusChangedDownloadSoftware);
    // The result is not passed on. A refused or failed start reaches the listeners as
    // DOWNLOAD_FAILED through the connection made above, so the true returned here does not mean
    // that bytes are on their way.
    pDownloader->StartDownload();
    return true;
}

bool CUpdateManager::StartDownloadFirmware(const PackageInfo* pInfo, const QString& strSavePath)
{
    return StartDownload(pInfo, strSavePath, true);
}

bool CUpdateManager::StartDownloadSoftware(const PackageInfo* pInfo, const QString& strSavePath)
{
    return StartDownload(pInfo, strSavePath, false);
}

bool CUpdateManager::IsWriteRunning() const
{
    if (m_pUpgradeFirmware && m_pUpgradeFirmware->isRunning())
        return true;
    // A retired thread still writes into a device, so it counts as much as the current one.
    return std::any_of(m_retiredThreads.begin(), m_retiredThreads.end(),
                       [](const std::unique_ptr<CUpgradeFirmwareQThread>& p) { return p->isRunning(); });
}

bool CUpdateManager::IsStatusTimerActive() const
{
    return m_pTimer && m_pTimer->isActive();
}

// Called on each release and when a retired thread reports its end. Threads still running stay in
// the list.
void CUpdateManager::FreeEndedThreads()
{
    // Threads that have ended since they were let go of are freed now.
    m_retiredThreads.erase(std::remove_if(m_retiredThreads.begin(), m_retiredThreads.end(),
                                          [](const std::unique_ptr<CUpgradeFirmwareQThread>& p)
                                          { return p->isFinished() || !p->isRunning(); }),
                           m_retiredThreads.end());
}

void CUpdateManager::ReleaseUpgradeThread()
{
    FreeEndedThreads();
    if (!m_pUpgradeFirmware)
        return;
    // Destroying a running thread here would hold up the GUI thread until the write is over, so
    // its ownership moves to the retired list instead.
    if (m_pUpgradeFirmware->isRunning())
    {
        // Taken before the move, which leaves m_pUpgradeFirmware empty. Should the thread end
        // before the connection below is made, no notice comes, and the next release or UnInit
        // frees it.
        CUpgradeFirmwareQThread* pThread = m_pUpgradeFirmware.get();
        m_retiredThreads.push_back(std::move(m_pUpgradeFirmware));
        // Its end frees it alone: by the time the queued notice arrives a new write may
        // run, and that one stays the current write.
        connect(
            pThread, &QThread::finished, this, [this]() { FreeEndedThreads(); }, Qt::QueuedConnection);
        return;
    }
    m_pUpgradeFirmware.reset();
}

// The checking flag covers the time in which an image is still being read on the pool and no write
// thread exists yet that IsWriteRunning could find.
bool CUpdateManager::RefusesNewWrite() const
{
    // One write at a time: a write into the flash is never cut off or overlapped.
    if (!IsWriteRunning() && !g_presenter.IsUpgrading() && !m_bImageChecking)
        return false;
    APP_LOG(LogLevel_Error, "CUpdateManager::StartUpgradeFirmwareThread",
            "a firmware write is still running; the new one is refused");
    return true;
}

void CUpdateManager::DropImageCheck()
{
    // A result on its way carries the older number and is ignored when it arrives. If check 4 is
    // running, this makes the number 5, and the handler of check 4 finds 4 != 5 and returns.
    ++m_nImageCheck;
    m_bImageChecking = false;
}

bool CUpdateManager::BeginUpgradeFirmwareThread(const DeviceEntry* pEntry, const QString& strImagePath,
                                                const QString& strAnnouncedVersion)
{
    qDebug().noquote() << "StartUpgradeFirmwareThread " + strImagePath;
    if (RefusesNewWrite() || !pEntry)
        return false;
    // No write is there to report until the check ends; the handler below starts the timer again.
    if (m_pTimer)
        m_pTimer->stop();
    ReleaseUpgradeThread();
    // Has to come before the next two lines, as it clears the flag and raises the number: from 0
    // it goes to 1, and 1 is what this check remembers.
    DropImageCheck();
    m_bImageChecking = true;
    const quint64 nCheck = m_nImageCheck;
    // Copied because the handler runs after this method has returned, when the caller's entry may
    // be gone.
    const DeviceEntry entry = *pEntry;
    // The image is held once: the check hands it over by pointer, never as a copy.
    using Checked = std::shared_ptr<CUpgradeFirmwareQThread::CheckedImage>;
    auto* pWatcher = new QFutureWatcher<Checked>(this);
    // Connected before setFuture, so that even a check that ends at once is noticed.
    connect(pWatcher, &QFutureWatcher<Checked>::finished, this,
            [this, pWatcher, nCheck, entry]()
            {
                Checked pChecked = pWatcher->result();
                // Deleted later, not directly, because the watcher is still emitting the signal
                // that led here.
                pWatcher->deleteLater();
                // Must come before the flag is cleared: the flag may by now belong to a newer
                // check. A dropped check makes no thread and emits nothing.
                if (nCheck != m_nImageCheck)
                    return;
                m_bImageChecking = false;
                m_pUpgradeFirmware = std::make_unique<CUpgradeFirmwareQThread>();
                // Started whether or not Adopt accepts the image, so a refused one also has its
                // status reported until the thread is released.
                if (m_pTimer)
                    m_pTimer->start();
                const bool bStarted = m_pUpgradeFirmware->Adopt(std::move(pChecked), entry);
                if (bStarted)
                {
                    qDebug() << "StartUpgradeFirmwareThread m_pUpgradeFirmware->start()";
                    m_pUpgradeFirmware->start(QThread::InheritPriority);
                }
                // Emitted last, so that a listener told of a start finds the thread already
                // running.
                emit upgradeImageChecked(bStarted, int(m_pUpgradeFirmware->GetFault()));
            });
    // Only what the check needs goes to the pool: no device handle is held or let go there.
    const ChannelInfo channelInfo = pEntry->channelInfo;
    const uint32_t u32HeaderAddress = pEntry->flashInfo.u32HeaderAddress;
    // The job holds its own copies and uses no member of this object, so it can run to its end
    // even after UnInit.
    pWatcher->setFuture(QtConcurrent::run(
        [channelInfo, u32HeaderAddress, strImagePath, strAnnouncedVersion]()
        {
            return CUpgradeFirmwareQThread::CheckImage(channelInfo, u32HeaderAddress, strImagePath,
                                                       strAnnouncedVersion);
        }));
    return true;
}

bool CUpdateManager::StartUpgradeFirmwareThread(const DeviceEntry* pEntry, const QString& strImagePath,
                                                const QString& strAnnouncedVersion)
{
    qDebug().noquote() << "StartUpgradeFirmwareThread " + strImagePath;
    // Tested before anything is changed, so a refused call leaves the current write and its timer
    // as they are.
    if (RefusesNewWrite())
        return false;
    if (m_pTimer)
        m_pTimer->stop();
    ReleaseUpgradeThread();
    m_pUpgradeFirmware = std::make_unique<CUpgradeFirmwareQThread>();
    if (m_pTimer)
        m_pTimer->start();
    // On failure the thread object and the timer stay, so the status and the fault can still be
    // read through UpgradeThread.
    if (!pEntry || !m_pUpgradeFirmware->Init(*pEntry, strImagePath, strAnnouncedVersion))
        return false;
    qDebug() << "StartUpgradeFirmwareThread m_pUpgradeFirmware->start()";
    m_pUpgradeFirmware->start(QThread::InheritPriority);
    return true;
}

void CUpdateManager::StopUpgradeFirmwareThread()
{
    // Only the reporting stops. A write under way goes on in the retired list, and until it ends
    // IsWriteRunning stays true and a new write is refused.
    if (m_pTimer)
        m_pTimer->stop();
    DropImageCheck();
    ReleaseUpgradeThread();
}

void CUpdateManager::onTimer()
{
    // Only the current thread is reported; a retired one finishes without further status signals.
    if (!m_pUpgradeFirmware)
        return;
    int nStatus = 0;
    int nPercent = 0;
    m_pUpgradeFirmware->GetStatus(&nStatus, &nPercent);
    emit upgradeStatusChangedSignal(nStatus, nPercent);
}

// The checker itself is kept, so its package information can still be read afterwards.
void CUpdateManager::StopCheck(int nType)
{
    if (nType == CHECK_FIRMWARE && m_pFirmwareChecker)
        m_pFirmwareChecker->StopCheck();
    else if (nType == CHECK_SOFTWARE && m_pSoftwareChecker)
        m_pSoftwareChecker->StopCheck();
}

// The downloader is destroyed, which closes its session without a final status; whoever stops a
// download has to update its own state.
void CUpdateManager::StopDownload(int nType)
{
    if (nType == CHECK_FIRMWARE)
        m_pFirmwareDownloader.reset();
    else if (nType == CHECK_SOFTWARE)
        m_pSoftwareDownloader.reset();
}

// The pointer is good only until the next StartDownload or StopDownload of that type, or UnInit,
// and must not be kept beyond them.
CUpdateDownloader* CUpdateManager::Downloader(int nType) const
{
    if (nType == CHECK_FIRMWARE)
        return m_pFirmwareDownloader.get();
    if (nType == CHECK_SOFTWARE)
        return m_pSoftwareDownloader.get();
    return nullptr;
}

// Single and repeated checks share one checker per type, so this too leaves the object and its
// package information in place.
void CUpdateManager::StopRegularCheck(int nType)
{
    if (nType == CHECK_FIRMWARE && m_pFirmwareChecker)
        m_pFirmwareChecker->StopRegularCheck();
    else if (nType == CHECK_SOFTWARE && m_pSoftwareChecker)
        m_pSoftwareChecker->StopRegularCheck();
}
