// Display scale from the screen's DPI, the command line words, and the per-user
// options with their files.
#include "platform/cautostartfile.h"
#include "shell/displayscale.h"
#include "shell/registrysettings.h"
#include "shell/startarguments.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

#include <vector>

// Runs the helpers the shell needs at its start, without opening a window. The scale and argument
// tests are table driven: QtTest calls a test once for each row of its _data method, so the rows
// spell out the rules. The settings tests share the stored options and the autostart file between
// RegistrySettings objects, so what one object saves the next one loads. QtTest runs the slots in
// the order they are declared, and the test that clears the store comes before those that write to
// it.
class TestShellBasics : public QObject
{
    Q_OBJECT
private slots:
    // The scale is dpi / 96, but only for exact quarter steps from 1.0 to 4.0: 120 / 96 gives
    // 1.25, while 121 is not rounded to a step and gives 1.0. Values outside the range also give
    // 1.0 and are not clamped to the nearest end, so 408 (4.25) does not become 4.0.
    void scaleFromDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<double>("scale");
        QTest::newRow("96") << 96 << 1.0;
        QTest::newRow("100") << 100 << 1.0;
        QTest::newRow("119") << 119 << 1.0;
        QTest::newRow("120") << 120 << 1.25;
        QTest::newRow("121") << 121 << 1.0;
        QTest::newRow("144") << 144 << 1.5;
        QTest::newRow("168") << 168 << 1.75;
        QTest::newRow("192") << 192 << 2.0;
        QTest::newRow("216") << 216 << 2.25;
        QTest::newRow("288") << 288 << 3.0;
        QTest::newRow("360") << 360 << 3.75;
        QTest::newRow("384") << 384 << 4.0;
        QTest::newRow("408") << 408 << 1.0;
        QTest::newRow("72") << 72 << 1.0;
        QTest::newRow("0") << 0 << 1.0;
        QTest::newRow("negative") << -24 << 1.0;
    }
    void scaleFromDpi()
    {
        QFETCH(int, dpi);
        QFETCH(double, scale);
        QCOMPARE(ScaleFromDpi(dpi), scale);
    }

    // The scale goes down in steps of 0.25 until the window fits. The exact fit row sets the
    // height: 920 at 1.25 means 736 at 1.0. On 1920x1040 a scale of 1.5 needs 1104 and is too
    // tall, while 1.25 needs 920 and fits.
    void fitToScreen_data()
    {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("fitted");
        // Even 1.0 needs 736 of the 728 available, yet 1.0 is the floor and is kept.
        QTest::newRow("120 on 1366x728") << 1.25 << 1366 << 728 << 1.0;
        QTest::newRow("192 on 3840x2080") << 2.0 << 3840 << 2080 << 2.0;
        QTest::newRow("144 on 1920x1040") << 1.5 << 1920 << 1040 << 1.25;
        QTest::newRow("exact fit kept") << 1.25 << 760 << 920 << 1.25;
        QTest::newRow("one pixel short") << 1.25 << 760 << 919 << 1.0;
        // The height would allow 2.0 here, so the width has to be checked as well.
        QTest::newRow("width decides") << 2.0 << 1000 << 4000 << 1.5;
        QTest::newRow("never below 1") << 4.0 << 100 << 100 << 1.0;
        QTest::newRow("never raised") << 1.0 << 10000 << 10000 << 1.0;
        QTest::newRow("4.0 on 8K") << 4.0 << 7680 << 4320 << 4.0;
    }
    void fitToScreen()
    {
        QFETCH(double, scale);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(double, fitted);
        // The scale is changed in place, so the fetched copy holds both the input and the result.
        FitScaleToScreen(&scale, width, height);
        QCOMPARE(scale, fitted);
        FitScaleToScreen(nullptr, width, height); // harmless
    }

    // The two words follow different position rules: /minimized counts only as the first argument
    // after the program name, FORCE_QUIT_ALL at any place after it. Both must match in case.
    void arguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("forceQuit");
        QTest::addColumn<bool>("minimized");
        const QString p = QStringLiteral("framegate-utility");
        QTest::newRow("none") << QStringList{p} << false << false;
        QTest::newRow("minimized first") << QStringList{p, "/minimized"} << false << true;
        QTest::newRow("minimized second") << QStringList{p, "x", "/minimized"} << false << false;
        QTest::newRow("minimized wrong case") << QStringList{p, "/Minimized"} << false << false;
        QTest::newRow("force quit first") << QStringList{p, "FORCE_QUIT_ALL"} << true << false;
        QTest::newRow("force quit second") << QStringList{p, "/minimized", "FORCE_QUIT_ALL"} << true << true;
        QTest::newRow("force quit third") << QStringList{p, "a", "b", "FORCE_QUIT_ALL"} << true << false;
        QTest::newRow("force quit wrong case") << QStringList{p, "force_quit_all"} << false << false;
        QTest::newRow("force quit part of a word") << QStringList{p, "FORCE_QUIT_ALL2"} << false << false;
        // Parsing has to skip element 0, or a program file of that name would ask for a quit.
        QTest::newRow("program name is not an argument") << QStringList{"FORCE_QUIT_ALL"} << false << false;
    }
    void arguments()
    {
        QFETCH(QStringList, args);
        QFETCH(bool, forceQuit);
        QFETCH(bool, minimized);
        const StartArguments fromList = StartArguments::Parse(args);
        QCOMPARE(fromList.bForceQuitAll, forceQuit);
        QCOMPARE(fromList.bMinimized, minimized);

        // The byte arrays own the text and argv only points into them. All of them are stored
        // before the first pointer is taken, because a growing vector moves its elements, and they
        // must outlive the Parse call.
        std::vector<QByteArray> bytes;
        for (const QString& a : args)
            bytes.push_back(a.toLocal8Bit());
        std::vector<char*> argv;
        for (QByteArray& b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        // The count comes from bytes, not argv, since argv also holds the closing null pointer:
        // for a program name and /minimized it is 2, with 3 entries in argv.
        const StartArguments fromArgv = StartArguments::Parse(static_cast<int>(bytes.size()), argv.data());
        QCOMPARE(fromArgv.bForceQuitAll, forceQuit);
        QCOMPARE(fromArgv.bMinimized, minimized);
    }

    void settingsDefaultsOnACleanProfile()
    {
        RegistrySettings settings;
        // Removes values left by earlier runs, so that LoadSettings has to fall back on its
        // defaults.
        settings.clear();
        QVERIFY(settings.LoadSettings());
        QCOMPARE(settings.m_nAcceptMessage, 1);
        QCOMPARE(settings.m_nAutoRun, 0);
        QCOMPARE(settings.organizationName(), QStringLiteral("Kestrine"));
        QCOMPARE(settings.applicationName(), QStringLiteral("Framegate Utility V3.0"));
        QCOMPARE(settings.m_strProgramPath, QCoreApplication::applicationFilePath());
    }

    void acceptMessageIsWrittenAsAnInteger()
    {
        {
            RegistrySettings settings;
            settings.LoadSettings();
            settings.m_nAcceptMessage = 0;
            QVERIFY(settings.SaveSettings());
        }
        // A plain QSettings with the same two names reads the stored key without going through the
        // class under test.
        QSettings raw(QStringLiteral("Kestrine"), QStringLiteral("Framegate Utility V3.0"));
        QCOMPARE(raw.value(QStringLiteral("AcceptMessage")).toInt(), 0);
        RegistrySettings again;
        again.LoadSettings();
        // The default is 1, so a 0 here can only come from the store.
        QCOMPARE(again.m_nAcceptMessage, 0);
        // Puts the default back for the tests and runs that follow.
        again.m_nAcceptMessage = 1;
        QVERIFY(again.SaveSettings());
        QSettings raw2(QStringLiteral("Kestrine"), QStringLiteral("Framegate Utility V3.0"));
        QCOMPARE(raw2.value(QStringLiteral("AcceptMessage")).toInt(), 1);
    }

    void autoRunWritesAndRemovesTheAutostartFile()
    {
        RegistrySettings settings;
        settings.LoadSettings();
        const QString strPath = settings.AutoStartFilePath();
        QCOMPARE(QFileInfo(strPath).fileName(),
                 QCoreApplication::applicationName() + QStringLiteral(".desktop"));
        QVERIFY(settings.SetAutoRun(true));
        QCOMPARE(settings.m_nAutoRun, 1);
        QFile file(strPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString strText = QString::fromUtf8(file.readAll());
        // The quotes keep a path with spaces together as one word. /minimized comes straight after
        // the program, the only position where StartArguments accepts it.
        QVERIFY(strText.contains(QStringLiteral("Exec=\"") + QCoreApplication::applicationFilePath() +
                                 QStringLiteral("\" /minimized\n")));
        file.close();

        // SaveSettings is not called in between, so SetAutoRun alone must leave behind what
        // LoadSettings needs to report 1.
        RegistrySettings reloaded;
        reloaded.LoadSettings();
        QCOMPARE(reloaded.m_nAutoRun, 1);

        QVERIFY(settings.SetAutoRun(false));
        QCOMPARE(settings.m_nAutoRun, 0);
        QVERIFY(!QFileInfo::exists(strPath));
    }

    void failedAutoRunKeepsTheOldState()
    {
        RegistrySettings settings;
        settings.LoadSettings();
        const QString strDir = QFileInfo(settings.AutoStartFilePath()).absolutePath();
        // The folder has to go first, as a file cannot be created under the name of an existing
        // folder.
        QDir(strDir).removeRecursively();
        // A plain file where the autostart folder belongs.
        QDir().mkpath(QFileInfo(strDir).absolutePath());
        QFile blocker(strDir);
        // Opening for writing creates the empty file. No path can exist below a plain file, so the
        // write fails even for a user whom folder permissions would not stop.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QString strError;
        QVERIFY(!settings.SetAutoRun(true, &strError));
        QVERIFY(!strError.isEmpty());
        // The member shows what was achieved, not what was asked for, so a failed switch leaves it
        // at 0.
        QCOMPARE(settings.m_nAutoRun, 0);
        // Clears the way, so that the autostart folder can be created again later.
        QFile::remove(strDir);
    }
};

// Creates a QCoreApplication before the tests run, which applicationFilePath and applicationName
// rely on; no display is needed.
QTEST_GUILESS_MAIN(TestShellBasics)
#include "test_shell_basics.moc"
