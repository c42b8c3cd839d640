/*
 * Runs one check session at a time and turns the library's status into the check statuses.
 * StartCheckForUpdate opens a session through the subclass's CreateCheckInstance and starts the
 * poll timer. Each poll maps the library's status, lets onStatusChanged keep, close or restart the
 * session, and only then emits statusChanged. A second timer starts the same cycle again at long
 * intervals. Of the two counters, only the restart count survives a new start.
 */
#include "update/cupdatechecker.h"

#include "core/log/applogger.h"
#include "core/log/consoleline.h"
#include "update/ktupdatemodule.h"
#include "core/logtext.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>

#include <cstring>
#include <vector>

CUpdateChecker::CUpdateChecker()
{
    // Both timers are children of this object and are only prepared here; nothing runs until one
    // of the start methods is called.
    m_pStatusTimer = new QTimer(this);
    m_pStatusTimer->setInterval(STATUS_POLL_MS);
    connect(m_pStatusTimer, &QTimer::timeout, this, &CUpdateChecker::onTimerCheckUpdateStatus);
    m_pRegularTimer = new QTimer(this);
    m_pRegularTimer->setInterval(REGULAR_CHECK_MS);
    connect(m_pRegularTimer, &QTimer::timeout, this, &CUpdateChecker::onTimerRegular);
}

CUpdateChecker::~CUpdateChecker()
{
    m_pStatusTimer->stop();
    m_pRegularTimer->stop();
    CloseSession();
}

void CUpdateChecker::CloseSession()
{
    if (m_hUpdate != 0)
    {
        KtUpdateModule::Close(m_hUpdate);
        m_hUpdate = 0;
    }
}

bool CUpdateChecker::IsPolling() const
{
    return m_pStatusTimer->isActive();
}

bool CUpdateChecker::IsRegular() const
{
    return m_pRegularTimer->isActive();
}

bool CUpdateChecker::StartCheckForUpdate()
{
    qDebug() << "CUpdateChecker::StartCheckForUpdate()";
    m_nBusyCount = 0;
    // A start during a running check replaces it, as the old session is closed first.
    // m_nRestartCount is left alone because restarts come through here too: clearing it would let
    // a failing check restart without end.
    m_pStatusTimer->stop();
    CloseSession();
    m_hUpdate = CreateCheckInstance();
    if (m_hUpdate != 0)
    {
        m_pStatusTimer->start();
        return true;
    }
    m_nBusyCount = 0;
    m_pStatusTimer->stop();
    return false;
}

bool CUpdateChecker::StartRegularCheck()
{
    // Stopping and starting the timer again makes the next regular check come a full interval
    // after this one. The result of the first check is not passed on, since the timer runs either
    // way.
    m_pRegularTimer->stop();
    StartCheckForUpdate();
    m_pRegularTimer->start();
    return true;
}

void CUpdateChecker::StopCheck()
{
    // The regular timer is not touched, so its next tick opens a new session unless
    // StopRegularCheck is called as well.
    m_nBusyCount = 0;
    m_pStatusTimer->stop();
    CloseSession();
}

void CUpdateChecker::StopRegularCheck()
{
    m_pRegularTimer->stop();
}

void CUpdateChecker::onTimerRegular()
{
    StartCheckForUpdate();
}

void CUpdateChecker::onStatusChanged(int nStatus)
{
    bool bRestart = false;
    switch (nStatus)
    {
    case UPDATE_CHECK_RUNNING:
        // With a limit of 10 and a poll every 2 seconds, a session still running after about 20
        // seconds counts as hanging.
        if (++m_nBusyCount >= m_nBusyLimit)
            bRestart = true;
        break;
    case UPDATE_CHECK_LATEST:
    case UPDATE_CHECK_NEWER:
        m_nBusyCount = 0;
        m_pStatusTimer->stop();
        CloseSession();
        m_nRestartCount = 0;
        break;
    case UPDATE_CHECK_FAILED:
        m_nBusyCount = 0;
        m_pStatusTimer->stop();
        CloseSession();
        bRestart = true;
        break;
    default:
        break;
    }
    // Failures 1 to 3 find the count at 0, 1 and 2 and restart; the fourth finds 3 and does not.
    // Only a definite answer sets the count back, so until then later regular checks get a single
    // try. A hanging session stays open and is polled further once the restarts are used up.
    if (bRestart && m_nRestartCount++ < RESTART_LIMIT)
        StartCheckForUpdate();
}

