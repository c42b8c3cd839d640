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
    // runtime folder (empty: the user's runtime folder).
    CSingleInstance(const QString& strShowEvent, const QString& strQuitEvent,
                    const QString& strFolder = QString(), QObject* pParent = nullptr);
    ~CSingleInstance() override;

    // Becomes the first instance, or sends strWord to the running one.
    StartResult Start(const QString& strWord);
    // The two halves of Start: take the lock or hand over the word (no
    // application object needed), then, as the first instance, listen once the
    // application exists. A later start waits a few seconds for the listener.
    StartResult Claim(const QString& strWord);
    bool Listen();
    // Lets go of the lock and the socket (the next start becomes first).
    void Release();

    QString LockFilePath() const { return m_strLockPath; }
    QString SocketPath() const { return m_strSocketPath; }

    // A file-name-safe form of an event name: letters, digits, '.', '-' and '_'
    // stay, everything else becomes '_'.
    static QString NameFromEvent(const QString& strEvent);
    static QString DefaultFolder();

signals:
    void showRequested();
    void quitRequested();

private:
    void OnNewConnection();
    bool SendWord(const QString& strWord);

    QString m_strLockPath;
    QString m_strSocketPath;
    std::unique_ptr<QLockFile> m_pLock;
    QLocalServer* m_pServer = nullptr;
};
