#include "platform/csingleinstance.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

const char* const CSingleInstance::WordShow = "show";
const char* const CSingleInstance::WordQuit = "quit";

namespace
{
// A request is one short word and a line end; anything longer is not ours.
constexpr qint64 kMaxRequestBytes = 16;
// A first instance that has just taken the lock needs a moment to listen.
constexpr int kConnectDeadlineMs = 5000;
constexpr int kConnectAttemptMs = 250;
// A lock file younger than this may still be getting its content.
constexpr int kYoungLockMs = 1000;
constexpr int kRetryMs = 50;
// Leftovers removed and found again before a start gives up on the lock.
constexpr int kLockAttempts = 20;
} // namespace

CSingleInstance::CSingleInstance(const QString& strShowEvent, const QString& strQuitEvent,
                                 const QString& strFolder, QObject* pParent)
    : QObject(pParent), m_strShowName(NameFromEvent(strShowEvent)),
      m_strQuitName(NameFromEvent(strQuitEvent)),
      m_strFolder(strFolder.isEmpty() ? DefaultFolder() : strFolder),
      m_strFallbackFolder(strFolder.isEmpty() ? DefaultFallbackFolder() : QString())
{
    UseFolder(m_strFolder);
}

CSingleInstance::~CSingleInstance()
{
    Release();
}

void CSingleInstance::UseFolder(const QString& strFolder)
{
    m_strLockPath = QDir(strFolder).filePath(m_strShowName + QStringLiteral(".lock"));
    m_strSocketPath = QDir(strFolder).filePath(m_strQuitName + QStringLiteral(".socket"));
}

