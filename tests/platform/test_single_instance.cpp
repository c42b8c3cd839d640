// The first start takes the lock and listens; a later one hands over its word;
// what a crash leaves behind never blocks a new start.
#include "platform/csingleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// The two event names that every instance here is built from. The lock file takes its name from
// kShow and the socket from kQuit, so instances with the same pair and folder meet each other.
const QString kShow = QStringLiteral("KESTRINE Framegate Utility 3.0");
const QString kQuit = QStringLiteral("KESTRINE_Framegate_Utility_3.0_FORCE_QUIT");

// Leaves a bound socket file behind with nobody listening, as a killed process does.
bool LeaveDeadSocket(const QString& strPath)
{
    // The address takes bytes in the file system's encoding, so the length check below has to
    // count these and not QString characters.
    const QByteArray path = QFile::encodeName(strPath);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Zeroed so that the path copied in below is followed by a terminating null.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Equal length is refused too, as the terminator would no longer fit: with 108 bytes in
    // sun_path the longest path is 107.
    if (static_cast<size_t>(path.size()) >= sizeof(addr.sun_path))
    {
        ::close(fd);
        return false;
    }
    memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    // bind creates the socket file and close does not remove it. As listen is never called, a
    // later connect finds the file but is refused.
    const bool bBound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return bBound;
}

// Replaces whatever the file held. Empty content leaves an empty file and still returns true,
// which the rows with an empty lock rely on.
bool WriteFile(const QString& strPath, const QByteArray& content)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(content) == content.size();
}

// Gives the id of a process that has just ended, for lock files whose owner is gone. It holds as
// long as the system does not hand the number out again.
qint64 DeadPid()
{
    QProcess proc;
    proc.start(QStringLiteral("true"), QStringList());
    proc.waitForStarted();
    // Read before waitForFinished, because QProcess reports 0 once the process is no longer
    // running.
    const qint64 pid = proc.processId();
    proc.waitForFinished();
    return pid;
}

// Another local user's instance as it would be seen in a shared folder: its lock file naming
// its own live process and its socket listening; whatever reaches the socket is written to
// "heard". Runs as uid 65534 through setpriv until killed (30 s at most).
const char* const kOtherUser = R"py(
import os, socket, sys
folder, lockname, sockname = sys.argv[1:4]
with open(os.path.join(folder, lockname), "w") as f:
    f.write("%d\nframegate-utility\n%s\n" % (os.getpid(), socket.gethostname()))
path = os.path.join(folder, sockname)
s = socket.socket(socket.AF_UNIX)
s.bind(path)
os.chmod(path, 0o777)
s.listen(4)
open(os.path.join(folder, "ready"), "w").close()
s.settimeout(30)
try:
    while True:
        c, _ = s.accept()
        c.settimeout(2)
        data = c.recv(64)
        with open(os.path.join(folder, "heard"), "ab") as f:
            f.write(data or b"(connected)")
except Exception:
    pass
)py";
} // namespace

