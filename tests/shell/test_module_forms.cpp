// The built program started as a real process with its update library in every broken form a
// disk, a copy or another user can leave (cut short, a named pipe, writable by others, owned by
// another user, a folder, empty, text, a link to a device, another library, only on the
// loader's path...) and with a named pipe as the update servers' authority: each start comes
// up, answers "show" and quits, and the log names the file that was refused and why.
#include "tests/support/namedpipe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const kModule = "libktupdate.so";
const char* const kSoundModule = "libfgpulseaudio.so";
} // namespace

class TestModuleForms : public QObject
{
    Q_OBJECT
    QTemporaryDir m_home;
    QString m_strBuild; // the build's program folder
    QString m_strProgram;

    QString RuntimeDir() const { return m_home.filePath(QStringLiteral("runtime")); }
    QString SocketPath() const
    {
        return QDir(RuntimeDir())
            .filePath(QStringLiteral("KESTRINE_Framegate_Utility_3.0_FORCE_QUIT.socket"));
    }
    QString LogPath() const { return m_home.filePath(QStringLiteral("Documents/FramegateUtility.log")); }

    QString Log() const
    {
        QFile log(LogPath());
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    void Prepare(QProcess& proc, const QString& strProgram, const QStringList& args,
                 const QString& strLibraryPath = QString())
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), RuntimeDir());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("FRAMEGATE_SIMULATE"), QStringLiteral("H4"));
        if (!strLibraryPath.isEmpty())
            env.insert(QStringLiteral("LD_LIBRARY_PATH"), strLibraryPath);
        proc.setProcessEnvironment(env);
        proc.setProgram(strProgram);
        proc.setArguments(args);
        proc.setProcessChannelMode(QProcess::MergedChannels);
    }

    // A second start with args against the running one; its exit code.
    int Send(const QString& strProgram, const QStringList& args)
    {
        QProcess proc;
        Prepare(proc, strProgram, args);
        proc.start();
        if (!proc.waitForFinished(30000))
        {
            proc.kill();
            proc.waitForFinished();
            return -1000;
        }
        return proc.exitStatus() == QProcess::NormalExit ? proc.exitCode() : -2000;
    }

    // The first start: running, listening and past its devices' set-up (which comes after the
    // update manager's), so every line about the modules is written.
    bool StartFirst(QProcess& proc, const QString& strProgram, const QString& strLibraryPath)
    {
        Prepare(proc, strProgram, {}, strLibraryPath);
        proc.start();
        if (!proc.waitForStarted(10000))
            return false;
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired())
        {
            if (QFileInfo::exists(SocketPath()) &&
                Log().contains(QStringLiteral("call g_presenter.Init() finished")))
                return true;
            if (proc.state() == QProcess::NotRunning)
                return false;
            QTest::qWait(20);
        }
        return false;
    }

    static void Stop(QProcess& proc)
    {
        if (proc.state() != QProcess::NotRunning)
        {
            proc.kill();
            proc.waitForFinished(10000);
        }
    }

    static bool Copy(const QString& strSource, const QString& strTarget)
    {
        QFile::remove(strTarget);
        return QFile::copy(strSource, strTarget) &&
               QFile::setPermissions(strTarget, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                    QFile::ExeOther);
    }

    // The program in a folder of its own (a link to the build's), with an INI naming one
    // update server; strExtra ends its [UPGRADE] section.
    QString MakeProgramFolder(const QTemporaryDir& folder, const QString& strExtra = QString())
    {
        const QString strProgram = folder.filePath(QStringLiteral("framegate-utility"));
        if (::link(QFile::encodeName(m_strProgram).constData(), QFile::encodeName(strProgram).constData()) !=
            0)
            return QString();
        QFile ini(folder.filePath(QStringLiteral("FramegateUtility.ini")));
        if (!ini.open(QIODevice::WriteOnly))
            return QString();
        ini.write("[UPGRADE]\nServerURLUpdateTime=2017-06-15 09:30:00\nServerURL=https://127.0.0.1:1\n"
                  "DnsTimeout=5\nReqTimeout=5\nSoftwareURL=/sw/Update.json\nFirmwareURL=/fw/Update.json\n" +
                  strExtra.toUtf8());
        return strProgram;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_strBuild = qEnvironmentVariable("FG_BINARY_DIR") + QStringLiteral("/src/shell");
        m_strProgram = m_strBuild + QStringLiteral("/framegate-utility");
        QVERIFY2(QFileInfo(m_strProgram).isExecutable(), qPrintable(m_strProgram));
        QVERIFY(QFileInfo::exists(m_strBuild + QLatin1Char('/') + QLatin1String(kModule)));
        QVERIFY(QDir().mkpath(RuntimeDir()));
        QFile::setPermissions(RuntimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // What each form is made of: the file put at the module's name beside the program. "loads"
    // says whether the program then has the update library; otherwise the log names the file
    // with the reason given.
    void brokenModuleDoesNotStopTheStart_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("reason");
        const bool bRoot = ::geteuid() == 0;
        QTest::newRow("cut to its first 8 KiB") << "cut" << false << "past the file's";
        QTest::newRow("a named pipe") << "pipe" << false << "a named pipe, not a regular file";
        QTest::newRow("writable by every user") << "world-writable" << false << "writable by every user";
        QTest::newRow("writable by its group") << "group-writable" << false << "writable by its group";
        if (bRoot) // only root can give a file to another user
            QTest::newRow("owned by another user") << "foreign" << false << "owned by another user";
        QTest::newRow("missing") << "missing" << false << "No such file or directory";
        QTest::newRow("a folder") << "folder" << false << "a folder, not a regular file";
        // Root reads a file whatever its mode: the module is then whole and loads.
        QTest::newRow("unreadable") << "unreadable" << bRoot << "Permission denied";
        QTest::newRow("empty") << "empty" << false << "too short for a module";
        QTest::newRow("a text file") << "text" << false << "not an ELF file";
        QTest::newRow("a link to /dev/zero") << "zero" << false << "a device, not a regular file";
        QTest::newRow("another library") << "other" << false << "has no function KTU_";
        QTest::newRow("only on LD_LIBRARY_PATH") << "elsewhere" << false << "No such file or directory";
        QTest::newRow("a decoy of that name on LD_LIBRARY_PATH") << "decoy" << true << "";
        QTest::newRow("both modules missing") << "none" << false << "No such file or directory";
    }
    void brokenModuleDoesNotStopTheStart()
    {
        QFETCH(QString, form);
        QFETCH(bool, loads);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        QTemporaryDir other; // a folder on the loader's path
        QVERIFY(folder.isValid() && other.isValid());
        const QString strProgram = MakeProgramFolder(folder);
        QVERIFY(!strProgram.isEmpty());
        const QString strReal = m_strBuild + QLatin1Char('/') + QLatin1String(kModule);
        const QString strSound = m_strBuild + QLatin1Char('/') + QLatin1String(kSoundModule);
        const QString strModule = folder.filePath(QLatin1String(kModule));
        const QByteArray module = QFile::encodeName(strModule);
        std::unique_ptr<NamedPipe> pPipe;
        QString strLibraryPath;
        if (form != QLatin1String("none"))
            QVERIFY(Copy(strSound, folder.filePath(QLatin1String(kSoundModule))));
        if (form == QLatin1String("cut"))
        {
            QVERIFY(Copy(strReal, strModule));
            QVERIFY(::truncate(module.constData(), 8192) == 0);
        }
        else if (form == QLatin1String("pipe"))
        {
            // Nobody writes to it for two minutes: a start that opened it to read would wait.
            pPipe = std::make_unique<NamedPipe>(strModule, std::chrono::seconds(120));
            QVERIFY(pPipe->IsMade());
        }
        else if (form == QLatin1String("world-writable") || form == QLatin1String("group-writable"))
        {
            QVERIFY(Copy(strReal, strModule));
            QVERIFY(::chmod(module.constData(), form.startsWith(QLatin1String("world")) ? 0757 : 0775) == 0);
        }
        else if (form == QLatin1String("foreign"))
        {
            QVERIFY(Copy(strReal, strModule));
            QVERIFY(::chown(module.constData(), 65534, 65534) == 0);
        }
        else if (form == QLatin1String("folder"))
        {
            QVERIFY(QDir().mkdir(strModule));
        }
        else if (form == QLatin1String("unreadable"))
        {
            QVERIFY(Copy(strReal, strModule));
            QVERIFY(::chmod(module.constData(), 0) == 0);
        }
        else if (form == QLatin1String("empty") || form == QLatin1String("text"))
        {
            QFile file(strModule);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (form == QLatin1String("text"))
                file.write(QByteArray("This is not a library, only a few lines of text in its place.\n")
                               .repeated(4));
        }
        else if (form == QLatin1String("zero"))
        {
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), strModule));
        }
        else if (form == QLatin1String("other"))
        {
            QVERIFY(Copy(strSound, strModule));
        }
        else if (form == QLatin1String("elsewhere"))
        {
            QVERIFY(Copy(strReal, other.filePath(QLatin1String(kModule))));
            strLibraryPath = other.path();
        }
        else if (form == QLatin1String("decoy"))
        {
            QVERIFY(Copy(strReal, strModule));
            QVERIFY(Copy(strSound, other.filePath(QLatin1String(kModule))));
            strLibraryPath = other.path();
        }

        QFile::remove(LogPath());
        QProcess first;
        const bool bStarted = StartFirst(first, strProgram, strLibraryPath);
        const QString strStartLog = Log();
        if (!bStarted)
            Stop(first);
        QVERIFY2(bStarted, qPrintable(QStringLiteral("the start did not come up (%1); its log:\n%2")
                                          .arg(first.exitStatus() == QProcess::CrashExit
                                                   ? QStringLiteral("it crashed")
                                                   : QStringLiteral("it hangs or ended"),
                                               strStartLog)));
        QCOMPARE(Send(strProgram, {}), 255);
        QTRY_VERIFY_WITH_TIMEOUT(Log().contains(QStringLiteral("show main window")), 10000);
        const QString strLog = Log();
        QFile maps(QStringLiteral("/proc/%1/maps").arg(first.processId()));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QString strMapped = QString::fromUtf8(maps.readAll());
        if (loads)
        {
            QVERIFY2(!strLog.contains(QStringLiteral("the update library cannot be opened")),
                     qPrintable(strLog));
            QVERIFY2(strMapped.contains(strModule), qPrintable(strMapped));
        }
        else
        {
            const QString strLine =
                QStringLiteral("the update library cannot be opened: ") + strModule + QStringLiteral(": ");
            QVERIFY2(strLog.contains(strLine), qPrintable(strLog));
            const int nAt = strLog.indexOf(strLine) + strLine.size();
            QVERIFY2(strLog.midRef(nAt, strLog.indexOf(QLatin1Char('\n'), nAt) - nAt).contains(reason),
                     qPrintable(strLog));
            // Another library of that name loads, but is of no use: it is not the update library.
            if (form != QLatin1String("other"))
                QVERIFY2(!strMapped.contains(QLatin1String(kModule)), qPrintable(strMapped));
        }
        QCOMPARE(Send(strProgram, {QStringLiteral("FORCE_QUIT_ALL")}), 255);
        QVERIFY(first.waitForFinished(20000));
        QCOMPARE(first.exitStatus(), QProcess::NormalExit);
        QCOMPARE(first.exitCode(), 0);
        Stop(first);
    }

    // A named pipe as the authority of the update servers: refused when the INI is read, with
    // a line in the log; no check is made, nothing waits on the pipe, and quit comes at once.
    void namedPipeAsAuthority()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString strPipe = folder.filePath(QStringLiteral("updates-ca.pem"));
        NamedPipe pipe(strPipe, std::chrono::seconds(120));
        QVERIFY(pipe.IsMade());
        const QString strProgram = MakeProgramFolder(folder, QStringLiteral("CAFile=") + strPipe + "\n");
        QVERIFY(!strProgram.isEmpty());
        QVERIFY(QFile::link(m_strBuild + QLatin1Char('/') + QLatin1String(kModule),
                            folder.filePath(QLatin1String(kModule))));

        QFile::remove(LogPath());
        QProcess first;
        QVERIFY(StartFirst(first, strProgram, QString()));
        QTRY_VERIFY_WITH_TIMEOUT(
            Log().contains(QStringLiteral("the update servers' authority (CAFile) is refused, so no update "
                                          "check is made: ") +
                           strPipe + QStringLiteral(": a named pipe, not a regular file")),
            10000);
        QVERIFY(!Log().contains(QStringLiteral("check software update failed")));
        // The bound is wide for a busy machine; a quit that waited on the pipe never ends.
        QCOMPARE(Send(strProgram, {QStringLiteral("FORCE_QUIT_ALL")}), 255);
        const bool bEnded = first.waitForFinished(30000);
        Stop(first);
        QVERIFY(bEnded);
        QCOMPARE(first.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestModuleForms)
#include "test_module_forms.moc"
