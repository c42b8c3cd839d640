// The built program started as real processes: one instance runs, a second
// start shows it and exits with -1, "FORCE_QUIT_ALL" ends it, what a killed
// instance leaves behind does not block the next start, a damaged INI file
// beside the program does not stop it from starting, and a start without a device
// reads its pictures without Qt's MIME database or a picture format plug-in.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

class TestProgramInstance : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    QString m_strProgram;

    QString RuntimeDir() const { return m_home.filePath(QStringLiteral("runtime")); }
    QString SocketPath() const
    {
        return QDir(RuntimeDir())
            .filePath(QStringLiteral("KESTRINE_Framegate_Utility_3.0_FORCE_QUIT.socket"));
    }
    QString LockPath() const
    {
        return QDir(RuntimeDir()).filePath(QStringLiteral("KESTRINE_Framegate_Utility_3.0.lock"));
    }
    QString LogPath() const { return m_home.filePath(QStringLiteral("Documents/FramegateUtility.log")); }

    void Prepare(QProcess& proc, const QStringList& args, const QString& strProgram = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FRAMEGATE_SIMULATE"), QStringLiteral("H4,S2"));
        proc.setProcessEnvironment(env);
        proc.setProgram(strProgram.isEmpty() ? m_strProgram : strProgram);
        proc.setArguments(args);
        proc.setProcessChannelMode(QProcess::MergedChannels);
    }

    // Runs a start to its end; its exit code.
    int RunToEnd(const QStringList& args)
    {
        QProcess proc;
        Prepare(proc, args);
        proc.start();
        if (!proc.waitForFinished(30000))
        {
            proc.kill();
            proc.waitForFinished();
            return -1000;
        }
        return proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -2000;
    }

    int LogCount(const QString& strText) const
    {
        QFile log(LogPath());
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return QString::fromUtf8(log.readAll()).count(strText);
    }

    // Starts the first instance and waits until it listens and has its devices.
    bool StartFirst(QProcess& proc, const QStringList& args = {}, const QString& strProgram = QString())
    {
        Prepare(proc, args, strProgram);
        proc.start();
        if (!proc.waitForStarted(10000))
            return false;
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired())
        {
            if (QFileInfo::exists(SocketPath()) &&
                LogCount(QStringLiteral("call g_presenter.Init() finished")) > 0)
                return true;
            if (proc.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(20);
        }
        return false;
    }

    // A file of the build put into folder (linked where it can be, else copied); its path there.
    static QString PutInto(const QTemporaryDir& folder, const QString& strSource)
    {
        const QString strTarget = folder.filePath(QFileInfo(strSource).fileName());
        if (::link(QFile::encodeName(strSource).constData(), QFile::encodeName(strTarget).constData()) != 0 &&
            !QFile::copy(strSource, strTarget))
            return QString();
        return strTarget;
    }

    static void Stop(QProcess& proc)
    {
        if (proc.state() != QProcess::NotRunning)
        {
            proc.kill();
            proc.waitForFinished(10000);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_strProgram = qEnvironmentVariable("FG_BINARY_DIR") + QStringLiteral("/src/shell/framegate-utility");
        QVERIFY2(QFileInfo(m_strProgram).isExecutable(), qPrintable(m_strProgram));
        QVERIFY(QDir().mkpath(RuntimeDir()));
        QFile::setPermissions(RuntimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void forceQuitWithoutRunningInstance()
    {
        QCOMPARE(RunToEnd({QStringLiteral("FORCE_QUIT_ALL")}), 255);
        // It never started: no log, and nothing left that would block a start.
        QVERIFY(!QFileInfo::exists(LogPath()));
        QVERIFY(!QFileInfo::exists(LockPath()));
    }

    void secondStartShowsTheFirst()
    {
        QProcess first;
        QVERIFY(StartFirst(first));
        QCOMPARE(LogCount(QStringLiteral("show main window")), 0);
        QCOMPARE(RunToEnd({}), 255);
        QTRY_COMPARE_WITH_TIMEOUT(LogCount(QStringLiteral("show main window")), 1, 10000);
        // "/minimized" or anything else makes no difference to a second start.
        QCOMPARE(RunToEnd({QStringLiteral("/minimized")}), 255);
        QTRY_COMPARE_WITH_TIMEOUT(LogCount(QStringLiteral("show main window")), 2, 10000);
        QVERIFY(first.state() == QProcess::Running);

        // FORCE_QUIT_ALL, also as a later argument, ends the running instance.
        QCOMPARE(RunToEnd({QStringLiteral("x"), QStringLiteral("FORCE_QUIT_ALL")}), 255);
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(LockPath()));
        Stop(first);
    }

    void minimizedStartRunsInTheProgramFolder()
    {
        QFile::remove(LogPath());
        QProcess first;
        first.setWorkingDirectory(m_home.path());
        QVERIFY(StartFirst(first, {QStringLiteral("/minimized")}));
        const QString strCwdLink = QStringLiteral("/proc/%1/cwd").arg(first.processId());
        // The folder changes once the window exists, a moment after the devices.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(strCwdLink).symLinkTarget(),
                                  QFileInfo(m_strProgram).absolutePath(), 10000);
        QCOMPARE(RunToEnd({QStringLiteral("FORCE_QUIT_ALL")}), 255);
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitCode(), 0);
        Stop(first);
    }

    // A lock file that names no process (empty after a full disk, garbled) is
    // taken over at once instead of blocking every later start.
    void unreadableLockDoesNotBlock_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbled") << QByteArray("\x01\x02garbage\n\n");
    }
    void unreadableLockDoesNotBlock()
    {
        QFETCH(QByteArray, content);
        QFile::remove(LogPath());
        QFile lock(LockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(lock.write(content), qint64(content.size()));
        lock.close();
        QProcess first;
        QVERIFY(StartFirst(first));
        QCOMPARE(RunToEnd({QStringLiteral("FORCE_QUIT_ALL")}), 255);
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitCode(), 0);
        Stop(first);
    }

    // The lock names a live process that does not answer: the start ends
    // with -1 and says so on standard error, since there is no log yet.
    void unansweredOwnerIsReported()
    {
        QProcess owner;
        owner.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(owner.waitForStarted());
        QFile lock(LockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lock.write(QByteArray::number(owner.processId()) + "\nsleep\n" +
                   QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();

        QProcess proc;
        Prepare(proc, {});
        proc.start();
        QVERIFY(proc.waitForFinished(30000));
        QCOMPARE(proc.exitCode(), 255);
        const QString strOutput = QString::fromLocal8Bit(proc.readAll());
        QVERIFY2(strOutput.contains(QStringLiteral("does not answer")), qPrintable(strOutput));
        QVERIFY2(strOutput.contains(QString::number(owner.processId())), qPrintable(strOutput));
        owner.kill();
        owner.waitForFinished();
        QFile::remove(LockPath());
    }

    // Two lines that Qt's INI settings would read as a serialised list of 2^31 entries
    // (the start used to end in an allocation failure right after "ready to init from
    // config file"): the value is text, no number, so its default is used and the
    // program runs. The program reads the INI file beside itself, so it runs from a
    // folder of its own here.
    void damagedIniStillStarts()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString strProgram = PutInto(folder, m_strProgram);
        QVERIFY(!strProgram.isEmpty());
        QFile ini(folder.filePath(QStringLiteral("FramegateUtility.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[UPGRADE]\nDnsTimeout=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n");
        ini.close();

        QFile::remove(LogPath());
        QProcess first;
        QVERIFY(StartFirst(first, {}, strProgram));
        QCOMPARE(LogCount(QStringLiteral("ready to init from config file ") + ini.fileName()), 1);
        QCOMPARE(
            LogCount(QStringLiteral("\"UPGRADE/DnsTimeout\" in the INI file is not a number: "
                                    "\"@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\"; its default is used")),
            1);
        QCOMPARE(RunToEnd({QStringLiteral("FORCE_QUIT_ALL")}), 255);
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        Stop(first);
    }

    // The libraries a running process has loaded, as /proc names their files.
    static QString LoadedLibraries(const QProcess& proc)
    {
        QFile maps(QStringLiteral("/proc/%1/maps").arg(proc.processId()));
        return maps.open(QIODevice::ReadOnly) ? QString::fromUtf8(maps.readAll()) : QString();
    }

    // The update library is a module in the program's folder, opened when the INI names a
    // server. Found there, it checks (and cannot reach the server, which the log says, with
    // the library's reason); missing, the log says why, and the program runs on without updates.
    // Without a server it is not loaded at all, nor curl behind it; nor is the sound server's
    // client while only simulated devices are there.
    void updateLibraryFromTheProgramsFolder_data()
    {
        QTest::addColumn<bool>("module");
        QTest::addColumn<bool>("server");
        QTest::newRow("beside the program") << true << true;
        QTest::newRow("missing") << false << true;
        QTest::newRow("no server named") << true << false;
    }
    void updateLibraryFromTheProgramsFolder()
    {
        QFETCH(bool, module);
        QFETCH(bool, server);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString strProgram = PutInto(folder, m_strProgram);
        QVERIFY(!strProgram.isEmpty());
        if (module)
            QVERIFY(!PutInto(folder, QFileInfo(m_strProgram).path() + QStringLiteral("/libktupdate.so"))
                         .isEmpty());
        QFile ini(folder.filePath(QStringLiteral("FramegateUtility.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QByteArray("[UPGRADE]\nServerURLUpdateTime=2017-06-15 09:30:00\nServerURL=") +
                  (server ? "https://127.0.0.1:1" : "") +
                  "\nDnsTimeout=5\nReqTimeout=5\nSoftwareURL=/sw/Update.json\nFirmwareURL=/fw/Update.json\n");
        ini.close();

        QFile::remove(LogPath());
        QProcess first;
        QVERIFY(StartFirst(first, {}, strProgram));
        if (!server)
        {
            const QString strLoaded = LoadedLibraries(first);
            QVERIFY(strLoaded.contains(QStringLiteral("libQt5Widgets")));
            QVERIFY2(!strLoaded.contains(QStringLiteral("libktupdate")) &&
                         !strLoaded.contains(QStringLiteral("libcurl")),
                     qPrintable(strLoaded));
            QCOMPARE(LogCount(QStringLiteral("KT_UPDATE_FAILED")), 0);
        }
        else if (module)
        {
            QTRY_VERIFY_WITH_TIMEOUT(LogCount(QStringLiteral("KT_UPDATE_FAILED")) > 0, 60000);
            QVERIFY(LoadedLibraries(first).contains(folder.filePath(QStringLiteral("libktupdate.so"))));
            QVERIFY(LogCount(QStringLiteral("check software update failed: ")) > 0);
            QCOMPARE(LogCount(QStringLiteral("the update library cannot be opened")), 0);
        }
        else
        {
            QCOMPARE(LogCount(QStringLiteral("the update library cannot be opened: ")), 1);
            QCOMPARE(LogCount(folder.filePath(QStringLiteral("libktupdate.so"))), 1);
            QCOMPARE(LogCount(QStringLiteral("KT_UPDATE_FAILED")), 0);
        }
        QVERIFY(!LoadedLibraries(first).contains(QStringLiteral("libpulse")));
        QCOMPARE(RunToEnd({QStringLiteral("FORCE_QUIT_ALL")}), 255);
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        Stop(first);
    }

    void aStartWithoutADeviceReadsNoPictureType()
    {
        // The window without a device shows PNG pictures only, and no picture made from
        // a file name without a suffix: Qt would open a format plug-in for the one and
        // its MIME database, to tell the type from the contents, for the other.
        QFile::remove(LogPath());
        QProcess first;
        Prepare(first, {});
        QProcessEnvironment env = first.processEnvironment();
        env.remove(QStringLiteral("FRAMEGATE_SIMULATE"));
        first.setProcessEnvironment(env);
        first.start();
        QVERIFY(first.waitForStarted(10000));
        QTRY_VERIFY_WITH_TIMEOUT(LogCount(QStringLiteral("no device found.")) > 0, 30000);
        QTest::qWait(300); // the window's first paint
        QFile maps(QStringLiteral("/proc/%1/maps").arg(first.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt5Widgets"));
        QVERIFY2(!mapped.contains("/mime/"), "the start opened the MIME database");
        QVERIFY2(!mapped.contains("/imageformats/"), "the start loaded a picture format plug-in");
        QCOMPARE(RunToEnd({QStringLiteral("FORCE_QUIT_ALL")}), 255);
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitCode(), 0);
        Stop(first);
    }

    void killedInstanceDoesNotBlock()
    {
        QFile::remove(LogPath());
        QProcess first;
        QVERIFY(StartFirst(first));
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(10000));
        QVERIFY(QFileInfo::exists(LockPath()));
        QVERIFY(QFileInfo::exists(SocketPath()));

        QFile::remove(LogPath());
        QProcess next;
        QVERIFY(StartFirst(next));
        QCOMPARE(RunToEnd({}), 255);
        QTRY_COMPARE_WITH_TIMEOUT(LogCount(QStringLiteral("show main window")), 1, 10000);
        QCOMPARE(RunToEnd({QStringLiteral("FORCE_QUIT_ALL")}), 255);
        QVERIFY(next.waitForFinished(20000));
        QCOMPARE(next.exitCode(), 0);
        Stop(next);
    }
};

QTEST_GUILESS_MAIN(TestProgramInstance)
#include "test_program_instance.moc"