// Several CSingleInstance objects in one process play the parts of separate program starts; they
// meet because they are given the same folder. The temporary folder of each test keeps its lock
// and socket apart from those of other tests. Objects called probe or names are never started and
// serve only to work out the file paths.
class TestSingleInstance : public QObject
{
    Q_OBJECT
private slots:
    void namesComeFromTheEventNames()
    {
        QTemporaryDir dir;
        CSingleInstance instance(kShow, kQuit, dir.path());
        QCOMPARE(QFileInfo(instance.LockFilePath()).fileName(),
                 QStringLiteral("KESTRINE_Framegate_Utility_3.0.lock"));
        QCOMPARE(QFileInfo(instance.SocketPath()).fileName(),
                 QStringLiteral("KESTRINE_Framegate_Utility_3.0_FORCE_QUIT.socket"));
        QCOMPARE(QFileInfo(instance.LockFilePath()).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
        // The slash has to go, or an event name could lead out of the folder. Dots may stay, since
        // without a separator they are ordinary characters.
        QCOMPARE(CSingleInstance::NameFromEvent(QStringLiteral("a/../b c")), QStringLiteral("a_.._b_c"));
    }

    void defaultFolderIsTheRuntimeFolder()
    {
        // The test runner gives every test its own XDG_RUNTIME_DIR.
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            QSKIP("no XDG_RUNTIME_DIR");
        // No folder is given, so the instance has to choose one itself.
        CSingleInstance instance(kShow, kQuit);
        QCOMPARE(QFileInfo(instance.LockFilePath()).absolutePath(),
                 QFileInfo(QString::fromLocal8Bit(runtime)).absoluteFilePath());
    }

    void secondStartHandsOverItsWord_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("quit");
        QTest::newRow("show") << QStringLiteral("show") << true << false;
        QTest::newRow("quit") << QStringLiteral("quit") << false << true;
        // The word is still delivered, so the start reports SentToRunning, but the first instance
        // raises neither signal for it.
        QTest::newRow("unknown word is ignored") << QStringLiteral("format-disk") << false << false;
    }
    void secondStartHandsOverItsWord()
    {
        QFETCH(QString, word);
        QFETCH(bool, show);
        QFETCH(bool, quit);
        QTemporaryDir dir;
        CSingleInstance first(kShow, kQuit, dir.path());
        QCOMPARE(first.Start(QStringLiteral("show")), CSingleInstance::StartResult::First);
        // The spies are attached after the first start, so they count only what later starts send.
        QSignalSpy showSpy(&first, &CSingleInstance::showRequested);
        QSignalSpy quitSpy(&first, &CSingleInstance::quitRequested);

        CSingleInstance second(kShow, kQuit, dir.path());
        QCOMPARE(second.Start(word), CSingleInstance::StartResult::SentToRunning);

        // A third start with the other word shows both arrive, in order.
        CSingleInstance third(kShow, kQuit, dir.path());
        QCOMPARE(third.Start(QStringLiteral("show")), CSingleInstance::StartResult::SentToRunning);
        // The third start always adds one show, so the row with show expects 2 and the others 1.
        // The macro keeps the event loop running while it waits, which the first instance needs to
        // read its socket in this same thread.
        QTRY_COMPARE_WITH_TIMEOUT(showSpy.count(), show ? 2 : 1, 5000);
        // No waiting is needed here: the third start's word came last, so once it has been counted
        // the second start's word has been dealt with. That is also what gives the expected 0 its
        // meaning.
        QCOMPARE(quitSpy.count(), quit ? 1 : 0);
    }

