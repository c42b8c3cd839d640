// The first start takes the lock and listens; a later one hands over its word;
// what a crash leaves behind never blocks a new start.
#include "platform/csingleinstance.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
const QString kShow = QStringLiteral("KESTRINE Framegate Utility 3.0");
const QString kQuit = QStringLiteral("KESTRINE_Framegate_Utility_3.0_FORCE_QUIT");

// Leaves a bound socket file behind with nobody listening, as a killed process does.
bool LeaveDeadSocket(const QString& strPath)
{
    const QByteArray path = QFile::encodeName(strPath);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (static_cast<size_t>(path.size()) >= sizeof(addr.sun_path))
    {
        ::close(fd);
        return false;
    }
    memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
    const bool bBound = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return bBound;
}

qint64 DeadPid()
{
    QProcess proc;
    proc.start(QStringLiteral("true"), QStringList());
    proc.waitForStarted();
    const qint64 pid = proc.processId();
    proc.waitForFinished();
    return pid;
}
} // namespace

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
        QCOMPARE(CSingleInstance::NameFromEvent(QStringLiteral("a/../b c")), QStringLiteral("a_.._b_c"));
    }

    void defaultFolderIsTheRuntimeFolder()
    {
        // The test runner gives every test its own XDG_RUNTIME_DIR.
        const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            QSKIP("no XDG_RUNTIME_DIR");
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
        QSignalSpy showSpy(&first, &CSingleInstance::showRequested);
        QSignalSpy quitSpy(&first, &CSingleInstance::quitRequested);

        CSingleInstance second(kShow, kQuit, dir.path());
        QCOMPARE(second.Start(word), CSingleInstance::StartResult::SentToRunning);

        // A third start with the other word shows both arrive, in order.
        CSingleInstance third(kShow, kQuit, dir.path());
        QCOMPARE(third.Start(QStringLiteral("show")), CSingleInstance::StartResult::SentToRunning);
        QTRY_COMPARE_WITH_TIMEOUT(showSpy.count(), show ? 2 : 1, 5000);
        QCOMPARE(quitSpy.count(), quit ? 1 : 0);
    }

    void socketIsOnlyForItsUser()
    {
        QTemporaryDir dir;
        CSingleInstance first(kShow, kQuit, dir.path());
        QCOMPARE(first.Start(QStringLiteral("show")), CSingleInstance::StartResult::First);
        const QFileInfo info(first.SocketPath());
        QVERIFY(info.exists());
        QVERIFY(!(info.permissions() &
                  (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    }

    void releasedInstanceLetsTheNextStartBeFirst()
    {
        QTemporaryDir dir;
        CSingleInstance first(kShow, kQuit, dir.path());
        QCOMPARE(first.Start(QStringLiteral("show")), CSingleInstance::StartResult::First);
        first.Release();
        QVERIFY(!QFileInfo::exists(first.LockFilePath()));
        CSingleInstance next(kShow, kQuit, dir.path());
        QCOMPARE(next.Start(QStringLiteral("show")), CSingleInstance::StartResult::First);
    }

    void crashLeftoversDoNotBlock()
    {
        QTemporaryDir dir;
        CSingleInstance probe(kShow, kQuit, dir.path());
        // A lock file naming a process that is gone, and a socket nobody listens on.
        QFile lock(probe.LockFilePath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(DeadPid()) + "\nframegate-utility\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        QVERIFY(LeaveDeadSocket(probe.SocketPath()));
        QVERIFY(QFileInfo::exists(probe.SocketPath()));

        CSingleInstance next(kShow, kQuit, dir.path());
        QCOMPARE(next.Start(QStringLiteral("show")), CSingleInstance::StartResult::First);
        QSignalSpy showSpy(&next, &CSingleInstance::showRequested);
        CSingleInstance later(kShow, kQuit, dir.path());
        QCOMPARE(later.Start(QStringLiteral("show")), CSingleInstance::StartResult::SentToRunning);
        QTRY_COMPARE_WITH_TIMEOUT(showSpy.count(), 1, 5000);
    }

    void unwritableFolderFails()
    {
        CSingleInstance instance(kShow, kQuit, QStringLiteral("/proc/no-such-folder"));
        QCOMPARE(instance.Start(QStringLiteral("show")), CSingleInstance::StartResult::Failed);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