QString CSingleInstance::NameFromEvent(const QString& strEvent)
{
    QString strName;
    strName.reserve(strEvent.size());
    for (const QChar ch : strEvent)
    {
        const bool bKeep = (ch >= QLatin1Char('a') && ch <= QLatin1Char('z')) ||
                           (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')) ||
                           (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.') ||
                           ch == QLatin1Char('-') || ch == QLatin1Char('_');
        strName.append(bKeep ? ch : QLatin1Char('_'));
    }
    return strName;
}

QString CSingleInstance::DefaultFolder()
{
    // $XDG_RUNTIME_DIR, or the private folder Qt makes when it is not set; empty when Qt
    // refuses it (not the user's, not private). Never the shared temporary folder: another
    // user could hold the lock there or listen in the socket's place.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

bool CSingleInstance::IsPrivateFolder(const QString& strFolder, QString* pReason)
{
    auto refuse = [&](const QString& strWhy)
    {
        if (pReason)
            *pReason = strWhy;
        return false;
    };
    if (strFolder.isEmpty())
        return refuse(QStringLiteral("there is no runtime folder of this user"));
    const QByteArray path = QFile::encodeName(strFolder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return refuse(QStringLiteral("cannot make the folder \"%1\": %2")
                          .arg(strFolder, QString::fromLocal8Bit(std::strerror(errno))));
    // lstat: a link there may lead anywhere.
    struct stat st;
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return refuse(QStringLiteral("\"%1\" is not a folder").arg(strFolder));
    if (st.st_uid != ::geteuid())
        return refuse(QStringLiteral("the folder \"%1\" belongs to another user (uid %2)")
                          .arg(strFolder)
                          .arg(st.st_uid));
    if ((st.st_mode & 0077) != 0)
        return refuse(QStringLiteral("the folder \"%1\" is open to other users (mode %2)")
                          .arg(strFolder)
                          .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0')));
    return true;
}

QString CSingleInstance::DefaultFallbackFolder()
{
    // Not QDir::tempPath(): a start from the desktop and one from a terminal
    // with another TMPDIR must still meet in the same folder.
    return QStringLiteral("/tmp/framegate-%1").arg(::geteuid());
}

bool CSingleInstance::SocketPathFits(const QString& strPath)
{
    // The kernel keeps a local socket's name in sun_path, NUL included.
    return static_cast<size_t>(QFile::encodeName(strPath).size()) < sizeof(sockaddr_un::sun_path);
}

bool CSingleInstance::PreparePrivateFolder(const QString& strFolder, QString* pReason)
{
    auto refuse = [&](const QString& strWhy)
    {
        if (pReason)
            *pReason = strWhy;
        return false;
    };
    const QByteArray path = QFile::encodeName(strFolder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return refuse(QStringLiteral("cannot make the folder \"%1\": %2")
                          .arg(strFolder, QString::fromLocal8Bit(std::strerror(errno))));
    // lstat: a link planted there by someone else is not our folder.
    struct stat st;
    if (::lstat(path.constData(), &st) != 0)
        return refuse(QStringLiteral("cannot look at the folder \"%1\": %2")
                          .arg(strFolder, QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISDIR(st.st_mode))
        return refuse(QStringLiteral("\"%1\" is not a folder").arg(strFolder));
    if (st.st_uid != ::geteuid())
        return refuse(QStringLiteral("the folder \"%1\" belongs to another user (uid %2)")
                          .arg(strFolder)
                          .arg(st.st_uid));
    if ((st.st_mode & 0077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return refuse(QStringLiteral("cannot make the folder \"%1\" private: %2")
                          .arg(strFolder, QString::fromLocal8Bit(std::strerror(errno))));
    return true;
}

CSingleInstance::StartResult CSingleInstance::Start(const QString& strWord)
{
    const StartResult result = Claim(strWord);
    if (result != StartResult::First)
        return result;
    return Listen() ? StartResult::First : StartResult::Failed;
}

CSingleInstance::StartResult CSingleInstance::Claim(const QString& strWord)
{
    Release();
    m_strError.clear();
    m_strFallbackReason.clear();
    UseFolder(m_strFolder);
    // The lock and the socket only ever go into a folder that is this user's alone.
    // (A socket path too long is refused by TakeLock before any folder is made.)
    LockOutcome outcome = LockOutcome::Unusable;
    if (!SocketPathFits(m_strSocketPath) || IsPrivateFolder(m_strFolder, &m_strError))
        outcome = TakeLock();

    if (outcome == LockOutcome::Taken && !m_strFallbackFolder.isEmpty())
    {
        // An instance that started while the runtime folder was full or
        // read-only lives in the fallback folder; it stays the one instance.
        qint64 nPid = 0;
        if (LockOwnerAlive(QDir(m_strFallbackFolder).filePath(m_strShowName + QStringLiteral(".lock")),
                           &nPid))
        {
            Release();
            UseFolder(m_strFallbackFolder);
            m_strFallbackReason = QStringLiteral("the running instance (process %1) uses it").arg(nPid);
            outcome = LockOutcome::Held;
        }
    }
    else if (outcome == LockOutcome::Unusable && !m_strFallbackFolder.isEmpty())
    {
        const QString strReason = m_strError;
        QString strRefused;
        if (!PreparePrivateFolder(m_strFallbackFolder, &strRefused))
        {
            m_strError = strReason + QStringLiteral("; ") + strRefused;
            return StartResult::Failed;
        }
        m_strError.clear();
        UseFolder(m_strFallbackFolder);
        outcome = TakeLock();
        if (outcome == LockOutcome::Unusable)
            m_strError = strReason + QStringLiteral("; ") + m_strError;
        else
            m_strFallbackReason = strReason;
    }

    switch (outcome)
    {
    case LockOutcome::Taken:
        return StartResult::First;
    case LockOutcome::Unusable:
        return StartResult::Failed;
    case LockOutcome::Held:
        break;
    }
    if (SendWord(strWord))
        return StartResult::SentToRunning;
    qint64 nPid = 0;
    LockOwnerAlive(m_strLockPath, &nPid);
    m_strError = QStringLiteral("another instance (process %1) holds \"%2\" but does not answer on \"%3\"")
                     .arg(nPid)
                     .arg(m_strLockPath, m_strSocketPath);
    return StartResult::NotDelivered;
}

CSingleInstance::LockOutcome CSingleInstance::TakeLock()
{
    if (!SocketPathFits(m_strSocketPath))
    {
        m_strError = QStringLiteral("the path \"%1\" is too long for a local socket (at most %2 bytes)")
                         .arg(m_strSocketPath)
                         .arg(sizeof(sockaddr_un::sun_path) - 1);
        return LockOutcome::Unusable;
    }
    const QString strDir = QFileInfo(m_strLockPath).absolutePath();
    if (!QDir().mkpath(strDir))
    {
        m_strError = QStringLiteral("the folder \"%1\" cannot be made").arg(strDir);
        return LockOutcome::Unusable;
    }
    for (int nAttempt = 0; nAttempt < kLockAttempts; ++nAttempt)
    {
        auto pLock = std::make_unique<QLockFile>(m_strLockPath);
        // An instance may run for months: its lock never goes stale by age.
        // Leftovers are recognised by their content instead.
        pLock->setStaleLockTime(0);
        if (pLock->tryLock(0))
        {
            m_pLock = std::move(pLock);
            return LockOutcome::Taken;
        }
        if (pLock->error() != QLockFile::LockFailedError)
        {
            // Read-only, full, or not ours to write.
            m_strError =
                QStringLiteral("the lock file \"%1\" cannot be written in \"%2\"").arg(m_strLockPath, strDir);
            return LockOutcome::Unusable;
        }
        if (!RemoveLeftoverLock())
            return LockOutcome::Held;
    }
    return LockOutcome::Held;
}

bool CSingleInstance::LockOwnerAlive(const QString& strLockPath, qint64* pPid)
{
    QLockFile probe(strLockPath);
    qint64 nPid = 0;
    QString strHost;
    QString strApp;
    // False for an empty or garbled file as well as for a missing one.
    if (!probe.getLockInfo(&nPid, &strHost, &strApp) || nPid <= 0)
        return false;
    if (pPid)
        *pPid = nPid;
    // The folder is on this computer, so the process id is one of ours,
    // whatever host name the file was written under.
    return ::kill(static_cast<pid_t>(nPid), 0) == 0 || errno == EPERM;
}

bool CSingleInstance::RemoveLeftoverLock()
{
    auto readable = [this]()
    {
        QLockFile probe(m_strLockPath);
        qint64 nPid = 0;
        QString strHost;
        QString strApp;
        return probe.getLockInfo(&nPid, &strHost, &strApp);
    };
    auto young = [this]()
    {
        const QFileInfo info(m_strLockPath);
        return info.exists() && info.lastModified().msecsTo(QDateTime::currentDateTime()) < kYoungLockMs;
    };
    // A start that has just made its lock writes the content a moment later;
    // only a file that stays empty or garbled is a leftover.
    QDeadlineTimer deadline(kYoungLockMs);
    while (!readable() && young() && !deadline.hasExpired())
        QThread::msleep(kRetryMs);
    if (LockOwnerAlive(m_strLockPath, nullptr))
        return false;
    // Two later starts may find the same leftover; one of them removes it.
    QLockFile remover(m_strLockPath + QStringLiteral(".rmlock"));
    if (remover.tryLock(0))
    {
        if (!LockOwnerAlive(m_strLockPath, nullptr))
            QFile::remove(m_strLockPath);
        remover.unlock();
    }
    else
    {
        QThread::msleep(kRetryMs);
    }
    return true;
}

bool CSingleInstance::Listen()
{
    if (!m_pLock)
        return false;
    if (m_pServer)
        return true;
    // Holding the lock, any socket file there is a crash's leftover.
    QLocalServer::removeServer(m_strSocketPath);
    auto pServer = std::make_unique<QLocalServer>();
    pServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!pServer->listen(m_strSocketPath))
    {
        m_strError =
            QStringLiteral("cannot listen on \"%1\": %2").arg(m_strSocketPath, pServer->errorString());
        Release();
        return false;
    }
    pServer->setParent(this);
    m_pServer = pServer.release();
    connect(m_pServer, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    return true;
}

bool CSingleInstance::SendWord(const QString& strWord)
{
    QDeadlineTimer deadline(kConnectDeadlineMs);
    while (true)
    {
        QLocalSocket socket;
        socket.connectToServer(m_strSocketPath);
        if (socket.waitForConnected(kConnectAttemptMs))
        {
            socket.write(strWord.toLatin1() + '\n');
            const bool bWritten = socket.waitForBytesWritten(kConnectAttemptMs * 4);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                socket.waitForDisconnected(kConnectAttemptMs);
            return bWritten;
        }
        if (deadline.hasExpired())
            return false;
        // The running instance holds the lock but is not listening yet.
        QThread::msleep(50);
    }
}

void CSingleInstance::OnNewConnection()
{
    while (m_pServer && m_pServer->hasPendingConnections())
    {
        QLocalSocket* pSocket = m_pServer->nextPendingConnection();
        if (!pSocket)
            break;
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        auto readWord = [this, pSocket]()
        {
            if (!pSocket->canReadLine())
            {
                if (pSocket->bytesAvailable() > kMaxRequestBytes)
                    pSocket->abort();
                return;
            }
            const QByteArray word = pSocket->readLine(kMaxRequestBytes + 1).trimmed();
            pSocket->disconnectFromServer();
            if (word == WordShow)
                emit showRequested();
            else if (word == WordQuit)
                emit quitRequested();
        };
        connect(pSocket, &QLocalSocket::readyRead, this, readWord);
        if (pSocket->bytesAvailable() > 0)
            readWord();
    }
}

void CSingleInstance::Release()
{
    if (m_pServer)
    {
        m_pServer->close();
        m_pServer->deleteLater();
        m_pServer = nullptr;
    }
    if (m_pLock)
    {
        m_pLock->unlock();
        m_pLock.reset();
    }
}
