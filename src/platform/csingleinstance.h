#pragma once
// Decides whether this process is the program's one running instance and carries
// the "show" and "quit" requests of a later start to it.
// The lock file decides who is first; the first instance then listens on a local
// socket that only its own user can reach.

#include <QLockFile>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>

class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    // The two words a later start may send.
    static const char* const WordShow; // "show"
    static const char* const WordQuit; // "quit"

    enum class StartResult
    {
        First,         // this process holds the lock and listens for requests
        SentToRunning, // another instance runs; the word was handed to it
        NotDelivered,  // another instance holds the lock but could not be reached
        Failed,        // no lock file or socket could be set up at all
    };

    // strShowEvent and strQuitEvent are the program's two event names; the lock
    // file and the socket take their names from them. strFolder is the private
    // runtime folder (empty: the user's runtime folder, with DefaultFallbackFolder
    // behind it).
    CSingleInstance(const QString& strShowEvent, const QString& strQuitEvent,
                    const QString& strFolder = QString(), QObject* pParent = nullptr);
    ~CSingleInstance() override;

    // The folder used when the runtime folder cannot hold the lock and the socket
    // (none, not private, a path too long for a local socket, read-only, full). Empty: none.
    void SetFallbackFolder(const QString& strFolder) { m_strFallbackFolder = strFolder; }

    // Becomes the first instance, or sends strWord to the running one.
    StartResult Start(const QString& strWord);
    // The two halves of Start: take the lock or hand over the word (no
    // application object needed), then, as the first instance, listen once the
    // application exists. A later start waits a few seconds for the listener.
    StartResult Claim(const QString& strWord);
    bool Listen();
    // Lets go of the lock and the socket (the next start becomes first).
    void Release();

    // The paths in use: those of the fallback folder once a claim moved there.
    QString LockFilePath() const { return m_strLockPath; }
    QString SocketPath() const { return m_strSocketPath; }
    // Why the last Claim or Listen did not end as First or SentToRunning, in
    // words for the user; empty otherwise.
    QString ErrorText() const { return m_strError; }
    // Why the fallback folder is in use; empty while the runtime folder is.
    QString FallbackReason() const { return m_strFallbackReason; }

    // A file-name-safe form of an event name: letters, digits, '.', '-' and '_'
    // stay, everything else becomes '_'.
    static QString NameFromEvent(const QString& strEvent);
    // The user's runtime folder as Qt gives it; empty when Qt refuses it.
    static QString DefaultFolder();
    // strFolder (made 0700 when missing) is a real folder of this user that no other user
    // may enter; false, with the reason, when it is not. Nothing is changed on a folder
    // that is there.
    static bool IsPrivateFolder(const QString& strFolder, QString* pReason);
    // "/tmp/framegate-<uid>": the same for every start of this user, whatever
    // the environment says.
    static QString DefaultFallbackFolder();
    // True when a local socket can be bound at strPath (its length fits).
    static bool SocketPathFits(const QString& strPath);
    // Makes strFolder (mode 0700) or checks the one there: a real folder owned by
    // this user, left private. False, with the reason, when it is refused.
    static bool PreparePrivateFolder(const QString& strFolder, QString* pReason);

signals:
    void showRequested();
    void quitRequested();

private:
    enum class LockOutcome
    {
        Taken,    // the lock is ours
        Held,     // a live instance holds it
        Unusable, // the folder cannot hold a lock (m_strError says why)
    };

    void UseFolder(const QString& strFolder);
    LockOutcome TakeLock();
    bool RemoveLeftoverLock();
    // True when the lock file names a process that still runs; pPid gets the id
    // whenever the file names one.
    static bool LockOwnerAlive(const QString& strLockPath, qint64* pPid);
    void OnNewConnection();
    bool SendWord(const QString& strWord);

    QString m_strShowName;
    QString m_strQuitName;
    QString m_strFolder;
    QString m_strFallbackFolder;
    QString m_strLockPath;
    QString m_strSocketPath;
    QString m_strError;
    QString m_strFallbackReason;
    std::unique_ptr<QLockFile> m_pLock;
    QLocalServer* m_pServer = nullptr;
};
