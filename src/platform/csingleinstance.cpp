#include "platform/csingleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

const char* const CSingleInstance::WordShow = "show";
const char* const CSingleInstance::WordQuit = "quit";

namespace
{
// A request is one short word and a line end; anything longer is not ours.
constexpr qint64 kMaxRequestBytes = 16;
// A first instance that has just taken the lock needs a moment to listen.
constexpr int kConnectDeadlineMs = 5000;
constexpr int kConnectAttemptMs = 250;
} // namespace

CSingleInstance::CSingleInstance(const QString& strShowEvent, const QString& strQuitEvent,
                                 const QString& strFolder, QObject* pParent)
    : QObject(pParent)
{
    const QString strDir = strFolder.isEmpty() ? DefaultFolder() : strFolder;
    m_strLockPath = QDir(strDir).filePath(NameFromEvent(strShowEvent) + QStringLiteral(".lock"));
    m_strSocketPath = QDir(strDir).filePath(NameFromEvent(strQuitEvent) + QStringLiteral(".socket"));
}

CSingleInstance::~CSingleInstance()
{
    Release();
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
    // $XDG_RUNTIME_DIR, or the private folder Qt makes when it is not set.
    QString strDir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (strDir.isEmpty())
        strDir = QDir::tempPath();
    return strDir;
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
    QDir().mkpath(QFileInfo(m_strLockPath).absolutePath());

    auto pLock = std::make_unique<QLockFile>(m_strLockPath);
    // An instance may run for months: its lock never goes stale by age. A lock
    // left by a crashed process is still recognised by its dead process id.
    pLock->setStaleLockTime(0);
    if (pLock->tryLock(0))
    {
        m_pLock = std::move(pLock);
        return StartResult::First;
    }
    if (pLock->error() != QLockFile::LockFailedError)
        return StartResult::Failed;
    return SendWord(strWord) ? StartResult::SentToRunning : StartResult::NotDelivered;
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