void CUpdateChecker::LogFailureReason(int hSession, const QString& strWhat)
{
    char szReason[1024] = {};
    if (hSession != 0 && KtUpdateModule::GetFailureReason(hSession, szReason, int(sizeof(szReason))) == 0 &&
        szReason[0] != '\0')
        APP_LOG(LogLevel_Error, "CUpdateChecker::LogFailureReason",
                strWhat << " failed: " << LogText(szReason, int(std::strlen(szReason))));
}

void CUpdateChecker::onTimerCheckUpdateStatus()
{
    qDebug().noquote() << "onTimerCheckUpdateStatus " + m_strCheckName;
    int nCheckStatus = UPDATE_CHECK_FAILED;
    // A start with handle 0 never starts the timer, but a negative handle does; it is caught here
    // and counts as a failed check.
    if (m_hUpdate <= 0)
    {
        qDebug() << "error!!!! m_hUpdate<=0!!!";
        APP_LOG(LogLevel_Error, "CUpdateChecker::onTimerCheckUpdateStatus",
                "error!!!! m_hUpdate<=0!!!" << m_strCheckName);
    }
    else
    {
        const int nStatus = KtUpdateModule::GetStatus(m_hUpdate);
        WriteConsoleLine("onTimerCheckUpdateStatus " + m_strCheckName);
        switch (nStatus)
        {
        case KT_UPDATE_START:
        case KT_UPDATE_PROGRESS:
            nCheckStatus = UPDATE_CHECK_RUNNING;
            break;
        case KT_UPDATE_SUCCESS:
        {
            // m_packageInfo is filled before the signal goes out, so receivers of
            // UPDATE_CHECK_NEWER can read it. A negative index means no usable newer version and
            // ends as up to date, not as a failure.
            const int nIndex = ParsePackageInfo(m_hUpdate, &m_packageInfo);
            WriteConsoleLine(m_strCheckName + (nIndex >= 0 ? ": check need." : ": check no need."));
            nCheckStatus = nIndex >= 0 ? UPDATE_CHECK_NEWER : UPDATE_CHECK_LATEST;
            break;
        }
        case KT_UPDATE_NOT_FOUND:
        case KT_UPDATE_NONEED_UPDATE:
            nCheckStatus = UPDATE_CHECK_LATEST;
            break;
        default:
            APP_LOG(LogLevel_Error, "CUpdateChecker::onTimerCheckUpdateStatus",
                    "error !!!! KT_UPDATE_FAILED. maybe can't connect to the upgrade server.");
            // The reason has to be read now, because onStatusChanged closes the session on a
            // failure.
            LogFailureReason(m_hUpdate, m_strCheckName);
            qDebug()
                << "maybe no update firmware on the server for this product, or json file format error on "
                   "the server !";
            nCheckStatus = UPDATE_CHECK_FAILED;
            break;
        }
    }
    // Receivers run after the session has been closed or restarted. They therefore see a failed
    // status for each failed try, even when a restart is already under way.
    onStatusChanged(nCheckStatus);
    emit statusChanged(nCheckStatus);
}

QString CUpdateChecker::MajorMinor(const QString& strVersion)
{
    const QStringList parts = strVersion.split(QLatin1Char('.'));
    if (parts.size() < 2)
        return QString();
    return parts[0] + QLatin1Char('.') + parts[1];
}