    void socketIsOnlyForItsUser()
    {
        QTemporaryDir dir;
        CSingleInstance first(kShow, kQuit, dir.path());
        QCOMPARE(first.Start(QStringLiteral("show")), CSingleInstance::StartResult::First);
        const QFileInfo info(first.SocketPath());
        QVERIFY(info.exists());
        // On Linux, connecting to a local socket takes write permission on its file, so these bits
        // decide whether other users can reach the instance.
        QVERIFY(!(info.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    }

    void releasedInstanceLetsTheNextStartBeFirst()
    {
        QTemporaryDir dir;
        CSingleInstance first(kShow, kQuit, dir.path());
        QCOMPARE(first.Start(QStringLiteral("show")), CSingleInstance::StartResult::First);
        // The first object stays alive on purpose: Release alone has to give up the lock, without
        // help from the destructor.
        first.Release();
        QVERIFY(!QFileInfo::exists(first.LockFilePath()));
        CSingleInstance next(kShow, kQuit, dir.path());
        QCOMPARE(next.Start(QStringLiteral("show")), CSingleInstance::StartResult::First);
    }

    // What a crash, a full disk or a killed start leaves behind, and what the
    // next start must make of it.
    void crashLeftoversDoNotBlock_data()
    {
        QTest::addColumn<QByteArray>("lockContent");
        QTest::addColumn<bool>("deadSocket");
        // The lock file has three lines: process id, program name and host name. Using the real
        // host name makes the leftover look as if it came from this machine.
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        QTest::newRow("process gone, socket left")
            << QByteArray::number(DeadPid()) + "\nframegate-utility\n" + host + "\n"
            << true;
        // A machine renamed since the crash must not make its own old lock look like that of
        // another computer.
        QTest::newRow("process gone, other host name")
            << QByteArray::number(DeadPid()) + "\nframegate-utility\nsome-old-name\n"
            << false;
        QTest::newRow("empty lock") << QByteArray() << false;
        QTest::newRow("empty lock, socket left") << QByteArray() << true;
        // The literal is split because a \x escape takes in every hex digit that follows, so the E
        // of ELF would otherwise become part of the number.
        QTest::newRow("garbled lock") << QByteArray("\x7f"
                                                    "ELF\x01\x02 not a process id\n")
                                      << false;
        // The first line, where the process id belongs, is empty while the other two are in order.
        QTest::newRow("no process id") << QByteArray("\nframegate-utility\n") + host + "\n" << false;
    }
    void crashLeftoversDoNotBlock()
    {
        QFETCH(QByteArray, lockContent);
        QFETCH(bool, deadSocket);
        QTemporaryDir dir;
        CSingleInstance probe(kShow, kQuit, dir.path());
        QVERIFY(WriteFile(probe.LockFilePath(), lockContent));
        if (deadSocket)
        {
            QVERIFY(LeaveDeadSocket(probe.SocketPath()));
            QVERIFY(QFileInfo::exists(probe.SocketPath()));
        }

        CSingleInstance next(kShow, kQuit, dir.path());
        QCOMPARE(next.Start(QStringLiteral("show")), CSingleInstance::StartResult::First);
        // Clearing away the leftovers is part of a normal start and must not be reported as an
        // error.
        QVERIFY(next.ErrorText().isEmpty());
        QSignalSpy showSpy(&next, &CSingleInstance::showRequested);
        // Holding the lock is not enough: a further start has to get its word through, which shows
        // that a dead socket file was replaced by a listening one.
        CSingleInstance later(kShow, kQuit, dir.path());
        QCOMPARE(later.Start(QStringLiteral("show")), CSingleInstance::StartResult::SentToRunning);
        QTRY_COMPARE_WITH_TIMEOUT(showSpy.count(), 1, 5000);
    }

    // A live process holds the lock but nobody answers on the socket: never a
    // second instance, and the start says why.
    void liveOwnerThatDoesNotAnswer()
    {
        QTemporaryDir dir;
        QProcess owner;
        // Any process that lives longer than the test will do; it never opens the socket.
        owner.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(owner.waitForStarted());
        CSingleInstance probe(kShow, kQuit, dir.path());
        // Process id, program name and host name all fit the running sleep, so nothing about the
        // lock suggests that it is stale.
        QVERIFY(WriteFile(probe.LockFilePath(), QByteArray::number(owner.processId()) + "\nsleep\n" +
                                                    QSysInfo::machineHostName().toUtf8() + "\n"));

        CSingleInstance next(kShow, kQuit, dir.path());
        QCOMPARE(next.Start(QStringLiteral("show")), CSingleInstance::StartResult::NotDelivered);
        // The message has to give the owner's process id and the socket path, the two things a
        // user needs to find the process in the way.
        QVERIFY2(next.ErrorText().contains(QString::number(owner.processId())), qPrintable(next.ErrorText()));
        QVERIFY(next.ErrorText().contains(probe.SocketPath()));
        // The lock of a living owner must still be there after the failed start.
        QVERIFY(QFileInfo::exists(probe.LockFilePath()));
        owner.kill();
        owner.waitForFinished();
    }

    // Folders that cannot hold the lock and the socket send the start to the
    // private fallback folder, where every later start meets it.
    void unusableFolderFallsBack_data()
    {
        QTest::addColumn<QString>("folder");
        // 59 characters: the socket name no longer fits a local socket address.
        QTest::newRow("path too long for a socket")
            << QStringLiteral("/tmp/") + QString(54, QLatin1Char('f'));
        // Not even root can create a folder in /proc, so this row works under any user.
        QTest::newRow("folder that cannot be made") << QStringLiteral("/proc/no-such-folder");
        QTest::newRow("folder that takes no files") << QStringLiteral("/sys");
        // A placeholder: the temporary folder does not exist yet while the rows are built, so the
        // test puts in the real path. The other rows do not contain the text and stay as they are.
        QTest::newRow("a file where the folder should be") << QStringLiteral("<file>");
    }
    void unusableFolderFallsBack()
    {
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QString strFile = dir.filePath(QStringLiteral("plain-file"));
        QVERIFY(WriteFile(strFile, "x"));
        folder.replace(QStringLiteral("<file>"), strFile);
        const QString strFallback = dir.filePath(QStringLiteral("framegate-private"));

        CSingleInstance first(kShow, kQuit, folder);
        first.SetFallbackFolder(strFallback);
        QCOMPARE(first.Start(QStringLiteral("show")), CSingleInstance::StartResult::First);
        QCOMPARE(QFileInfo(first.LockFilePath()).absolutePath(), strFallback);
        QCOMPARE(QFileInfo(first.SocketPath()).absolutePath(), strFallback);
        QVERIFY(!first.FallbackReason().isEmpty());
        // Masking out the owner's bits and comparing with an empty set demands that group and
        // others have no rights at all.
        QCOMPARE(QFileInfo(strFallback).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                      QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        QSignalSpy quitSpy(&first, &CSingleInstance::quitRequested);

        // This start is given the same unusable folder, so it has to take the same way to the
        // fallback to find the first one.
        CSingleInstance second(kShow, kQuit, folder);
        second.SetFallbackFolder(strFallback);
        QCOMPARE(second.Start(QStringLiteral("quit")), CSingleInstance::StartResult::SentToRunning);
        QTRY_COMPARE_WITH_TIMEOUT(quitSpy.count(), 1, 5000);
        // Lock and socket move together. In the row with the long path the lock alone would have
        // fitted, and one left there would split the two.
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/KESTRINE_Framegate_Utility_3.0.lock")));
    }

    // An instance that had to use the fallback folder stays the one instance
    // once the runtime folder works again.
    void fallbackInstanceStaysTheOne()
    {
        QTemporaryDir dir;
        const QString strRuntime = dir.filePath(QStringLiteral("runtime"));
        const QString strFallback = dir.filePath(QStringLiteral("fallback"));
        // A plain file under the folder's name keeps the folder from being made, which drives the
        // first start into the fallback.
        QVERIFY(WriteFile(strRuntime, "in the way"));
        CSingleInstance first(kShow, kQuit, strRuntime);
        first.SetFallbackFolder(strFallback);
        QCOMPARE(first.Start(QStringLiteral("show")), CSingleInstance::StartResult::First);
        QSignalSpy showSpy(&first, &CSingleInstance::showRequested);

        // From here on the runtime folder can be made, so the second start has a working folder of
        // its own to choose.
        QVERIFY(QFile::remove(strRuntime));
        CSingleInstance second(kShow, kQuit, strRuntime);
        second.SetFallbackFolder(strFallback);
        // The second start has to look in the fallback folder before it settles in the runtime
        // folder, otherwise both would count as first.
        QCOMPARE(second.Start(QStringLiteral("show")), CSingleInstance::StartResult::SentToRunning);
        QTRY_COMPARE_WITH_TIMEOUT(showSpy.count(), 1, 5000);
        QVERIFY(!QFileInfo::exists(
            QDir(strRuntime).filePath(QStringLiteral("KESTRINE_Framegate_Utility_3.0.lock"))));
    }

    // The fallback folder is used only when it is this user's own private folder.
    void foreignFallbackFolderIsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("link to a folder") << QStringLiteral("link");
        QTest::newRow("plain file") << QStringLiteral("file");
        QTest::newRow("another user's folder") << QStringLiteral("foreign");
    }
    void foreignFallbackFolderIsRefused()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString strFallback = dir.filePath(QStringLiteral("fallback"));
        if (kind == QLatin1String("link"))
        {
            QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("elsewhere"))));
            // The link's target belongs to this user and would be usable, so it is the link itself
            // that must lead to refusal.
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), strFallback));
        }
        else if (kind == QLatin1String("file"))
        {
            QVERIFY(WriteFile(strFallback, "x"));
        }
        else
        {
            QVERIFY(QDir().mkpath(strFallback));
            // Changing a folder's owner takes root, so this row is skipped for ordinary users.
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QVERIFY(::chown(QFile::encodeName(strFallback).constData(), 65534, 65534) == 0);
        }
        // A runtime folder that cannot be made leaves the fallback as the only choice, so refusing
        // it has to end in Failed.
        CSingleInstance instance(kShow, kQuit, QStringLiteral("/proc/no-such-folder"));
        instance.SetFallbackFolder(strFallback);
        QCOMPARE(instance.Start(QStringLiteral("show")), CSingleInstance::StartResult::Failed);
        // Both reasons: why the runtime folder failed and why the fallback was refused.
        QVERIFY2(instance.ErrorText().contains(QStringLiteral("/proc/no-such-folder")),
                 qPrintable(instance.ErrorText()));
        QVERIFY2(instance.ErrorText().contains(strFallback), qPrintable(instance.ErrorText()));
        // Nothing may have been written through the link into its target.
        QVERIFY(!QFileInfo::exists(
            dir.filePath(QStringLiteral("elsewhere/KESTRINE_Framegate_Utility_3.0.lock"))));
    }

    void privateFolderIsMadeAndKeptPrivate()
    {
        QTemporaryDir dir;
        const QString strFolder = dir.filePath(QStringLiteral("private"));
        QString strReason;
        QVERIFY2(CSingleInstance::PreparePrivateFolder(strFolder, &strReason), qPrintable(strReason));
        // Qt reports the current user's rights as extra User bits beside the Owner bits. They are
        // taken off first, so that what is left can be compared exactly with mode 0700.
        QCOMPARE(QFileInfo(strFolder).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A folder of this user that has become readable to others is closed again.
        QVERIFY(::chmod(QFile::encodeName(strFolder).constData(), 0755) == 0);
        // The second call meets an existing folder and has to tighten its mode as well as accept
        // it.
        QVERIFY2(CSingleInstance::PreparePrivateFolder(strFolder, &strReason), qPrintable(strReason));
        struct stat st;
        QVERIFY(::stat(QFile::encodeName(strFolder).constData(), &st) == 0);
        QCOMPARE(st.st_mode & 0777, 0700u);
        // The user id in the name gives each user a separate folder: id 1000 gets
        // /tmp/framegate-1000.
        QCOMPARE(CSingleInstance::DefaultFallbackFolder(),
                 QStringLiteral("/tmp/framegate-%1").arg(::geteuid()));
    }

    void socketPathLengthLimit_data()
    {
        QTest::addColumn<int>("folderLength");
        QTest::addColumn<bool>("fits");
        // The socket's file name has 48 characters. 58 + 1 for the slash + 48 = 107, which with
        // the terminating null just fills the 108 bytes of a Linux socket address; a folder of 59
        // goes one over.
        QTest::newRow("58 characters") << 58 << true;
        QTest::newRow("59 characters") << 59 << false;
    }
    void socketPathLengthLimit()
    {
        QFETCH(int, folderLength);
        QFETCH(bool, fits);
        // The leading slash counts towards the length, hence one letter fewer. The folder need not
        // exist, as only the path is measured.
        const QString strFolder = QLatin1Char('/') + QString(folderLength - 1, QLatin1Char('d'));
        CSingleInstance instance(kShow, kQuit, strFolder);
        QCOMPARE(CSingleInstance::SocketPathFits(instance.SocketPath()), fits);
    }

    void unwritableFolderFails()
    {
        // No fallback folder is set here, and the start is expected to fail.
        CSingleInstance instance(kShow, kQuit, QStringLiteral("/proc/no-such-folder"));
        QCOMPARE(instance.Start(QStringLiteral("show")), CSingleInstance::StartResult::Failed);
    }

    // Two users on one computer: the other user's lock file and listening socket in a shared
    // folder neither stop this user's start nor hear its word, whether that folder is named
    // or the runtime folder Qt refuses would have led there.
    void otherUsersFilesInSharedFolder_data()
    {
        QTest::addColumn<bool>("runtimeRefused");
        QTest::newRow("runtime folder refused by Qt") << true;
        QTest::newRow("shared folder named") << false;
    }
    void otherUsersFilesInSharedFolder()
    {
        QFETCH(bool, runtimeRefused);
        // The system's python: one below root's home is out of the other user's reach.
        const QString strPython = QStandardPaths::findExecutable(
            QStringLiteral("python3"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
        if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty() ||
            strPython.isEmpty())
            QSKIP("needs root, setpriv and python3 to act as a second user");
        // Below /tmp: the test's own temporary folder is closed to the other user.
        QTemporaryDir dir(QStringLiteral("/tmp/fg-two-users-XXXXXX"));
        QVERIFY(dir.isValid());
        // QTemporaryDir makes its folder with mode 0700. 0711 lets the other user pass through to
        // the folders inside without being able to list them.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0711) == 0);
        const QString strShared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(strShared));
        // The mode of /tmp itself: anyone may create files, and the sticky bit keeps ordinary
        // users from removing each other's. It is set by chmod because the umask would cut it down
        // in mkpath.
        QVERIFY(::chmod(QFile::encodeName(strShared).constData(), 01777) == 0);
        const QString strRuntime = dir.filePath(QStringLiteral("runtime-taken"));
        QVERIFY(QDir().mkpath(strRuntime));
        // Qt accepts XDG_RUNTIME_DIR only if it belongs to the current user, so a folder owned by
        // 65534 is turned down.
        QVERIFY(::chown(QFile::encodeName(strRuntime).constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(QFile::encodeName(strRuntime).constData(), 0700) == 0);
        // Qt's own fallback below TMPDIR, made first by the other user: Qt refuses it too.
        const QString strQtFallback = strShared + QStringLiteral("/runtime-root");
        QVERIFY(QDir().mkpath(strQtFallback));
        QVERIFY(::chown(QFile::encodeName(strQtFallback).constData(), 65534, 65534) == 0);

        CSingleInstance names(kShow, kQuit, strShared);
        QProcess other;
        // The arguments after the script arrive as its folder, lockname and sockname. Taking the
        // names from the names object keeps the other user's files exactly where this user's start
        // would look.
        other.start(QStringLiteral("setpriv"),
                    {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                     QStringLiteral("--clear-groups"), strPython, QStringLiteral("-c"),
                     QString::fromLatin1(kOtherUser), strShared, QFileInfo(names.LockFilePath()).fileName(),
                     QFileInfo(names.SocketPath()).fileName()});
        QVERIFY(other.waitForStarted(10000));
        // The script creates ready only after writing the lock and listening on the socket, so
        // from here on both are in place.
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(strShared + QStringLiteral("/ready")),
                                  qPrintable(QString::fromLocal8Bit(other.readAllStandardError())), 20000);
        // Confirms that the script really runs as the other user; otherwise the test would prove
        // nothing about two users.
        QCOMPARE(QFileInfo(names.LockFilePath()).ownerId(), 65534u);

        // The environment belongs to the whole process and would affect later tests, so both
        // values are kept to be put back.
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedTmp = qgetenv("TMPDIR");
        if (runtimeRefused)
        {
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(strRuntime));
            qputenv("TMPDIR", QFile::encodeName(strShared));
        }
        const QString strPrivate = dir.filePath(QStringLiteral("private"));
        // An empty folder makes the instance look for the runtime folder itself, which is how Qt's
        // refusal comes into play.
        CSingleInstance start(kShow, kQuit, runtimeRefused ? QString() : strShared);
        start.SetFallbackFolder(strPrivate);
        // The result is only stored here. A failing QCOMPARE returns at once, which would skip
        // restoring the environment and ending the other process.
        const CSingleInstance::StartResult result = start.Start(QStringLiteral("show"));
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("TMPDIR", savedTmp);
        QTest::qWait(500); // time for a word, had one been sent
        other.kill();
        other.waitForFinished(10000);

        QCOMPARE(result, CSingleInstance::StartResult::First);
        // Lock and socket both have to be in the private folder; one left in the shared folder
        // could still clash with the other user's.
        QCOMPARE(QFileInfo(start.LockFilePath()).absolutePath(), strPrivate);
        QCOMPARE(QFileInfo(start.SocketPath()).absolutePath(), strPrivate);
        // The script writes to this file even for a connection that sends nothing, so merely
        // connecting to the other user's socket fails the test too.
        QVERIFY2(!QFileInfo::exists(strShared + QStringLiteral("/heard")),
                 "the other user's socket heard the start");
    }
};

// No window system is needed, but the sockets and QProcess need the event loop of the
// QCoreApplication that this macro sets up.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