int CUpdateChecker::CompareVersion(const QString& strServer, const QString& strLocal)
{
    // The first differing part decides. A part too large for 64 bits fails to convert and counts
    // as 0 as well.
    const QStringList server = strServer.split(QLatin1Char('.'));
    const QStringList local = strLocal.split(QLatin1Char('.'));
    const int nParts = qMax(server.size(), local.size());
    for (int i = 0; i < nParts; ++i)
    {
        // A part that is missing or not a number counts as 0.
        const qulonglong s = i < server.size() ? server[i].toULongLong() : 0;
        const qulonglong l = i < local.size() ? local[i].toULongLong() : 0;
        if (s > l)
            return 1;
        if (s < l)
            return -1;
    }
    return 0;
}

int CUpdateChecker::parsePackageInfoBase(int hUpdate, PackageInfo* pInfo, const QString& strVersionKey,
                                         QString strCurVersion)
{
    // This early return leaves pInfo untouched, while a run through the results clears it even
    // when none is newer.
    const int nCount = KtUpdateModule::GetCheckResultCount(hUpdate);
    if (nCount < 1 || !pInfo)
        return -1;
    const QByteArray key = strVersionKey.toUtf8();
    int nBest = -1;
    PackageInfo best;
    for (int i = 0; i < nCount; ++i)
    {
        int nPairs = 0;
        // The first call, without a buffer, only asks for the number of pairs; the second fills a
        // buffer of that size. A result that fails either call is skipped and the others still
        // count.
        if (KtUpdateModule::GetCheckResult(hUpdate, i, nullptr, &nPairs) != 0 || nPairs <= 0)
            continue;
        std::vector<KTU_RESULT_PAIR> pairs(static_cast<size_t>(nPairs));
        if (KtUpdateModule::GetCheckResult(hUpdate, i, pairs.data(), &nPairs) != 0)
            continue;
        PackageInfo info;
        // The second call may change nPairs, so the loop is also bound by the size of the buffer.
        for (int p = 0; p < nPairs && p < static_cast<int>(pairs.size()); ++p)
        {
            KTU_RESULT_PAIR& pair = pairs[static_cast<size_t>(p)];
            // The library's texts are cut at the end of their arrays, so that strlen and strcmp
            // below cannot run past them.
            pair.name[sizeof(pair.name) - 1] = '\0';
            pair.value[sizeof(pair.value) - 1] = '\0';
            APP_LOG(LogLevel_Info, "CUpdateChecker::parsePackageInfoBase",
                    "get upgrade infor from server: {key="
                        << LogText(pair.name, int(std::strlen(pair.name)))
                        << ", value=" << LogText(pair.value, int(std::strlen(pair.value))) << "}");
            if (key == pair.name)
                PackageInfo::SetText(info.version, pair.value);
            else if (std::strcmp(pair.name, "url") == 0)
                PackageInfo::SetText(info.url, pair.value);
            else if (std::strcmp(pair.name, "MD5") == 0)
                PackageInfo::SetText(info.MD5, pair.value);
            else if (std::strcmp(pair.name, "ChangeLog") == 0)
                PackageInfo::SetText(info.ChangeLog, pair.value);
        }
        const QString strVersion = PackageInfo::Text(info.version);
        // Only a plain version is ever offered (and shown): a server's other text is no version.
        if (!PackageInfo::IsPlainVersion(strVersion))
        {
            APP_LOG(LogLevel_Error, "CUpdateChecker::parsePackageInfoBase",
                    "the server's offer " << i << " has no plain version (\"" << LogText(strVersion)
                                          << "\"); it is left out");
            continue;
        }
        qDebug().noquote() << "compare server version " + strVersion + " and local version " + strCurVersion;
        // Raising strCurVersion, which is a copy, makes each later offer beat the best so far.
        // With 1.9 installed and offers 1.10, 1.9.5 and 1.11, index 0 is taken, index 1 is passed
        // over and index 2 is returned. Of equal versions the first one stays.
        if (CompareVersion(strVersion, strCurVersion) == 1)
        {
            nBest = i;
            strCurVersion = strVersion;
            best = info;
        }
    }
    *pInfo = PackageInfo();
    if (nBest != -1)
        *pInfo = best;
    return nBest;
}
